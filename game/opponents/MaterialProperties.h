#pragma once
// Named float and colour properties of one material ("_Tint", "_viewDistance", the blink flag).
// Stands in for the renderer's material until the engine's lands; setting an existing property
// allocates nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vantora::game {

class MaterialProperties {
  public:
    void SetFloat(std::string_view name, float value) { Find(name).value = value; }
    void SetColor(std::string_view name, const Color& c) { Find(name).color = c; }
    float GetFloat(std::string_view name) const {
        for (auto& e : entries_)
            if (e.name == name) return e.value;
        return 0;
    }
    Color GetColor(std::string_view name) const {
        for (auto& e : entries_)
            if (e.name == name) return e.color;
        return Color::White();
    }
    bool Has(std::string_view name) const {
        for (auto& e : entries_)
            if (e.name == name) return true;
        return false;
    }

  private:
    struct Entry {
        std::string name;
        float value = 0;
        Color color;
    };
    Entry& Find(std::string_view name) {
        for (auto& e : entries_)
            if (e.name == name) return e;
        entries_.push_back(Entry{std::string(name), 0, Color::White()});
        return entries_.back();
    }
    std::vector<Entry> entries_;
};

}  // namespace vantora::game

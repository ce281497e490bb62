#pragma once
// The enabled drawable components, kept by the components themselves (added when
// enabled, removed when disabled or destroyed) so the render system walks a flat
// list instead of searching the scene every frame.
#include <algorithm>
#include <vector>

namespace vantora {

template <typename T>
class RenderRegistry {
  public:
    static void Add(T* item) {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void Remove(T* item) {
        auto& v = Items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }
    static const std::vector<T*>& All() { return Items(); }

  private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace vantora

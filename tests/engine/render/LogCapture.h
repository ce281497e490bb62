#pragma once
// Collects log lines while alive, for tests that check an error was reported.
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vantora::testing_support {

class LogCapture {
  public:
    LogCapture() {
        id_ = Log::AddListener([this](Log::Level level, const std::string& line) {
            if (level >= Log::Level::Warning) lines.push_back(line);
        });
    }
    ~LogCapture() { Log::RemoveListener(id_); }
    bool Contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

  private:
    int id_;
};

}  // namespace vantora::testing_support

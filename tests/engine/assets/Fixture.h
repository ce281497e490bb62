#pragma once
// Shared set-up: the fixture assets folder, and a capture of logged error lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace vantora::test {

inline std::string FixtureRoot() {
    return VANTORA_SOURCE_DIR "/tests/fixtures/assets";
}

// Records every error line logged while it lives.
class LogCapture {
  public:
    LogCapture() {
        id_ = Log::AddListener([this](Log::Level level, const std::string& line) {
            if (level == Log::Level::Error) lines.push_back(line);
        });
    }
    ~LogCapture() { Log::RemoveListener(id_); }
    bool Contains(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::vector<std::string> lines;

  private:
    int id_;
};

// True when some problem's full text contains `text`.
inline bool HasProblem(const ContentProblems& problems, const std::string& text) {
    for (const auto& p : problems.All())
        if (p.ToString().find(text) != std::string::npos) return true;
    return false;
}

}  // namespace vantora::test

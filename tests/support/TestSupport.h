#pragma once
// Helpers for tests that touch the data folder or read log lines.
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vantora::testing {

// A fresh folder under the system temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantora-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Collects the log's lines while it lives; the console stays quiet meanwhile.
class LogCapture {
  public:
    struct Line {
        Log::Level level;
        std::string text;
    };
    LogCapture() {
        Log::SetConsoleEnabled(false);
        id_ = Log::AddListener([this](Log::Level level, const std::string& text) {
            std::lock_guard lock(mutex_);
            lines_.push_back(Line{level, text});
        });
    }
    ~LogCapture() {
        Log::RemoveListener(id_);
        Log::SetConsoleEnabled(true);
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_) out.push_back(l.text);
        return out;
    }
    // Lines at `level` or above.
    std::vector<std::string> AtLeast(Log::Level level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.level >= level) out.push_back(l.text);
        return out;
    }
    bool Contains(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_ = 0;
};

}  // namespace vantora::testing

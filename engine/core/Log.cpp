/*
 * Writes log lines to the console and a file and passes them on to listeners. All settings sit in
 * one shared state behind one mutex, which every function that touches them takes. Write prints
 * under that lock but calls the listeners after letting it go.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace vantora {
namespace {

struct LogState {
    std::mutex mutex;
    Log::Level minimum = Log::Level::Info;
    bool console = true;
    std::FILE* file = nullptr;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
};

// Built on first use, so logging already works while other static objects are being constructed.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Info:
            return "[info] ";
        case Log::Level::Warning:
            return "[warning] ";
        case Log::Level::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(Level level, std::string_view message) {
    LogState& s = State();
    // Listeners are copied under the lock and called outside it. The mutex is not recursive, so a
    // listener that logs or removes itself would otherwise deadlock. The price is that one removed
    // by another thread meanwhile may still get this line.
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.minimum) {
            if (s.console) {
                std::FILE* out = level == Level::Info ? stdout : stderr;
                // The length is passed along because a string_view need not end in a null
                // character.
                std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                             message.data());
                std::fflush(out);
            }
            if (s.file) {
                std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                             message.data());
                // Flushed line by line, so the last lines before a crash still reach the file.
                std::fflush(s.file);
            }
        }
        listeners.reserve(s.listeners.size());
        for (auto& l : s.listeners) listeners.push_back(l.second);
    }
    if (!listeners.empty()) {
        const std::string text(message);
        for (auto& l : listeners) l(level, text);
    }
}

void Log::SetMinimumLevel(Level level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

Log::Level Log::MinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

// Matches exact lower case only, and leaves `out` untouched when it returns false.
bool Log::ParseLevel(std::string_view text, Level& out) {
    if (text == "info")
        out = Level::Info;
    else if (text == "warning")
        out = Level::Warning;
    else if (text == "error")
        out = Level::Error;
    else
        return false;
    return true;
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open leaves file logging
    // off.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& l) { return l.first == id; });
}

// nextId is not reset, so an id from before cannot remove a listener added later.
void Log::Reset() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.console = true;
    s.minimum = Level::Info;
    s.listeners.clear();
}

}  // namespace vantora

#pragma once
// The engine's log: three levels, to the console and to a log file, with
// listeners (a crash reporter stand-in reads error lines through one).
#include <functional>
#include <string>
#include <string_view>

namespace vantora {

class Log {
  public:
    enum class Level { Info = 0, Warning = 1, Error = 2 };
    using Listener = std::function<void(Level, const std::string&)>;

    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }
    static void Write(Level level, std::string_view message);

    // Lines below this level are dropped from the console and the file (listeners still see them).
    static void SetMinimumLevel(Level level);
    static Level MinimumLevel();
    // Parses "info", "warning" or "error"; false for anything else.
    static bool ParseLevel(std::string_view text, Level& out);

    // Appends every line to `path` from now on (empty path closes the file).
    static bool SetFile(const std::string& path);
    static void SetConsoleEnabled(bool enabled);

    // Returns an id for RemoveListener. Listeners run synchronously on the logging thread.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Restores defaults: console on, level Info, no file, no listeners.
    static void Reset();
};

}  // namespace vantora

/*
 * Keeps the application-wide settings in one AppState, which the setters and getters reach through
 * State(), and handles the services that touch the system, such as finding the data folder and
 * starting a browser. DataDir works the folder out once and keeps the answer until SetDataDir or
 * Reset clears it.
 */
#include "engine/app/App.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "engine/app/Files.h"
#include "engine/core/Log.h"
#include "vantora/Version.h"

namespace vantora {
namespace {

struct AppState {
    std::filesystem::path overrideDir;
    std::filesystem::path resolvedDir;
    bool headless = false;
    int quality = 1;
    int frameRate = 60;
    int vibrations = 0;
    std::chrono::steady_clock::time_point vibrationEnd{};  // when the last vibration stops
    bool keepAwake = false;
    int exitStatus = 0;
};

// Built on the first call, so code that runs during static initialisation can use it too.
AppState& State() {
    static AppState state;
    return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string App::Version() {
    return VANTORA_VERSION;
}

std::filesystem::path App::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is skipped, since the folder would then depend on the working
    // directory.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "vantora";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "vantora";
    return std::filesystem::current_path() / "vantora-data";
}

const std::filesystem::path& App::DataDir() {
    AppState& s = State();
    // An empty resolvedDir means not worked out yet. The returned reference is to the shared field
    // itself, so a later SetDataDir changes what it shows.
    if (s.resolvedDir.empty()) {
        s.resolvedDir = s.overrideDir.empty() ? DefaultDataDir() : s.overrideDir;
        Files::EnsureDirectory(s.resolvedDir);
    }
    return s.resolvedDir;
}

void App::SetDataDir(const std::filesystem::path& path) {
    State().overrideDir = path;
    State().resolvedDir.clear();
}

bool App::StartLogFile() {
    // DataDir() also creates the folder, which has to exist before the file can be opened.
    const auto path = DataDir() / "log.txt";
    if (!Log::SetFile(path.string())) {
        Log::Warning("Cannot open the log file " + path.string());
        return false;
    }
    return true;
}

void App::SetHeadless(bool headless) {
    State().headless = headless;
}
bool App::Headless() {
    return State().headless;
}

bool App::IsOpenableUrl(std::string_view url) {
    std::size_t hostStart;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (const char c : url) {
        // With a signed char, UTF-8 bytes would be negative and the control character test would
        // refuse them.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool App::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Not opening \"" + std::string(url) + "\": only http and https addresses are opened");
        return false;
    }
    if (State().headless) {
        Log::Info("Headless: not opening " + std::string(url));
        return false;
    }
    // execvp needs a terminated string, which a string_view does not promise.
    const std::string address(url);
    const pid_t child = ::fork();
    if (child < 0) {
        Log::Warning("Cannot open " + address + ": fork failed");
        return false;
    }
    if (child == 0) {
        // Detach from the game so the browser outlives it and leaves no zombie behind.
        if (::fork() != 0) ::_exit(0);
        char program[] = "xdg-open";
        char* argv[] = {program, const_cast<char*>(address.c_str()), nullptr};
        ::execvp(program, argv);
        ::_exit(127);
    }
    // The first child exits right after its own fork, so this wait is short; it reaps that child
    // while the grandchild runs on.
    int status = 0;
    ::waitpid(child, &status, 0);
    Log::Info("Opening " + address + " in the browser");
    return true;
}

void App::SetQualityLevel(int level) {
    // Clamped to 0 or 1: -3 becomes 0 and 7 becomes 1.
    State().quality = level < 0 ? 0 : (level > 1 ? 1 : level);
}
int App::QualityLevel() {
    return State().quality;
}
void App::SetTargetFrameRate(int fps) {
    State().frameRate = fps;
}
int App::TargetFrameRate() {
    return State().frameRate;
}

void App::Vibrate(int milliseconds, int amplitude) {
    (void)amplitude;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    // A shorter request does not cut a longer one: 500 ms, followed 100 ms later by one of 50 ms,
    // still ends at 500.
    State().vibrationEnd = std::max(State().vibrationEnd, end);
    // Said once: vibrations come with every coin and hit.
    if (State().vibrations++ == 0) Log::Info("Vibration requested; this device has none");
}
int App::VibrationCount() {
    return State().vibrations;
}
void App::CancelVibration() {
    // The clock's epoch lies in the past, so Vibrating() turns false at once. The count is kept.
    State().vibrationEnd = {};
}
bool App::Vibrating() {
    return std::chrono::steady_clock::now() < State().vibrationEnd;
}

void App::SetKeepScreenAwake(bool awake) {
    State().keepAwake = awake;
}
bool App::KeepScreenAwake() {
    return State().keepAwake;
}

void App::SetExitStatus(int status) {
    State().exitStatus = status;
}

int App::ExitStatus() {
    return State().exitStatus;
}

void App::Reset() {
    // The data folder override goes too, so the next DataDir() works the folder out again.
    State() = AppState{};
}

}  // namespace vantora

#pragma once
// Application services: version text, the persistent data folder, the browser, graphics
// quality and frame-rate target, vibration and keep-screen-awake.
#include <filesystem>
#include <string>
#include <string_view>

namespace vantora {

class App {
  public:
    // The build's version text ("0.1.0").
    static std::string Version();

    // The persistent data folder: the --data-dir override if set, else $XDG_DATA_HOME/vantora,
    // else ~/.local/share/vantora. Created on first use.
    static const std::filesystem::path& DataDir();
    // Overrides the data folder (the --data-dir flag and tests); empty restores the default.
    static void SetDataDir(const std::filesystem::path& path);
    // The folder DataDir() uses without an override, from the environment.
    static std::filesystem::path DefaultDataDir();
    // Sends the engine log to DataDir()/log.txt as well as the console.
    static bool StartLogFile();

    // Headless runs and tests open no browser; OpenUrl only logs then.
    static void SetHeadless(bool headless);
    static bool Headless();
    // Opens an http/https address in the system browser (xdg-open, no shell). Anything else
    // is refused with a warning. Returns whether a browser was started.
    static bool OpenUrl(std::string_view url);
    // Whether OpenUrl would accept the address: http or https, a host, no spaces or controls.
    static bool IsOpenableUrl(std::string_view url);

    // Quality level 0 (low) or 1 (high); the renderer reads it.
    static void SetQualityLevel(int level);
    static int QualityLevel();
    // Frames per second the main loop aims for; 0 or less means unlimited.
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    // Desktop has no vibration motor: logged and otherwise ignored. Counted for tests.
    static void Vibrate(int milliseconds, int amplitude);
    static int VibrationCount();
    // Stops the vibration in progress, if any (the settings switch turning vibration off).
    static void CancelVibration();
    // A vibration started by Vibrate has not run its length yet and was not cancelled.
    static bool Vibrating();
    // The window code disables the screen saver while this is set.
    static void SetKeepScreenAwake(bool awake);
    static bool KeepScreenAwake();

    // The process's exit status once the frame loop ends (0 unless something asked for another,
    // such as an unknown --level address).
    static void SetExitStatus(int status);
    static int ExitStatus();

    // Restores every setting to its start value (tests).
    static void Reset();
};

}  // namespace vantora

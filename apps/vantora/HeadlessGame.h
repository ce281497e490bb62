#pragma once
// What a headless run of the whole game needs besides the runtime: a fresh data folder with
// the process-wide game state reset, and a backend whose start-up check answers at once (the
// local stand-in answers from a worker thread, whose timing a reproducible run must not
// depend on). Used by the scenario tests and the frame benchmarks.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/services/Platform.h"

namespace vantora::app {

// Clears the game's process-wide state and points the data folder at `dataDir` (emptied
// unless `keepFiles`: the next start of a game on the same folder). With `consented` the
// terms count as accepted; the cloud sign-in is always off.
void ResetForHeadlessGame(const std::filesystem::path& dataDir, bool consented = true,
                          bool keepFiles = false);

// A backend whose dependency check the caller finishes: at once, later, or never.
class ScriptedBackend : public AppServicesBackend {
  public:
    explicit ScriptedBackend(bool answerAtOnce) : answerAtOnce_(answerAtOnce) {}
    std::string Name() const override { return "Nimbus"; }
    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    // Finishes a check that is waiting (nothing when none is).
    void Answer();

  private:
    bool answerAtOnce_;
    std::function<void(DependencyStatus)> waiting_;
};

// Puts `backend` in the services' backend slot, keeping the other services.
void InstallBackend(AppServicesBackend& backend);

}  // namespace vantora::app

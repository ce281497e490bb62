#pragma once
// The start-up load of the save record: with the player's cloud opt-in, sign in and adopt
// the cloud record, falling back to the local files on a failed sign-in or after 7 seconds
// of real time; without it, the local files at once. Done() tells when it is done.
#include "engine/core/Event.h"

namespace vantora::game {

class SaveState;

class StartupLoad {
  public:
    // Real seconds the cloud load may take before the local files are used.
    static constexpr float cloudLoadTimeout = 7;

    StartupLoad() = default;
    ~StartupLoad();
    StartupLoad(const StartupLoad&) = delete;
    StartupLoad& operator=(const StartupLoad&) = delete;

    // Loads into `save`, which must outlive this; reads PlayerPreferences::signIntoSocial (load
    // the preferences first).
    void Begin(SaveState& save);
    // Once per frame with the unscaled frame time; runs the timeout.
    void Update(float unscaledDeltaTime);
    bool Done() const;

  private:
    SaveState* save_ = nullptr;  // set by Begin
    EventToken signInToken_ = 0;
    bool waitingForCloud_ = false;
    float elapsed_ = 0;
};

}  // namespace vantora::game

#pragma once
// Advances the current TweenManager once per frame, in the frame's tween phase, with the
// world's scaled and unscaled frame times.
#include "engine/scene/System.h"
#include "engine/tween/TweenManager.h"

namespace vantora {

class TweenSystem : public System {
  public:
    // Kills the tweens still running, so none outlives the world that ran it.
    ~TweenSystem() override;
    void Tweens() override;
};

}  // namespace vantora

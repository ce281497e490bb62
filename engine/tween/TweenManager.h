#pragma once
// Owns the running top-level tweens and advances them. The innermost live manager is
// current (a test makes its own and drives it with a fixed clock); without one, a
// process-wide manager is current, which the TweenSystem advances every frame.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace vantora {

class TweenManager {
  public:
    // Becomes the current manager until it is destroyed.
    TweenManager();
    // Kills its tweens quietly (no callbacks); the previous manager is current again.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Current();

    // Advances every playing tween by its clock's delta (scaled or unscaled per tween).
    // Tweens made during the update first move in the next one.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Takes a new tween (the factories call this).
    Tween Add(std::shared_ptr<tween_detail::TweenCore> core);

    // By-target calls: act on every top-level tween whose target is `target` (tweens inside
    // a sequence are controlled through their sequence). Each returns how many it reached.
    int Kill(const Object& target, bool complete = false);
    int Complete(const Object& target);
    int Pause(const Object& target);
    int Play(const Object& target);
    int Rewind(const Object& target);
    int Restart(const Object& target);
    bool IsTweening(const Object& target) const;
    // Kills everything; with `complete`, each jumps to its end first.
    void KillAll(bool complete = false);

    // Live top-level tweens (playing, paused or kept after completion).
    std::size_t ActiveCount() const;

  private:
    explicit TweenManager(bool makeCurrent);
    static TweenManager& Fallback();
    template <typename F>
    int ForTarget(const Object& target, F&& f);
    void Compact();

    std::vector<std::shared_ptr<tween_detail::TweenCore>> active_;
    std::vector<std::shared_ptr<tween_detail::TweenCore>> pending_;
    TweenManager* previous_ = nullptr;
    bool isCurrent_ = false;
    bool updating_ = false;
};

}  // namespace vantora

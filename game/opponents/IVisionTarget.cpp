/*
 * Gives vision a target to look for: an explicitly set one when there is one, otherwise an adapter
 * that asks the current PlayerController afresh at each call, so it holds no pointer that could go
 * stale.
 */
#include "game/opponents/IVisionTarget.h"

#include "game/player/PlayerController.h"

namespace vantora::game {

namespace {
// Reads the current PlayerController.
class PlayerControllerTarget : public IVisionTarget {
  public:
    Vector3 TargetPosition() const override {
        const PlayerController* p = PlayerController::Instance();
        return p ? p->Position() : Vector3{0};
    }
    bool IsInvisible() const override {
        const PlayerController* p = PlayerController::Instance();
        return p && p->Invisible();
    }
    bool IsGameOver() const override {
        const PlayerController* p = PlayerController::Instance();
        return p && p->GameOver();
    }
    bool IsJammer() const override {
        const PlayerController* p = PlayerController::Instance();
        return p && p->isJammer;
    }
    float JammingDistance() const override {
        const PlayerController* p = PlayerController::Instance();
        return p ? p->jammingDistance : 3.0f;
    }
};
}  // namespace

IVisionTarget* IVisionTarget::Current() {
    if (current_) return current_;
    static PlayerControllerTarget player;
    // Null means there is no target at all. The adapter keeps no state, so one static instance
    // serves callers across player changes.
    return PlayerController::Instance() ? &player : nullptr;
}

}  // namespace vantora::game

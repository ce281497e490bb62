/*
 * Owns the running tweens and advances them once per Update, each by scaled or unscaled time.
 * Tweens added during an update wait in a second list until the next one, and dead or sequenced
 * tweens are removed only after the loop, so the list being walked keeps its order and size. Calls
 * by target visit both lists. Managers form a chain through the current pointer, with a fallback
 * when there is none.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace vantora {
namespace {
TweenManager* gCurrent = nullptr;
}

TweenManager::TweenManager() : TweenManager(true) {}

TweenManager::TweenManager(bool makeCurrent) : isCurrent_(makeCurrent) {
    active_.reserve(256);
    pending_.reserve(64);
    if (makeCurrent) {
        previous_ = gCurrent;
        gCurrent = this;
    }
}

TweenManager::~TweenManager() {
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list) {
            // Flags are set directly instead of through KillNow, so no OnKill runs during
            // destruction, and handles that outlive the manager read inactive.
            t->killed = true;
            t->playing = false;
            t->manager = nullptr;
        }
    // Destroying a manager that is no longer the current one leaves the newer one in place.
    if (isCurrent_ && gCurrent == this) gCurrent = previous_;
}

TweenManager& TweenManager::Fallback() {
    // Built with false so that it does not install itself as the current manager.
    static TweenManager fallback(false);
    return fallback;
}

TweenManager& TweenManager::Current() {
    return gCurrent ? *gCurrent : Fallback();
}

Tween TweenManager::Add(std::shared_ptr<tween_detail::TweenCore> core) {
    core->manager = this;
    (updating_ ? pending_ : active_).push_back(core);
    return Tween(std::move(core));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Moved over before the loop, so tweens made during the last update get their first step now.
    if (!pending_.empty()) {
        active_.insert(active_.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    updating_ = true;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        // The raw pointer stays valid through callbacks because, while updating_ is set, Add and
        // Compact leave active_ alone.
        tween_detail::TweenCore* t = active_[i].get();
        // A sequenced tween is moved by its sequence; advancing it here as well would play it
        // twice.
        if (t->killed || t->sequenced) continue;
        t->Advance(t->unscaledTime ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    Compact();
}

void TweenManager::Compact() {
    std::erase_if(active_, [](const std::shared_ptr<tween_detail::TweenCore>& t) {
        if (!t->killed && !t->sequenced) return false;
        t->manager = nullptr;
        return true;
    });
}

template <typename F>
int TweenManager::ForTarget(const Object& target, F&& f) {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The copied pointer also keeps the tween alive while its callbacks run.
            auto t = (*list)[i];  // a callback may add tweens and move the vector
            if (t->killed || t->sequenced || t->targetId != &target) continue;
            f(*t);
            ++n;
        }
    // During an update, erasing would shift the entries under the loop in Update, which compacts
    // by itself at the end.
    if (!updating_) Compact();
    return n;
}

int TweenManager::Kill(const Object& target, bool complete) {
    return ForTarget(target, [complete](tween_detail::TweenCore& t) {
        if (complete) t.CompleteNow();
        // Does nothing when CompleteNow has already killed the tween through autoKill.
        t.KillNow();
    });
}

int TweenManager::Complete(const Object& target) {
    return ForTarget(target, [](tween_detail::TweenCore& t) { t.CompleteNow(); });
}

int TweenManager::Pause(const Object& target) {
    return ForTarget(target, [](tween_detail::TweenCore& t) { t.playing = false; });
}

int TweenManager::Play(const Object& target) {
    return ForTarget(target, [](tween_detail::TweenCore& t) { t.playing = true; });
}

int TweenManager::Rewind(const Object& target) {
    return ForTarget(target, [](tween_detail::TweenCore& t) {
        t.RewindState(true);
        t.playing = false;
    });
}

int TweenManager::Restart(const Object& target) {
    return ForTarget(target, [](tween_detail::TweenCore& t) {
        t.RewindState(true);
        t.playing = true;
    });
}

bool TweenManager::IsTweening(const Object& target) const {
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list)
            if (!t->killed && !t->sequenced && t->playing && !t->complete && t->targetId == &target)
                return true;
    return false;
}

void TweenManager::KillAll(bool complete) {
    for (auto* list : {&active_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Held by copy, since callbacks may add tweens and make the vector reallocate.
            auto t = (*list)[i];
            if (t->killed || t->sequenced) continue;
            if (complete) t->CompleteNow();
            t->KillNow();
        }
    if (!updating_) Compact();
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list) n += !t->killed && !t->sequenced;
    return n;
}

}  // namespace vantora

/*
 * Plays value changes, and timelines of them, against a clock. Advance uses up the delay and hands
 * the rest of the time step to MoveTo, which takes the start values once, stores the elapsed time,
 * calls the virtual Render and then fires callbacks for what was crossed. A sequence is itself
 * such a tween: its Render moves a playhead, and Sweep calls MoveTo on the children the playhead
 * touches. User callbacks can kill the tween they belong to, so several steps test killed again
 * before going on. The handle classes forward to a shared core and ignore control calls on killed
 * or sequenced tweens.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace vantora {
namespace tween_detail {

float TweenCore::FullDuration() const {
    // An endless tween has negative loops, so the product would be negative. Infinity also keeps
    // the end test in MoveTo false.
    if (Infinite()) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(loops);
}

float TweenCore::SequencedDuration() const {
    return delay + duration * static_cast<float>(Infinite() ? 1 : loops);
}

// With a duration of 0.5, Yoyo and 4 loops, time 0.6 falls in loop 1 with raw progress 0.2, which
// is mirrored to 0.8 before the ease is applied.
void TweenCore::Split(float time, int& loop, float& progress) const {
    float raw = 1;
    if (duration <= 0) {
        // There is no length to divide by, so raw stays 1 and the end value shows at once, or the
        // start value when Yoyo makes the last loop an odd one.
        loop = Infinite() ? 0 : loops - 1;
    } else if (!Infinite() && time >= FullDuration()) {
        // At the very end the division below would give a loop index equal to loops and progress
        // 0, throwing a Restart tween back to its start value. Staying in the last loop with raw
        // at 1 holds the final value.
        loop = loops - 1;
    } else {
        loop = static_cast<int>(std::floor(time / duration));
        raw = std::clamp((time - static_cast<float>(loop) * duration) / duration, 0.0f, 1.0f);
    }
    if (loopType == LoopType::Yoyo && (loop & 1)) raw = 1 - raw;
    progress = Evaluate(ease, raw);
}

namespace {
constexpr float kEndTolerance = 1e-5f;  // seconds

// Loops finished by `time` seconds into the tween.
int LoopsDone(const TweenCore& t, float time) {
    if (t.duration <= 0) return 0;
    int n = static_cast<int>(std::floor(time / t.duration));
    if (!t.Infinite()) n = std::min(n, t.loops);
    return std::max(n, 0);
}
}  // namespace

void TweenCore::MoveTo(float time, bool fireCallbacks) {
    if (!started) {
        // A rewind does not clear this flag, so a replay reuses the first start values and does
        // not fire OnStart again.
        started = true;
        Startup();
        if (fireCallbacks && onStart) onStart();
        if (killed) return;
    }
    // OnStart can still change the number of loops, so the length is read only after it has run.
    const float full = FullDuration();
    // Frame times summed in float fall a hair short of the end; count that as the end.
    if (time >= full - kEndTolerance) time = full;
    time = std::clamp(time, 0.0f, full);
    // The loops crossed are the difference of two counts, so both must be taken around the change
    // of elapsed. With a duration of 0.5 and 3 loops, going from 0.4 to 1.2 counts 0 and then 2,
    // and OnStepComplete fires twice. Moving backwards gives a negative difference and fires
    // nothing.
    const int before = LoopsDone(*this, elapsed);
    const int after = LoopsDone(*this, time);
    elapsed = time;
    Render(time, fireCallbacks);
    if (killed) return;
    if (fireCallbacks && onUpdate) onUpdate();
    const bool nowComplete = !Infinite() && time >= FullDuration();
    if (fireCallbacks && onStepComplete) {
        int steps = after - before;
        // LoopsDone returns 0 for a zero duration, so the single step of such a tween is counted
        // here, on the move that first completes it.
        if (duration <= 0 && nowComplete && !complete) steps = 1;
        for (int i = 0; i < steps && !killed; ++i) onStepComplete();
    }
    if (nowComplete && !complete) {
        // Set before the callback and not written after it, so an OnComplete that restarts the
        // tween leaves complete false and the autoKill test in Advance or CompleteNow lets it
        // live.
        complete = true;
        if (fireCallbacks && onComplete) onComplete();
    } else if (!nowComplete) {
        complete = false;
    }
}

void TweenCore::Advance(float dt) {
    // A finished tween kept with autoKill off stops here, so its end value is not written again
    // each frame.
    if (killed || !playing || complete) return;
    if (TargetGone()) {
        KillNow(false);  // ends quietly: the target's callbacks must not run any more
        return;
    }
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay - kEndTolerance) return;
        // The time beyond the delay goes into the first move, so no part of the frame is lost:
        // with a delay of 0.2 and 0.19 already waited, a step of 0.03 plays 0.02 seconds. Within
        // the tolerance this can be slightly negative, which MoveTo clamps to 0.
        dt = delayElapsed - delay;
        delayElapsed = delay;
    }
    MoveTo(elapsed + dt, true);
    if (killed) return;
    if (complete && autoKill) KillNow();
    // Float precision falls as elapsed grows, so whole loops are dropped from an endless tween.
    // With a duration of 0.5, elapsed 512.25 holds 1024 loops and becomes 0.25.
    if (Infinite() && duration > 0 && elapsed >= 1024 * duration) {
        int n = static_cast<int>(std::floor(elapsed / duration));
        n -= n % 2;  // keeps the yoyo direction
        elapsed -= static_cast<float>(n) * duration;
        // A sequence lowers its own loop counter by the same number; otherwise its next Render
        // would see an earlier loop and rewind.
        LoopsWrapped(n);
    }
}

void TweenCore::RewindState(bool includeDelay) {
    if (killed) return;
    // Before the first start nothing has been written, so there is nothing to restore. This must
    // come before a replay, while a sequence still knows where its playhead stands.
    if (started) RenderRewind();
    elapsed = 0;
    complete = false;
    if (includeDelay) delayElapsed = 0;
}

void TweenCore::KillNow(bool fireOnKill) {
    if (killed) return;
    // Set before anything else runs, so a nested call from OnKill returns early and OnKill fires
    // once.
    killed = true;
    playing = false;
    if (auto* seq = dynamic_cast<SequenceCore*>(this))
        for (auto& e : seq->entries)
            if (e.tween) e.tween->KillNow(false);
    if (fireOnKill && onKill) onKill();
}

void TweenCore::CompleteNow() {
    if (killed) return;
    // Counts the delay as served, so a later Advance does not wait through it again.
    delayElapsed = delay;
    if (Infinite()) {
        // An endless tween ends the loop it is in.
        const float end = duration > 0 ? (std::floor(elapsed / duration) + 1) * duration : 0;
        MoveTo(end, true);
        if (killed) return;
        if (!complete) {
            // MoveTo leaves complete false for an endless tween, so completion is marked and
            // announced here.
            complete = true;
            if (onComplete) onComplete();
        }
    } else {
        MoveTo(FullDuration(), true);
    }
    if (!killed && complete && autoKill) KillNow();
}

void FunctionTween::Render(float time, bool) {
    int loop = 0;
    float p = 0;
    Split(time, loop, p);
    if (apply) apply(p);
}

// --- Sequence ---------------------------------------------------------------

bool SequenceCore::Locked() const {
    // Sweep holds references into entries while callbacks run, so the list must not change after
    // the start. A rewind does not unlock it.
    return started || killed;
}

void SequenceCore::SortEntries() {
    // Insertion: stable like std::stable_sort without its buffer (the entries are few and all
    // but the newest already in order).
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && entries[j].start < entries[j - 1].start; --j)
            std::swap(entries[j], entries[j - 1]);
}

bool SequenceCore::Add(float start, std::shared_ptr<TweenCore> t) {
    if (Locked()) {
        Log::Warning("Sequence: a tween cannot be added once the sequence has started or was killed");
        return false;
    }
    // A started tween has already taken its start values, and one owned by another sequence would
    // be moved by two playheads.
    if (!t || t.get() == this || t->killed || t->sequenced || t->started) {
        Log::Warning("Sequence: only a fresh tween that belongs to no other sequence can be added");
        return false;
    }
    if (t->Infinite()) {
        Log::Warning("Sequence: an endless tween inside a sequence plays one loop");
        t->loops = 1;
    }
    // From here the manager skips the tween and drops it from its list at the next Compact.
    t->sequenced = true;
    start = std::max(start, 0.0f);
    entries.push_back(Entry{start, std::move(t), {}});
    // Must be read before sorting, since only until then is the new entry the last one.
    const float end = start + entries.back().tween->SequencedDuration();
    SortEntries();
    // The timeline only grows: a 0.5 second tween inserted at 0.2 leaves a 1 second sequence at 1
    // second.
    duration = std::max(duration, end);
    lastInsertTime = start;
    return true;
}

void SequenceCore::AddCallback(float start, Callback cb, bool first) {
    if (Locked()) {
        Log::Warning("Sequence: a callback cannot be added once the sequence has started or was killed");
        return;
    }
    start = std::max(start, 0.0f);
    // Placing it in front before the stable sort makes it the first among entries with the same
    // start.
    if (first)
        entries.insert(entries.begin(), Entry{start, nullptr, std::move(cb)});
    else
        entries.push_back(Entry{start, nullptr, std::move(cb)});
    SortEntries();
    duration = std::max(duration, start);
}

// All entries move by the same amount, so their order holds without sorting, and Join still lines
// up with the same tween.
void SequenceCore::Shift(float seconds) {
    for (auto& e : entries) e.start += seconds;
    duration += seconds;
    lastInsertTime += seconds;
}

// Moves the playhead within one loop. Going forward, children run in start order; going back they
// run in reverse, so where two children write the same value, the earlier one writes last and its
// value stays.
void SequenceCore::Sweep(float from, float to, bool fireCallbacks) {
    if (to >= from) {
        const bool inclusive = atLoopStart_;
        atLoopStart_ = false;
        for (std::size_t i = 0; i < entries.size() && !killed; ++i) {
            Entry& e = entries[i];
            if (!e.tween) {
                // The range excludes from and includes to, so a callback at 1.0 fires on the sweep
                // from 0.8 to 1.0 and not again on the one from 1.0 to 1.2. At the start of a loop
                // from is included too, or a callback at 0 would not fire.
                const bool passed = e.start <= to && (e.start > from || (inclusive && e.start >= from));
                if (fireCallbacks && passed && e.callback) e.callback();
                continue;
            }
            TweenCore& c = *e.tween;
            const float a = e.start, b = a + c.SequencedDuration();
            // Skips children the playhead has not reached or had already left behind before this
            // step.
            if (c.killed || a > to || b < from || c.TargetGone()) continue;
            float local = to - a - c.delay;
            if (local < 0) {
                // The playhead is still inside the child's delay, and moving the child now would
                // take its start values too early. One started in an earlier pass is held at its
                // beginning instead.
                if (!c.started) continue;
                local = 0;
            }
            // A step that overshoots still lands the child on its end. MoveTo does not apply
            // autoKill, so a finished child can play again in the next loop.
            c.MoveTo(std::min(local, c.FullDuration()), fireCallbacks);
        }
    } else {
        for (std::size_t i = entries.size(); i-- > 0 && !killed;) {
            Entry& e = entries[i];
            if (!e.tween) {
                // Here the range includes to and excludes from, so a callback at the turning point
                // of a yoyo, already fired on the way forward, does not fire twice.
                if (fireCallbacks && e.callback && e.start >= to && e.start < from) e.callback();
                continue;
            }
            TweenCore& c = *e.tween;
            const float a = e.start, b = a + c.SequencedDuration();
            // A child that has not started has written nothing, so there is nothing to take back.
            if (c.killed || !c.started || a > from || b < to || c.TargetGone()) continue;
            c.MoveTo(std::clamp(to - a - c.delay, 0.0f, c.FullDuration()), fireCallbacks);
        }
    }
}

void SequenceCore::Render(float time, bool fireCallbacks) {
    const float d = duration;
    int loop = 0;
    float raw = 1;
    if (d <= 0) {
        loop = Infinite() ? 0 : loops - 1;
    } else if (!Infinite() && time >= FullDuration()) {
        loop = loops - 1;
    } else {
        loop = static_cast<int>(std::floor(time / d));
        raw = std::clamp((time - static_cast<float>(loop) * d) / d, 0.0f, 1.0f);
    }
    if (loopType == LoopType::Yoyo && (loop & 1)) raw = 1 - raw;
    // The ease bends the playhead's path over the whole loop. For a linear Yoyo sequence of 2
    // seconds at time 2.5, the loop is 1, raw goes from 0.25 to 0.75 and the playhead belongs at
    // 1.5.
    const float headTarget = d > 0 ? Evaluate(ease, raw) * d : 0.0f;

    // An earlier loop is reached by going back to loop 0 and sweeping forward again.
    if (loop < currentLoop_) RenderRewind();
    // Each skipped loop is played to its end, so a long frame misses no callbacks. In the example
    // above the playhead first sweeps to 2, then back to 1.5.
    while (currentLoop_ < loop && !killed) {
        const bool backwards = loopType == LoopType::Yoyo && (currentLoop_ & 1);
        const float end = backwards ? 0.0f : d;
        Sweep(head_, end, fireCallbacks);
        head_ = end;
        ++currentLoop_;
        if (loopType == LoopType::Restart) {
            // Puts the children back to their beginnings without callbacks before the next loop; a
            // Yoyo loop simply continues from where the playhead stands.
            Sweep(head_, 0, false);
            head_ = 0;
            atLoopStart_ = true;
        }
    }
    if (killed) return;
    Sweep(head_, headTarget, fireCallbacks);
    head_ = headTarget;
}

void SequenceCore::RenderRewind() {
    Sweep(head_, 0, false);
    head_ = 0;
    currentLoop_ = 0;
    atLoopStart_ = true;
}

}  // namespace tween_detail

// --- Tween handle -------------------------------------------------------------

using tween_detail::TweenCore;

namespace {
// A control call on a tween that a sequence owns is a mistake worth a warning.
bool Controllable(const std::shared_ptr<TweenCore>& c) {
    if (!c || c->killed) return false;
    if (c->sequenced) {
        Log::Warning("Tween: a tween inside a sequence is controlled through its sequence");
        return false;
    }
    return true;
}
}  // namespace

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    return includeLoops ? core_->FullDuration() : core_->duration;
}

int Tween::CompletedLoops() const {
    if (!core_) return 0;
    if (core_->duration <= 0) return core_->complete ? std::max(core_->loops, 1) : 0;
    int n = static_cast<int>(std::floor(core_->elapsed / core_->duration));
    return core_->Infinite() ? n : std::min(n, core_->loops);
}

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}

Tween& Tween::SetEase(std::string_view easeName) {
    if (auto e = EaseFromName(easeName))
        SetEase(*e);
    else
        Log::Warning("Tween: unknown ease \"" + std::string(easeName) + "\", keeping " +
                     std::string(EaseName(core_ ? core_->ease : kDefaultEase)));
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_ && !core_->sequenced) {
        // Zero becomes one loop, and -5, like any negative count, becomes -1. Sequenced tweens are
        // left alone because their sequence has already reserved time for them.
        core_->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (core_ && !core_->sequenced) core_->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (core_) core_->unscaledTime = unscaledTime;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (core_) {
        // The raw pointer is for comparing addresses in by-target calls, while the handle tells
        // whether the object still exists. hasTarget separates a tween without a target from one
        // whose target was destroyed.
        core_->targetId = &target;
        core_->target.Reset(const_cast<Object*>(&target));
        core_->hasTarget = true;
    }
    return *this;
}

Tween& Tween::SetLink(const Object& object) {
    if (core_) {
        core_->link.Reset(const_cast<Object*>(&object));
        core_->hasLink = true;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> cb) {
    if (core_) core_->onStart = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
    if (core_) core_->onUpdate = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> cb) {
    if (core_) core_->onStepComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
    if (core_) core_->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> cb) {
    if (core_) core_->onKill = std::move(cb);
    return *this;
}

void Tween::Pause() {
    if (Controllable(core_)) core_->playing = false;
}

void Tween::Play() {
    if (Controllable(core_)) core_->playing = true;
}

void Tween::TogglePause() {
    if (Controllable(core_)) core_->playing = !core_->playing;
}

void Tween::Restart(bool includeDelay) {
    if (!Controllable(core_)) return;
    core_->RewindState(includeDelay);
    core_->playing = true;
}

void Tween::Rewind(bool includeDelay) {
    if (!Controllable(core_)) return;
    core_->RewindState(includeDelay);
    core_->playing = false;
}

void Tween::Complete() {
    if (Controllable(core_)) core_->CompleteNow();
}

void Tween::Kill(bool complete) {
    if (!Controllable(core_)) return;
    // This may already kill the tween through autoKill, in which case the KillNow below does
    // nothing.
    if (complete) core_->CompleteNow();
    core_->KillNow();
}

void Tween::Goto(float seconds, bool andPlay) {
    if (!Controllable(core_)) return;
    // The position is measured from the end of the delay, so the delay counts as served. The move
    // fires no callbacks and does not apply autoKill.
    core_->delayElapsed = core_->delay;
    core_->MoveTo(seconds, false);
    core_->playing = andPlay;
}

// --- Sequence handle ----------------------------------------------------------

Sequence::Sequence(std::shared_ptr<tween_detail::SequenceCore> core) : Tween(std::move(core)) {}

tween_detail::SequenceCore* Sequence::Seq() const {
    // The constructor accepts only a SequenceCore, which is what the downcast relies on; an empty
    // handle gives null.
    return static_cast<tween_detail::SequenceCore*>(core_.get());
}

Sequence& Sequence::Append(const Tween& t) {
    // With A of 1 second and B of 0.5 appended, B starts at 1, a joined C also starts at 1, and
    // the next Append goes to 1.5 if C is no longer than B.
    if (auto* s = Seq()) s->Add(s->duration, t.Core());
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    if (auto* s = Seq()) s->Add(s->lastInsertTime, t.Core());
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& t) {
    if (auto* s = Seq()) s->Add(time, t.Core());
    return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
    auto* s = Seq();
    // Checked before Shift, because a refused tween would otherwise leave a gap at the start.
    if (!s || s->Locked() || !t.Core() || t.Core()->sequenced || t.Core()->started || t.Core()->killed) {
        if (s) s->Add(0, t.Core());  // reports why it cannot join
        return *this;
    }
    const float shift =
        t.Core()->Infinite() ? t.Core()->delay + t.Core()->duration : t.Core()->SequencedDuration();
    // A tween with delay 0.2 and two loops of 0.5 reserves 1.2 seconds, so an entry at 0.3 moves
    // to 1.5 and the new tween fits in front.
    s->Shift(shift);
    s->Add(0, t.Core());
    // The prepended tween comes first among everything now at time 0.
    std::stable_partition(s->entries.begin(), s->entries.end(),
                          [&](const tween_detail::SequenceCore::Entry& e) { return e.tween == t.Core(); });
    s->lastInsertTime = 0;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Only the end moves, which leaves empty time before the next Append; Join still refers to the
    // last added tween.
    if (auto* s = Seq(); s && !s->Locked()) s->duration += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = Seq(); s && !s->Locked()) s->Shift(std::max(seconds, 0.0f));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> cb) {
    if (auto* s = Seq()) s->AddCallback(s->duration, std::move(cb), false);
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> cb) {
    if (auto* s = Seq()) s->AddCallback(time, std::move(cb), false);
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> cb) {
    if (auto* s = Seq()) s->AddCallback(0, std::move(cb), true);
    return *this;
}

// --- Factories ----------------------------------------------------------------

namespace Tweens {

ValueTween<int> Counter(int from, int to, float duration, std::function<void(int)> set) {
    auto t = FromTo<int>(from, to, duration, [s = std::move(set)](int v) { s(v); });
    t.SetEase(Ease::Linear);
    return t;
}

ValueTween<float> Float(float from, float to, float duration, std::function<void(float)> set) {
    auto t = FromTo<float>(from, to, duration, [s = std::move(set)](float v) { s(v); });
    t.SetEase(Ease::Linear);
    return t;
}

Tween DelayedCall(float seconds, std::function<void()> cb, bool unscaledTime) {
    // The duration stays 0, so the first move after the delay completes the tween and runs the
    // callback. Even with no delay that happens in a manager update, not inside this call.
    auto c = std::make_shared<tween_detail::FunctionTween>();
    c->delay = std::max(seconds, 0.0f);
    c->unscaledTime = unscaledTime;
    c->onComplete = std::move(cb);
    return TweenManager::Current().Add(c);
}

Tween Custom(float duration, std::function<void(float)> apply, std::function<void()> startup) {
    auto c = std::make_shared<tween_detail::FunctionTween>();
    c->duration = std::max(duration, 0.0f);
    c->apply = std::move(apply);
    c->startup = std::move(startup);
    return TweenManager::Current().Add(c);
}

Sequence NewSequence() {
    auto c = std::make_shared<tween_detail::SequenceCore>();
    c->ease = Ease::Linear;
    // The manager starts the sequence at its next Update, which locks it, so it has to be filled
    // before then.
    TweenManager::Current().Add(c);
    return Sequence(c);
}

}  // namespace Tweens
}  // namespace vantora

#pragma once
// Tweens: values eased from a start to an end over a duration, and sequences that
// place tweens and callbacks on a timeline. A TweenManager advances them; in a game
// the TweenSystem does it each frame, in a test a manager is driven with a fixed clock.
//
//   Tween t = Tweens::To(getter, setter, 1.0f, 0.5f).SetEase(Ease::OutBounce).SetDelay(0.2f);
//   Sequence s = Tweens::NewSequence();
//   s.Append(DoScale(panel, 1, 0.15f)).AppendInterval(2).AppendCallback([] { ... });
//
// Semantics worth knowing:
// - A tween takes its start value when it starts (after its delay), not when it is made.
// - A tween with a target (SetTarget; the Do* shortcuts set it) ends quietly, without
//   OnComplete, once its target is destroyed. Inside a sequence such a child is skipped while
//   the sequence plays on: give a sequence whose callbacks touch an object that object as
//   its target (or SetLink it).
// - Once complete, a tween is killed unless SetAutoKill(false); a killed tween's handle
//   stays safe to use and reads inactive.
// - A tween put in a sequence belongs to it: the manager no longer advances it and it is
//   controlled through the sequence. Sequence children run in order of their start time.
// - A sequence's callbacks fire when its playhead passes them (also backwards in a yoyo
//   loop), never on Rewind or Restart.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace vantora {

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop plays backwards
};

class TweenManager;

namespace tween_detail {

using Callback = std::function<void()>;

// One animation on a timeline; value tweens and sequences derive from it.
class TweenCore {
  public:
    virtual ~TweenCore() = default;

    // Configuration.
    float duration = 0;  // seconds of one loop
    float delay = 0;     // seconds before the first loop
    int loops = 1;       // -1 for endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool unscaledTime = false;
    bool autoKill = true;
    const Object* targetId = nullptr;  // for kill-by-target look-ups
    Handle<Object> target;             // the tween ends once this is destroyed
    bool hasTarget = false;
    Handle<Object> link;  // a second object the tween ends with (the component it writes to)
    bool hasLink = false;
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    TweenManager* manager = nullptr;  // set while the manager advances it
    bool sequenced = false;           // owned by a sequence
    bool killed = false;
    bool playing = true;
    bool started = false;  // start values taken
    bool complete = false;
    float delayElapsed = 0;
    float elapsed = 0;  // seconds since the end of the delay, over all loops

    bool Infinite() const { return loops < 0; }
    // Seconds of all loops (infinity when endless).
    float FullDuration() const;
    // Seconds a sequence reserves for it: delay plus all loops (one loop when endless).
    float SequencedDuration() const;
    bool TargetGone() const { return (hasTarget && !target) || (hasLink && !link); }

    // Advances a top-level tween by `dt` seconds of its clock.
    void Advance(float dt);
    // Places the tween at `time` seconds after its delay, applying the value; fires
    // OnStart on the first placement, OnStepComplete and OnComplete when crossed.
    void MoveTo(float time, bool fireCallbacks);
    // Back to the start, values restored when it had started; keeps it paused or playing.
    void RewindState(bool includeDelay);
    void KillNow(bool fireOnKill = true);
    void CompleteNow();

  protected:
    // Takes start values; called once, when the tween first starts.
    virtual void Startup() {}
    // Shows the tween `time` seconds into all its loops (0 <= time <= FullDuration()).
    virtual void Render(float time, bool fireCallbacks) = 0;
    // Undoes what Render did back to time 0 (sequences sweep their children back).
    virtual void RenderRewind() { Render(0, false); }
    // An endless tween dropped `loops` (an even number) from its elapsed time to keep it precise.
    virtual void LoopsWrapped(int dropped) { (void)dropped; }
    friend class SequenceCore;

    // Loop index and eased in-loop progress for `time`.
    void Split(float time, int& loop, float& progress) const;
};

// A tween of a value through a function that receives the eased progress.
class FunctionTween : public TweenCore {
  public:
    std::function<void()> startup;     // takes start values
    std::function<void(float)> apply;  // shows eased progress p (0 at start, 1 at the end)

  protected:
    void Startup() override {
        if (startup) startup();
    }
    void Render(float time, bool fireCallbacks) override;
};

class SequenceCore : public TweenCore {
  public:
    struct Entry {
        float start = 0;
        std::shared_ptr<TweenCore> tween;  // a tween, or
        Callback callback;                 // a callback
    };
    std::vector<Entry> entries;  // sorted by start time, insertion order among equals
    float lastInsertTime = 0;    // where Join places the next tween

    // Adds `t` at `start`; false (and a warning) when it cannot join.
    bool Add(float start, std::shared_ptr<TweenCore> t);
    void AddCallback(float start, Callback cb, bool first);
    void Shift(float seconds);
    bool Locked() const;

  protected:
    void Render(float time, bool fireCallbacks) override;
    void RenderRewind() override;
    void LoopsWrapped(int dropped) override { currentLoop_ -= dropped; }

  private:
    void Sweep(float from, float to, bool fireCallbacks);
    void SortEntries();
    int currentLoop_ = 0;
    float head_ = 0;           // in-loop position of the playhead after the last render
    bool atLoopStart_ = true;  // callbacks exactly at the playhead's position still fire
};

}  // namespace tween_detail

// A handle to a tween; copies refer to the same tween. An empty or killed handle ignores calls.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<tween_detail::TweenCore> core) : core_(std::move(core)) {}

    // Not killed (it may be paused or complete but kept).
    bool IsActive() const { return core_ && !core_->killed; }
    bool IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
    bool IsComplete() const { return core_ && core_->complete; }
    // Seconds of one loop, or of all loops (infinity when endless).
    float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended.
    float Elapsed() const { return core_ ? core_->elapsed : 0.0f; }
    int CompletedLoops() const;

    Tween& SetEase(Ease ease);
    // An unknown name keeps the current ease and logs a warning.
    Tween& SetEase(std::string_view easeName);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // true: advance with unscaled (real) time, unaffected by the time scale.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetAutoKill(bool autoKill);
    // Ties the tween to `target`: it ends quietly once the target is destroyed, and the
    // manager's by-target calls reach it.
    Tween& SetTarget(const Object& target);
    // The tween also ends quietly once `object` is destroyed (without making it the target);
    // shortcuts link the component they write to, while their target is its GameObject.
    Tween& SetLink(const Object& object);
    Tween& OnStart(std::function<void()> cb);
    Tween& OnUpdate(std::function<void()> cb);
    Tween& OnStepComplete(std::function<void()> cb);
    Tween& OnComplete(std::function<void()> cb);
    Tween& OnKill(std::function<void()> cb);

    void Pause();
    void Play();
    void TogglePause();
    // From the start again, playing.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end (firing OnComplete); endless tweens end their current loop.
    void Complete();
    // Stops it for good; with `complete`, jumps to the end first.
    void Kill(bool complete = false);
    // Places the tween `seconds` after its delay.
    void Goto(float seconds, bool andPlay = false);

    const std::shared_ptr<tween_detail::TweenCore>& Core() const { return core_; }

  protected:
    std::shared_ptr<tween_detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks. Build it before it starts playing.
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<tween_detail::SequenceCore> core);

    // At the end of the timeline.
    Sequence& Append(const Tween& t);
    // At the start of the last appended, joined or inserted tween.
    Sequence& Join(const Tween& t);
    // At `time` seconds.
    Sequence& Insert(float time, const Tween& t);
    // At the start, moving everything already there later by its duration.
    Sequence& Prepend(const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> cb);
    Sequence& InsertCallback(float time, std::function<void()> cb);
    Sequence& PrependCallback(std::function<void()> cb);

  private:
    tween_detail::SequenceCore* Seq() const;
};

}  // namespace vantora

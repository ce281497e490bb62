#pragma once
// Timed behaviour as C++20 coroutines owned by a component.
//
//   Routine Guard::LookAround() {
//       co_await Wait::Seconds(1.5f);      // game time, slowed by the time scale
//       co_await Wait::RealSeconds(0.2f);  // unscaled time
//       co_await Wait::NextFrame();
//       co_await Wait::Until([this] { return arrived; });
//       co_await Turn(90.0f);              // runs another routine to its end
//   }
//
// Rules: a routine started with StartRoutine runs at once up to its first wait.
// Every wait yields at least one frame (Seconds(0) resumes on the next frame);
// waits are checked after the frame's Update, EndOfFrame ones at the end of the
// frame. A routine stops when its owner is disabled, switched off or destroyed;
// stopping a routine stops the routine it is awaiting. A routine awaiting one
// that was stopped from elsewhere resumes on the next frame, as if it had ended.
// Parameters are copied into the frame, references are not: pass by value, and
// never make a capturing lambda a coroutine.
// g++ 12 miscounts a lambda written inside a co_await expression that captures an object
// with a destructor by copy (`co_await Wait::Until([ptr] {...})` with a shared_ptr drops a
// reference too many). Capture `this`, references or raw pointers there, or build the
// predicate in a named variable first.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace vantora {

class Component;
class World;

namespace detail {
struct RoutineState;
}

class Routine {
  public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept;
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine starts it under the awaiting routine's owner and resumes when it ends.
    struct Awaiter;
    Awaiter operator co_await() &&;

  private:
    friend class RoutineScheduler;
    explicit Routine(HandleType h) : handle_(h) {}
    HandleType Release();
    HandleType handle_;
};

// A reference to a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    // Stops the routine (and the routine it awaits); harmless when already ended.
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& o) const { return state_.lock() == o.state_.lock(); }

  private:
    friend class RoutineScheduler;
    friend struct Wait;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, While, Routine };

struct WaitCondition {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> other;
};

struct WaitAwaiter {
    WaitCondition condition;
    static WaitAwaiter Make(WaitKind kind, double seconds = 0, std::function<bool()> predicate = {},
                            std::weak_ptr<RoutineState> other = {}) {
        WaitAwaiter a;
        a.condition.kind = kind;
        a.condition.seconds = seconds;
        a.condition.predicate = std::move(predicate);
        a.condition.other = std::move(other);
        return a;
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// What a routine can wait for.
struct Wait {
    static detail::WaitAwaiter NextFrame() { return detail::WaitAwaiter::Make(detail::WaitKind::NextFrame); }
    // Game seconds (scaled by the time scale).
    static detail::WaitAwaiter Seconds(float s) {
        return detail::WaitAwaiter::Make(detail::WaitKind::Seconds, s);
    }
    // Unscaled seconds.
    static detail::WaitAwaiter RealSeconds(float s) {
        return detail::WaitAwaiter::Make(detail::WaitKind::RealSeconds, s);
    }
    // The end of the current frame, after drawing.
    static detail::WaitAwaiter EndOfFrame() {
        return detail::WaitAwaiter::Make(detail::WaitKind::EndOfFrame);
    }
    // Just after the next fixed step.
    static detail::WaitAwaiter FixedStep() { return detail::WaitAwaiter::Make(detail::WaitKind::FixedStep); }
    // Resumes on the first later frame where `p` holds.
    static detail::WaitAwaiter Until(std::function<bool()> p) {
        return detail::WaitAwaiter::Make(detail::WaitKind::Until, 0, std::move(p));
    }
    // Resumes on the first later frame where `p` no longer holds.
    static detail::WaitAwaiter While(std::function<bool()> p) {
        return detail::WaitAwaiter::Make(detail::WaitKind::While, 0, std::move(p));
    }
    // Resumes when an already started routine ends or is stopped.
    static detail::WaitAwaiter For(const RoutineHandle& h) {
        return detail::WaitAwaiter::Make(detail::WaitKind::Routine, 0, {}, h.state_);
    }
};

struct Routine::promise_type {
    // Frames come from a pool of freed frames of the same size class, so routines started
    // every few frames (turns, waits) do not reach the heap once the pool holds enough.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    std::shared_ptr<detail::RoutineState> state;
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept;
    void return_void() noexcept {}
    void unhandled_exception();
};

struct Routine::Awaiter {
    Routine routine;  // moved out when it starts; the awaiter keeps no owning pointer
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<Routine::promise_type> parent);
    void await_resume() const noexcept {}
};

// Runs the world's routines; owned by the World.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(World& world) : world_(&world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void StopAll(const Component& owner);
    // Resumes routines whose wait is over (frame phase after Update).
    void RunFramePhase() { RunPhase(0); }
    void RunFixedPhase() { RunPhase(1); }
    void RunEndOfFramePhase() { RunPhase(2); }
    // Destroys the frames of stopped and ended routines.
    void Sweep();
    // Stops and destroys everything.
    void Clear();
    std::size_t Count() const { return routines_.size(); }
    World& GetWorld() const { return *world_; }

    // Starts `child` for the routine whose state is `parent`; null when it ended at once.
    std::shared_ptr<detail::RoutineState> StartChild(detail::RoutineState& parent, Routine child);

    // Stops one routine and the routine it awaits.
    void StopState(detail::RoutineState& s);

  private:
    void Resume(detail::RoutineState& s);
    void RunPhase(int phase);
    std::shared_ptr<detail::RoutineState> Launch(Component& owner, Routine routine);
    World* world_;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    bool dirty_ = false;
};

}  // namespace vantora

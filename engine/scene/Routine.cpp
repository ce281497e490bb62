/*
 * Runs coroutines on behalf of components. Each co_await stores a condition and a start time in
 * the routine's shared state, and RunPhase later tests that condition and resumes the frame. A
 * routine awaiting another holds it as its child, and the child's end resumes the parent directly.
 * Stopping a routine only marks its state; Sweep destroys the frame later, while Clear marks and
 * destroys the whole list. Frames and states draw their memory from the same per-thread pool of
 * freed blocks.
 */
#include "engine/scene/Routine.h"

#include <array>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace vantora {
namespace detail {

// The promise holds a strong reference to this state, while the state holds only the raw coroutine
// handle. Destroying the frame is therefore an explicit step, and releasing the state does not do
// it.
struct RoutineState {
    Routine::HandleType handle;
    Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    WaitCondition wait;
    std::uint64_t startFrame = 0;
    double startTime = 0;
    std::shared_ptr<RoutineState> child;  // routine this one awaits and owns
    std::weak_ptr<RoutineState> parent;   // routine that awaits this one
    bool done = false;
    bool stopped = false;
    // Set while the frame executes. It blocks a nested resume and keeps Sweep from destroying a
    // frame that is still on the call stack.
    bool running = false;
    bool Finished() const { return done || stopped; }
};

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = *h.promise().state;
    const TimeState& t = s.scheduler->GetWorld().GetTime();
    s.wait = std::move(condition);
    // RunPhase wants a later frame number than this for timed and predicate waits, which is why
    // even a zero-second wait yields once.
    s.startFrame = t.frameCount;
    s.startTime =
        s.wait.kind == WaitKind::RealSeconds ? t.unscaledTime : (t.inFixedStep ? t.fixedTime : t.time);
}

}  // namespace detail

using detail::RoutineState;
using detail::WaitKind;

namespace {
// Freed blocks by size class (kGrain bytes each step), kept per thread for reuse. Larger blocks
// go to the heap as usual. A block freed on another thread joins that thread's pool.
constexpr std::size_t kGrain = 64, kClasses = 32;
struct BlockPool {
    std::array<std::vector<void*>, kClasses> free;
};
// Never destroyed: frames may still be freed while statics are torn down at exit.
BlockPool& Pool() {
    thread_local BlockPool* pool = new BlockPool;
    return *pool;
}
void* TakeBlock(std::size_t size) {
    // Rounds up to whole grains: 65 bytes gives class 2, kept in slot 1 as a 128-byte block. Class
    // 32, or 2048 bytes, is the largest pooled.
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls == 0 || cls > kClasses) return ::operator new(size);
    auto& list = Pool().free[cls - 1];
    // Allocates the full class size, not the requested one, so that the block can later serve any
    // request of its class.
    if (list.empty()) return ::operator new(kGrain* cls);
    void* b = list.back();
    list.pop_back();
    return b;
}
void GiveBlock(void* block, std::size_t size) noexcept {
    // The size must fall in the same class as the one passed to TakeBlock, or a block could be
    // handed out for a request larger than itself.
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls == 0 || cls > kClasses) return ::operator delete(block);
    auto& list = Pool().free[cls - 1];
    // Growing the list can throw, and this function is noexcept, so on failure the block goes back
    // to the heap instead.
    try {
        list.push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}
// Allocates routine states from the same pool.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        // Instances carry no data and share the thread's pool, so one can free what another
        // allocated.
        return true;
    }
};
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return TakeBlock(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    GiveBlock(frame, size);
}

Routine Routine::promise_type::get_return_object() {
    // State and reference counts share one pooled block, which is given back only when the last
    // weak reference, such as a RoutineHandle, is gone too.
    state = std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>{});
    auto h = HandleType::from_promise(*this);
    state->handle = h;
    return Routine(h);
}

// Suspending here keeps the finished frame in existence, so Resume can still ask handle.done() and
// the scheduler decides when to destroy it.
std::suspend_always Routine::promise_type::final_suspend() noexcept {
    state->done = true;
    return {};
}

// Logs the exception instead of letting it leave through resume() into the scheduler's loop. The
// routine then counts as done, so a parent awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
    state->done = true;
}

Routine::Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // A routine that was never started still owns its frame.
    if (handle_) handle_.destroy();
}

// Gives up ownership: the destructor then finds an empty handle and leaves the frame to the
// scheduler.
Routine::HandleType Routine::Release() {
    return std::exchange(handle_, {});
}

Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this)};
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> parent) {
    RoutineState& p = *parent.promise().state;
    std::shared_ptr<RoutineState> child = p.scheduler->StartChild(p, std::move(routine));
    if (!child) return false;  // ended at once: carry on without yielding
    const TimeState& t = p.scheduler->GetWorld().GetTime();
    // This condition covers a child that is stopped, since StopState does not resume the parent. A
    // child that runs to its end resumes the parent from Resume.
    p.wait = detail::WaitAwaiter::Make(WaitKind::Routine, 0, {}, child).condition;
    p.child = child;
    p.startFrame = t.frameCount;
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->Finished();
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock()) {
        if (!s->Finished()) s->scheduler->StopState(*s);
    }
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

std::shared_ptr<RoutineState> RoutineScheduler::Launch(Component& owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return nullptr;
    std::shared_ptr<RoutineState> s = h.promise().state;
    s->owner = &owner;
    s->scheduler = this;
    // Listed before its first run, so a StopAll made from the routine's own body already finds it.
    routines_.push_back(s);
    Resume(*s);
    return s;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto s = Launch(owner, std::move(routine));
    return RoutineHandle(s);
}

std::shared_ptr<RoutineState> RoutineScheduler::StartChild(RoutineState& parent, Routine child) {
    auto s = Launch(*parent.owner, std::move(child));
    if (!s || s->Finished()) return nullptr;
    // Linked only after the first run: a child that ends during it has no parent to resume, and
    // the null result lets the awaiter carry on instead.
    s->parent = parent.handle.promise().state;
    return s;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.Finished() || s.running) return;
    // Must precede resume(), because the next co_await writes its new condition while resume() is
    // running.
    s.wait = {};
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.handle.done()) s.done = true;
    if (s.done) {
        dirty_ = true;
        // A parent awaiting this routine carries on in the same frame.
        if (auto p = s.parent.lock()) {
            // Checks that the parent still awaits this very routine. Ends can cascade: if A awaits
            // B and B awaits C, the end of C resumes B, and if B then ends, A resumes too.
            if (!p->Finished() && p->child.get() == &s) {
                p->child.reset();
                Resume(*p);
            }
        }
    }
}

// Only sets flags, as the routine may be stopping itself from inside its own frame. The awaited
// chain is stopped link by link.
void RoutineScheduler::StopState(RoutineState& s) {
    if (s.Finished()) return;
    s.stopped = true;
    dirty_ = true;
    if (s.child) {
        auto c = std::move(s.child);
        StopState(*c);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& s : routines_)
        if (s->owner == &owner && !s->Finished()) StopState(*s);
}

void RoutineScheduler::RunPhase(int phase) {
    const TimeState& t = world_->GetTime();
    // Routines started during this pass are appended beyond this count and wait for a later pass.
    // Indexing stays valid when the vector reallocates.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->Finished() || s->running) continue;
        bool ready = false;
        switch (s->wait.kind) {
            case WaitKind::FixedStep:
                ready = phase == 1;
                break;
            case WaitKind::EndOfFrame:
                ready = phase == 2;
                break;
            case WaitKind::None:
                break;
            default:
                if (phase != 0 || s->startFrame >= t.frameCount) break;
                switch (s->wait.kind) {
                    case WaitKind::NextFrame:
                        ready = true;
                        break;
                    case WaitKind::Seconds:
                        // A 1.5 second wait begun at time 10.0 ends on the first later frame whose
                        // time is at least 11.5.
                        ready = t.time - s->startTime >= s->wait.seconds;
                        break;
                    case WaitKind::RealSeconds:
                        ready = t.unscaledTime - s->startTime >= s->wait.seconds;
                        break;
                    case WaitKind::Until:
                        // An empty predicate counts as met, since calling an empty std::function
                        // throws.
                        ready = !s->wait.predicate || s->wait.predicate();
                        break;
                    case WaitKind::While:
                        ready = !s->wait.predicate || !s->wait.predicate();
                        break;
                    case WaitKind::Routine: {
                        auto other = s->wait.other.lock();
                        // An expired reference means the other routine's state is gone, which
                        // counts as ended.
                        ready = !other || other->Finished();
                        break;
                    }
                    default:
                        break;
                }
        }
        if (!ready) continue;
        // Keep the state alive even if the vector grows while it runs.
        auto keep = routines_[i];
        // Releases a child that was stopped; one that ended normally was already released in
        // Resume.
        if (s->wait.kind == WaitKind::Routine) s->child.reset();
        Resume(*keep);
    }
}

void RoutineScheduler::Sweep() {
    if (!dirty_) return;
    // Reset before the pass, so a stop triggered by a destructor inside a destroyed frame can
    // request another sweep.
    dirty_ = false;
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
        if (!s->Finished() || s->running) return false;
        s->child.reset();
        // The stored handle is emptied before destroy(), so the frame cannot be destroyed twice
        // through this state.
        auto h = std::exchange(s->handle, {});
        if (h) h.destroy();
        return true;
    });
}

void RoutineScheduler::Clear() {
    // All are marked before the first frame goes, so a destructor that looks at another routine
    // finds it finished and cannot resume it.
    for (auto& s : routines_)
        if (!s->Finished()) s->stopped = true;
    dirty_ = true;
    // Destroying a frame may drop the last reference to other states; work on a moved list.
    auto all = std::move(routines_);
    routines_.clear();
    for (auto& s : all) {
        s->child.reset();
        auto h = std::exchange(s->handle, {});
        if (h) h.destroy();
    }
}

}  // namespace vantora

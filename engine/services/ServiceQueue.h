#pragma once
// Where outside-service stand-ins leave their answers: the main loop pumps the queue once
// per frame, so an answer always arrives on the main thread, on a later frame than its request.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/System.h"

namespace vantora {

class ServiceQueue {
  public:
    // Runs `completion` at the Pump `delayFrames` frames from now (at least the next one).
    void Post(std::function<void()> completion, int delayFrames = 1);
    // One frame: runs every completion that has come due, in the order they were posted.
    // Completions posted while pumping run on a later frame.
    void Pump();
    std::size_t Pending() const { return entries_.size(); }
    // Drops every waiting completion unrun.
    void Clear() { entries_.clear(); }
    std::uint64_t Frame() const { return frame_; }

  private:
    struct Entry {
        std::uint64_t dueFrame;
        std::function<void()> completion;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> due_;  // reused between pumps
    std::uint64_t frame_ = 0;
};

// Pumps a service queue at the start of every frame, with the other asynchronous completions.
class ServicePump : public System {
  public:
    explicit ServicePump(ServiceQueue& queue) : queue_(queue) {}
    void PollInput() override { queue_.Pump(); }

  private:
    ServiceQueue& queue_;
};

// How an outside service answered.
enum class ServiceStatus {
    Success,
    Canceled,          // the player declined
    NotAuthenticated,  // not signed in
    NetworkError,
    Timeout,
    InternalError,
    BadInput,  // the request itself was unusable (a bad name)
};
const char* StatusName(ServiceStatus status);

}  // namespace vantora

#include "engine/services/ServiceQueue.h"

#include <algorithm>

namespace vantora {

void ServiceQueue::Post(std::function<void()> completion, int delayFrames) {
    entries_.push_back(
        Entry{frame_ + static_cast<std::uint64_t>(std::max(delayFrames, 1)), std::move(completion)});
}

void ServiceQueue::Pump() {
    ++frame_;
    due_.clear();
    // Keep the waiting ones in place and in order; take the due ones out before running any.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dueFrame <= frame_)
            due_.push_back(std::move(entries_[i]));
        else if (keep++ != i)  // never onto itself: a self-moved std::function may come out empty
            entries_[keep - 1] = std::move(entries_[i]);
    }
    entries_.resize(keep);
    // Run from a local list so a completion that pumps again cannot disturb this one.
    std::vector<Entry> run;
    run.swap(due_);
    for (auto& e : run) e.completion();
    run.clear();
    if (due_.capacity() < run.capacity()) due_.swap(run);
}

const char* StatusName(ServiceStatus status) {
    switch (status) {
        case ServiceStatus::Success:
            return "Success";
        case ServiceStatus::Canceled:
            return "Canceled";
        case ServiceStatus::NotAuthenticated:
            return "NotAuthenticated";
        case ServiceStatus::NetworkError:
            return "NetworkError";
        case ServiceStatus::Timeout:
            return "Timeout";
        case ServiceStatus::InternalError:
            return "InternalError";
        case ServiceStatus::BadInput:
            return "BadInput";
    }
    return "Unknown";
}

}  // namespace vantora

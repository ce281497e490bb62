#pragma once
// Typed events: handlers run synchronously in subscription order. A dispatch
// delivers to the handlers subscribed when it began; a handler unsubscribed
// during a dispatch is not called after that, and one subscribed during a
// dispatch is first called by the next one. Unsubscribing or subscribing
// inside a handler is therefore safe.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vantora {

// Identifies one subscription; 0 is never handed out.
using EventToken = std::uint64_t;

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler handler) {
        const EventToken token = ++lastToken_;
        entries_.push_back(Entry{token, std::move(handler)});
        return token;
    }

    // Removes a subscription; unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        for (auto& e : entries_) {
            if (e.token == token) {
                e.token = 0;
                dirty_ = true;
                break;
            }
        }
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].token == 0) continue;
            // Copy so the handler may subscribe (growing the vector) while it runs.
            Handler h = entries_[i].handler;
            h(args...);
        }
        --depth_;
        if (depth_ == 0 && dirty_) Compact();
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (auto& e : entries_) n += e.token != 0;
        return n;
    }

    void Clear() {
        for (auto& e : entries_) e.token = 0;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }

  private:
    struct Entry {
        EventToken token;
        Handler handler;
    };

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    EventToken lastToken_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

// Unsubscribes on destruction; for components that hold a subscription for their lifetime.
class EventSubscription {
  public:
    EventSubscription() = default;
    template <typename... Args>
    EventSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : unsubscribe_([&event, token = event.Subscribe(std::move(handler))] { event.Unsubscribe(token); }) {}
    EventSubscription(EventSubscription&& o) noexcept : unsubscribe_(std::exchange(o.unsubscribe_, {})) {}
    EventSubscription& operator=(EventSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            unsubscribe_ = std::exchange(o.unsubscribe_, {});
        }
        return *this;
    }
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { Reset(); }

    void Reset() {
        if (unsubscribe_) {
            auto f = std::exchange(unsubscribe_, {});
            f();
        }
    }
    bool Active() const { return static_cast<bool>(unsubscribe_); }

  private:
    std::function<void()> unsubscribe_;
};

}  // namespace vantora

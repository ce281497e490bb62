/*
 * Tests the order of calls and the lifetime of handlers in the event type. Handlers record what
 * they saw in a local list or sum, which is compared after each dispatch. The middle test changes
 * the subscriber list from inside running handlers; the last ties a subscription to a scope.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantora::Event;
using vantora::EventSubscription;
using vantora::EventToken;

TEST(Event, HandlersRunInSubscriptionOrderWithArguments) {
    Event<int, const std::string&> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    e.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    e.Invoke(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(Event, UnsubscribeAndSubscribeDuringDispatchAreSafe) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared ahead of the handlers, which capture them by reference and read the tokens only
    // once a dispatch runs.
    EventToken second = 0, third = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second);                                  // removed before its turn: not called
        third = e.Subscribe([&] { calls.push_back("late"); });  // first called next dispatch
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    EventToken self = 0;
    self = e.Subscribe([&] {
        calls.push_back("self");
        e.Unsubscribe(self);  // removing oneself while running
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    e.Invoke();
    // "first" subscribes another "late" each time; only the one from the previous dispatch runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    // \"first\" and two \"late\" handlers, one from each dispatch. The second dispatch also
    // unsubscribes a token that is already gone, which changes nothing.
    EXPECT_EQ(e.SubscriberCount(), 3u);
    (void)third;
}

TEST(Event, ScopedSubscriptionUnsubscribesOnDestruction) {
    Event<int> e;
    int sum = 0;
    {
        EventSubscription sub(e, [&](int v) { sum += v; });
        e.Invoke(2);
        // Moving hands the subscription over without adding a second one, so 3 is counted once: 2
        // + 3 = 5.
        EventSubscription moved = std::move(sub);
        e.Invoke(3);
        EXPECT_FALSE(sub.Active());
    }
    e.Invoke(100);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(e.SubscriberCount(), 0u);
}

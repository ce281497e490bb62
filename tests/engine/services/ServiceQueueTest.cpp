/*
 * Checks that a queue of callbacks holds each one back for a number of frames and runs those due
 * together in post order. The tests call Pump once per frame themselves, or let a ServicePump
 * added to a World do it on every Step.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/services/ServiceQueue.h"

using namespace vantora;

TEST(ServiceQueue, AnswersArriveOnLaterFramesInPostOrder) {
    ServiceQueue queue;
    std::vector<std::string> seen;
    queue.Post([&] { seen.push_back("a1"); });
    // A delay of 3 runs on the third Pump; a call posted without one, like a1, runs on the first.
    queue.Post([&] { seen.push_back("c3"); }, 3);
    queue.Post([&] { seen.push_back("b1"); }, 0);  // never within the same frame
    EXPECT_TRUE(seen.empty());
    queue.Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
    queue.Pump();
    EXPECT_EQ(seen.size(), 2u);
    queue.Pump();
    EXPECT_EQ(seen.back(), "c3");
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST(ServiceQueue, AnswerPostedWhilePumpingWaitsForTheNextFrame) {
    ServiceQueue queue;
    int second = 0;
    queue.Post([&] { queue.Post([&] { ++second; }); });
    queue.Pump();
    EXPECT_EQ(second, 0);
    queue.Pump();
    EXPECT_EQ(second, 1);
}

TEST(ServiceQueue, PumpRunsAtTheStartOfEachWorldFrame) {
    ServiceQueue queue;
    World world;
    ServicePump pump(queue);
    world.AddSystem(&pump);
    int answered = 0;
    queue.Post([&] { ++answered; }, 2);
    world.Step(0.02f);
    EXPECT_EQ(answered, 0);
    world.Step(0.02f);
    EXPECT_EQ(answered, 1);
}

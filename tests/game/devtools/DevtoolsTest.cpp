/*
 * Covers the developer tools: the console's line limit, the version label with the frame rate, and
 * the guide square. The console log and the fps value are static, so they outlive a single test.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/devtools/Console.h"
#include "game/devtools/PerformanceStats.h"
#include "game/devtools/QuadGuideLines.h"

using namespace vantora;
using namespace vantora::game;

TEST(Console, TwentyLinesLeaveTheLastNineteen) {
    // The log is shared by the whole process, so it is emptied before the test and again after it.
    Console::Clear();
    for (int i = 1; i <= 20; ++i) Console::Log("line " + std::to_string(i));
    EXPECT_EQ(Console::AmountOfEntries(), 19);
    ASSERT_EQ(Console::Logs().size(), 19u);
    EXPECT_EQ(Console::Logs().front(), "line 2\n");
    EXPECT_EQ(Console::Logs().back(), "line 20\n");
    EXPECT_EQ(Console::ConsoleContent().rfind("line 2\n", 0), 0u) << "the first line is gone from the text too";
    Console::Clear();
}

TEST(PerformanceStats, VersionLabelsAndTheFrameRate) {
    // Only a fourth part gets the smaller size, and only when asked for; a three-part version
    // stays plain either way.
    EXPECT_EQ(VersionText("1.4.2.37", true), "v1.4.2.<size=25>37</size>");
    EXPECT_EQ(VersionText("1.4.2.37", false), "v1.4.2.37");
    EXPECT_EQ(VersionText("0.1.0", true), "v0.1.0");
    World world;
    auto& stats = world.CreateGameObject("s").AddComponent<PerformanceStats>();
    stats.Sample(0);  // a zero frame time never gives infinity
    EXPECT_EQ(PerformanceStats::fps, 99999);
    // The reading has to come down from 99999, so many equal samples are fed before it is
    // compared.
    for (int i = 0; i < 400; ++i) stats.Sample(1.0f / 60.0f);
    EXPECT_EQ(PerformanceStats::fps, 60);
}

TEST(QuadGuideLines, TheSquareAroundPositionAndOffset) {
    World world;
    GameObject& g = world.CreateGameObject("g");
    g.GetTransform().SetPosition({2, 1, 3});
    auto& q = g.AddComponent<QuadGuideLines>();
    q.size = 0.5f;
    q.offset = {1, 0, 0};
    // The centre is (2, 1, 3) + (1, 0, 0) = (3, 1, 3). The size is half an edge, so x and z run
    // from 2.5 to 3.5 while y stays 1.
    const auto lines = q.Lines();
    EXPECT_EQ(lines[0].first, Vector3(3.5f, 1, 3.5f));
    EXPECT_EQ(lines[0].second, Vector3(2.5f, 1, 3.5f));
    EXPECT_EQ(lines[2].first, Vector3(2.5f, 1, 2.5f));
    EXPECT_EQ(lines[3].second, lines[0].first) << "the square closes";
}

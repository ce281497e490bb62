// Steady frames of the interface and the tweens allocate nothing: counted through a
// replacement of the global allocator, so this test is a program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/BusyScreen.h"

// The sanitizers bring their own allocator; counting is left to the plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define VANTORA_COUNT_ALLOCATIONS 0
#else
#define VANTORA_COUNT_ALLOCATIONS 1
#endif

#include "tests/support/CountingAllocator.h"

namespace vantora {
namespace {

TEST(SteadyFrames, InterfaceAndTweensAllocateNothing) {
    TweenManager tweens;
    World world;
    UiSystem ui;
    test::BusyScreen screen(world, ui);
    // Warm up: glyphs rasterised, buffers grown, shake points made.
    for (int i = 0; i < 30; ++i) {
        screen.Tick();
        tweens.Update(1.0f / 60, 1.0f / 60);
        ui.Build();
    }
    const long before = vantora::test::AllocationCount();
    for (int i = 0; i < 120; ++i) {
        screen.Tick();
        tweens.Update(1.0f / 60, 1.0f / 60);
        ui.Build();
    }
    // Under the sanitizers the frames still run (for their checks); only the count is skipped.
    if (VANTORA_COUNT_ALLOCATIONS) {
        EXPECT_EQ(vantora::test::AllocationCount() - before, 0);
    }
    EXPECT_GT(ui.DrawList().quads.size(), 500u);
    EXPECT_GT(tweens.ActiveCount(), 15u);
}

}  // namespace
}  // namespace vantora

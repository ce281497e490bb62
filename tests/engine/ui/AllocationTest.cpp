// Steady frames of the interface and the tweens allocate nothing: counted through a
// replacement of the global allocator, so this test is a program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BusyScreen.h"

namespace {
std::atomic<long> gAllocations{0};
}

// The sanitizers bring their own allocator; counting is left to the plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define VANTORA_COUNT_ALLOCATIONS 0
#else
#define VANTORA_COUNT_ALLOCATIONS 1
#endif

#if VANTORA_COUNT_ALLOCATIONS
// GCC pairs the replaced new with free() inside inlined library code and warns, wrongly for a
// replacement pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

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
    const long before = gAllocations.load();
    for (int i = 0; i < 120; ++i) {
        screen.Tick();
        tweens.Update(1.0f / 60, 1.0f / 60);
        ui.Build();
    }
    // Under the sanitizers the frames still run (for their checks); only the count is skipped.
    if (VANTORA_COUNT_ALLOCATIONS) {
        EXPECT_EQ(gAllocations.load() - before, 0);
    }
    EXPECT_GT(ui.DrawList().quads.size(), 500u);
    EXPECT_GT(tweens.ActiveCount(), 15u);
}

}  // namespace
}  // namespace vantora

/*
 * Tests saving input frames to a text file and loading them again. A made-up session goes through
 * a round trip, is compared frame by frame, and is then fed with the original through two separate
 * input states, which must agree on touches, steering and back presses. The other test writes
 * damaged recordings and checks that the error names the file, the line and the field.
 */
#include <gtest/gtest.h>
#include "tests/support/TempPath.h"

#include <filesystem>
#include <fstream>

#include "engine/input/InputRecord.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

namespace vantora {
namespace {

std::string TempPath(const char* name) {
    return vantora::test::TempPath(std::string("vantora_input_") + name).string();
}

// The values are picked to be hard to store as text: 1/3 and long decimals need full float
// precision, one contact id does not fit in 32 bits and another is negative.
std::vector<RawInputFrame> SampleSession() {
    std::vector<RawInputFrame> frames;
    for (int i = 0; i < 6; ++i) {
        RawInputFrame f;
        f.screenWidth = 1280;
        f.screenHeight = 720;
        f.mousePosition = {0.1f * static_cast<float>(i) + 1.0f / 3.0f, 719.75f};
        f.mouseButtons = i % 2 ? 1 : 0;
        // One finger is down on frames 1 to 3 and canceled on the last of them; a second one joins
        // on frame 2 alone.
        if (i >= 1 && i <= 3)
            f.AddContact(1234567890123LL, {100.0f + static_cast<float>(i) * 7.3f, 200.0f}, i == 3);
        if (i == 2) f.AddContact(-5, {3, 4});
        f.SetKey(Key::A, i > 2);
        // Escape is set as pressed but not held, so the recording has to keep the two key fields
        // apart.
        f.keysPressed = i == 4 ? KeyBit(Key::Escape) : 0;
        f.padConnected = i > 0;
        f.padStick = {0.123456789f, -0.987654321f};
        f.quitRequested = i == 5;
        frames.push_back(f);
    }
    return frames;
}

TEST(InputRecord, RoundTripReplaysTheSameInput) {
    const auto frames = SampleSession();
    const std::string path = TempPath("roundtrip.txt");
    std::string error;
    ASSERT_TRUE(InputRecord::Save(path, frames, error)) << error;
    std::vector<RawInputFrame> loaded;
    ASSERT_TRUE(InputRecord::Load(path, loaded, error)) << error;
    ASSERT_EQ(loaded.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(loaded[i] == frames[i]) << "frame " << i;

    // The replay derives the same touches, keys and steering as the live session.
    ScriptedInputSource live(frames), replay(loaded);
    InputState a, b;
    RawInputFrame fa, fb;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        live.ReadFrame(fa);
        replay.ReadFrame(fb);
        a.Advance(fa);
        b.Advance(fb);
        // Stops the test on a mismatch, since the loop below indexes both touch lists with one
        // count.
        ASSERT_EQ(a.TouchCount(), b.TouchCount());
        for (int t = 0; t < a.TouchCount(); ++t) {
            EXPECT_EQ(a.GetTouch(t)->phase, b.GetTouch(t)->phase);
            EXPECT_EQ(a.GetTouch(t)->position, b.GetTouch(t)->position);
        }
        EXPECT_EQ(a.Steering(), b.Steering());
        EXPECT_EQ(a.BackPressed(), b.BackPressed());
    }
    std::filesystem::remove(path);
}

TEST(InputRecord, BadFilesNameFileLineAndField) {
    struct Case {
        const char* text;
        const char* expectedPart;
    };
    const Case cases[] = {
        {"not a recording\n", ":1: not an input recording"},
        {"vantora-input 1\n800 600 1 2 0 0 0 0 0 0 0 1 5 1.5\n", ":2: bad or missing field contact 0 y"},
        {"vantora-input 1\n800 600 1 2 0 0 0 0 0 0 0 99\n", ":2: bad or missing field contactCount"},
        {"vantora-input 1\n\n800 600 x\n", ":3: bad or missing field mouseX"},
        {"vantora-input 1\n800 600 1 2 0 0 0 0 0 0 0 0 7\n", ":2: bad or missing field end of line"},
    };
    const std::string path = TempPath("bad.txt");
    for (const Case& c : cases) {
        std::ofstream(path) << c.text;
        std::vector<RawInputFrame> frames;
        std::string error;
        EXPECT_FALSE(InputRecord::Load(path, frames, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expectedPart), std::string::npos) << error;
    }
    std::filesystem::remove(path);
    std::vector<RawInputFrame> frames;
    std::string error;
    // The file was just removed, so this covers a path that cannot be opened.
    EXPECT_FALSE(InputRecord::Load(path, frames, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace vantora

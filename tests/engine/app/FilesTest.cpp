/*
 * Checks reading and writing of whole files, then Base64, on real files in a temporary folder.
 * Failures come back as false or an empty optional, and the log must name the path concerned.
 */
#include <gtest/gtest.h>

#include "engine/app/Base64.h"
#include "engine/app/Files.h"
#include "tests/support/TestSupport.h"

using namespace vantora;
using vantora::testing::LogCapture;
using vantora::testing::TempDir;

TEST(Files, WriteAtomicReplacesWholeAndLeavesNoTemporaryFiles) {
    TempDir dir;
    const auto path = dir / "state.bin";
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("first version, rather long")));
    // The length is given because a plain literal would end at the zero byte: 6 + 1 + 11 = 18. It
    // is shorter than the first text, so leftover bytes would show.
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("second\0with a zero", 18)));
    EXPECT_EQ(Files::ReadAll(path), std::string("second\0with a zero", 18));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1) << "temporary files were left behind";
}

TEST(Files, FailedWriteIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    LogCapture log;
    // The parent folder is not created on the caller's behalf; the write fails.
    EXPECT_FALSE(Files::WriteAtomic(dir / "missing-folder" / "x.txt", "data"));
    EXPECT_TRUE(log.Contains("missing-folder/x.txt"));

    // A folder where the file should be: the rename fails, the folder survives untouched.
    const auto blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(Files::WriteAtomic(blocked, "data"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
}

TEST(Files, ReadAllRefusesOversizedFilesAndReportsMissingOnesAsEmpty) {
    TempDir dir;
    ASSERT_TRUE(Files::WriteAtomic(dir / "big", std::string(2000, 'x')));
    LogCapture log;
    // A file over the limit gives no value at all, not its first 1000 bytes.
    EXPECT_FALSE(Files::ReadAll(dir / "big", 1000).has_value());
    EXPECT_TRUE(log.Contains("big"));
    EXPECT_FALSE(Files::ReadAll(dir / "nothing").has_value());
    // Removing a file that is already gone counts as success.
    EXPECT_TRUE(Files::Remove(dir / "nothing"));
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe?>", "//4/Pg=="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        // Decoding yields an optional, so a rejected text would differ even from an empty result.
        EXPECT_EQ(Base64::Decode(encoded), std::string(plain)) << encoded;
    }
}

TEST(Base64, RejectsMalformedText) {
    // Covers wrong or misplaced padding, data after padding, characters outside the alphabet, a
    // space, and a length of five that forms no full group.
    for (const char* bad : {"Zg=", "Z===", "=Zm9", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "Zm9vY", "Zg=a"})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}

/*
 * Checks the process-wide settings and helpers of App: the version, the data folder, which
 * addresses may be opened, and the device settings. This state outlives a single test, so the
 * tests that change it call App::Reset at both ends. Environment variables are changed through a
 * scoped helper that puts the old values back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/app/App.h"
#include "tests/support/TestSupport.h"
#include "vantora/Version.h"

using namespace vantora;
using vantora::testing::LogCapture;
using vantora::testing::TempDir;

namespace {

// Sets an environment variable for one scope.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may stop being valid when
        // the variable is changed below.
        if (const char* old = getenv(name)) old_ = old;
        // A null value means the variable is to be absent for the scope, which differs from being
        // set but empty.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(App, VersionComesFromTheBuild) {
    EXPECT_EQ(App::Version(), VANTORA_VERSION);
}

TEST(App, DataDirFollowsXdgThenHomeAndTheOverrideWins) {
    App::Reset();
    TempDir dir;
    {
        EnvVar xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(App::DefaultDataDir(), dir / "xdg" / "vantora");
        EXPECT_EQ(App::DataDir(), dir / "xdg" / "vantora");
        // The temporary folder began without this path, so asking for the data folder has created
        // it, parents included.
        EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "vantora"));
    }
    {
        // The three guards in this block are undone in reverse order: the relative path goes
        // first, then HOME, and last the value XDG_DATA_HOME had before the block.
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", (dir / "home").c_str());
        EXPECT_EQ(App::DefaultDataDir(), dir / "home" / ".local" / "share" / "vantora");
        // A relative XDG_DATA_HOME is invalid and ignored.
        EnvVar relative("XDG_DATA_HOME", "relative/path");
        EXPECT_EQ(App::DefaultDataDir(), dir / "home" / ".local" / "share" / "vantora");
    }
    App::SetDataDir(dir / "flag");
    EXPECT_EQ(App::DataDir(), dir / "flag");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "flag"));
    App::Reset();
}

TEST(App, OnlyHttpAndHttpsAddressesAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/terms", true},
        {"HTTP://example.com", true},
        {"http://example.com/a?b=c&d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"", false},
    };
    // The scheme is matched in any letter case, a host must follow it, and a space or line break
    // anywhere rejects the whole address.
    for (const auto& [url, ok] : cases) EXPECT_EQ(App::IsOpenableUrl(url), ok) << url;
}

TEST(App, OpenUrlIsALoggedNoOpWhenHeadlessAndRefusesOtherSchemes) {
    App::Reset();
    App::SetHeadless(true);
    LogCapture log;
    EXPECT_FALSE(App::OpenUrl("https://example.com/"));
    EXPECT_TRUE(log.Contains("Headless: not opening https://example.com/"));
    // Refused for its scheme even while headless, so the log names the real reason and not the
    // missing display.
    EXPECT_FALSE(App::OpenUrl("ftp://example.com/"));
    EXPECT_TRUE(log.Contains("only http and https"));
    App::Reset();
}

TEST(App, DeviceSettings) {
    App::Reset();
    // Levels are held to the range 0 to 1: 5 becomes 1 and -2 becomes 0.
    App::SetQualityLevel(5);
    EXPECT_EQ(App::QualityLevel(), 1);
    App::SetQualityLevel(-2);
    EXPECT_EQ(App::QualityLevel(), 0);
    App::SetTargetFrameRate(30);
    EXPECT_EQ(App::TargetFrameRate(), 30);
    App::SetKeepScreenAwake(true);
    EXPECT_TRUE(App::KeepScreenAwake());
    LogCapture log;
    App::Vibrate(50, 128);
    App::Vibrate(50, 128);
    // Both requests are counted although only the first is logged, so game code can be tested
    // without a motor.
    EXPECT_EQ(App::VibrationCount(), 2);
    EXPECT_EQ(log.Texts().size(), 1u) << "the missing motor is mentioned once, not per vibration";
    App::Reset();
}

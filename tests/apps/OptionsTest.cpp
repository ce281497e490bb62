/*
 * Hands argument lists to ParseOptions and checks both parts of what comes back: the options
 * filled in and the error text, which stays empty on success. One test reads accepted values back,
 * the other pins the exact message for each refused list.
 */
#include "apps/vantora/Options.h"

#include <gtest/gtest.h>

using vantora::app::ParseOptions;

TEST(Options, ParsesEveryFlag) {
    const auto r = ParseOptions({"--headless", "--frames", "30", "--data-dir", "/tmp/d", "--seed", "9",
                                 "--level", "levels/tutorial-1", "--screenshot", "a.png", "--log-level",
                                 "warning", "--assets", "/opt/a"});
    // Stops the test here on a parse error, since the option checks below would then mean little.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 30u);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_EQ(r.options.level, "levels/tutorial-1");
    EXPECT_EQ(r.options.screenshot, "a.png");
    EXPECT_EQ(r.options.assets, "/opt/a");
    EXPECT_EQ(r.options.logLevel, vantora::Log::Level::Warning);
    EXPECT_FALSE(r.options.bot);
    // A second list, because --levels is refused without --bot.
    const auto bot = ParseOptions({"--bot", "--headless", "--levels", "4"});
    ASSERT_EQ(bot.error, "");
    EXPECT_TRUE(bot.options.bot);
    EXPECT_EQ(bot.options.levels, 4u);
}

TEST(Options, RejectsWhatItCannotUse) {
    // Each row has a single fault: 0 comes with --bot so only its range is wrong, while 3 is in
    // range and lacks only --bot.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames expects a whole number, got 'ten'"},
        {{"--frames", "-3"}, "--frames expects a whole number, got '-3'"},
        {{"--log-level", "loud"}, "--log-level expects info, warning or error, got 'loud'"},
        {{"--record", "a", "--replay", "b"}, "--record and --replay cannot be used together"},
        {{"--bot", "--levels", "0"}, "--levels expects a whole number above 0, got '0'"},
        {{"--levels", "3"}, "--levels needs --bot"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOptions(c.args).error, c.error);
}

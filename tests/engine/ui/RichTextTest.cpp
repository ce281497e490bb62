/*
 * Checks how markup becomes plain text plus a list of styled runs. Describe flattens the runs of a
 * parsed RichText into one string, so a table row can state text, sizes, weight and colour
 * together. Further tests cover parsing with markup turned off and the colour parser on its own.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantora {
namespace {

// A run written as "text|size|bold|#rrggbbaa" (colour only when set) for compact comparisons.
std::string Describe(const RichText& rt) {
    std::string out;
    for (const auto& r : rt.Runs()) {
        // The separator goes only between runs, so a second run that itself begins with a space
        // shows two spaces after the slash.
        if (!out.empty()) out += " / ";
        out += rt.Text().substr(r.begin, r.end - r.begin);
        // A size of 0 means the run sets none; a scale other than 1 is printed as a percentage, so
        // 1.5 becomes x150.
        if (r.size > 0) out += "|size" + std::to_string(static_cast<int>(r.size));
        if (r.sizeScale != 1) out += "|x" + std::to_string(static_cast<int>(r.sizeScale * 100));
        if (r.bold) out += "|b";
        if (r.hasColor) {
            char buf[16];
            // Adding 0.5 before the cast rounds to the nearest byte; without it a channel stored
            // just under 128/255 would print as 7f instead of 80.
            std::snprintf(buf, sizeof buf, "|#%02x%02x%02x%02x", static_cast<int>(r.color.r * 255 + 0.5f),
                          static_cast<int>(r.color.g * 255 + 0.5f), static_cast<int>(r.color.b * 255 + 0.5f),
                          static_cast<int>(r.color.a * 255 + 0.5f));
            out += buf;
        }
    }
    return out;
}

TEST(RichText, ParsesKnownTagsAndShowsEverythingElse) {
    // A percentage applies to the enclosing size, so 50% inside size 40 gives 20. With no
    // enclosing size it stays a scale for later.
    const struct {
        const char* markup;
        const char* text;
        const char* runs;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"<b>Hi</b> there", "Hi there", "Hi|b /  there"},
        {"v1.4.2<size=25>.37</size>", "v1.4.2.37", "v1.4.2 / .37|size25"},
        {"<color=#FF000080>red</color>!", "red!", "red|#ff000080 / !"},
        {"<color=#00ff00>a<b>b</b></color>", "ab", "a|#00ff00ff / b|b|#00ff00ff"},
        {"<size=40>a<size=50%>b</size>c</size>", "abc", "a|size40 / b|size20 / c|size40"},
        {"<size=150%>x</size>", "x", "x|x150"},
        {"<color=yellow>y</color>", "y", "y|#ffeb04ff"},
        {"<size=20>open to the end", "open to the end", "open to the end|size20"},
        {"<i>x</i>", "<i>x</i>", "<i>x</i>"},                       // unknown tags stay as text
        {"<size=abc>x", "<size=abc>x", "<size=abc>x"},              // malformed value
        {"<color=#12345>x", "<color=#12345>x", "<color=#12345>x"},  // bad colour length
        {"a < b > c", "a < b > c", "a < b > c"},
        {"1 <b", "1 <b", "1 <b"},         // no closing bracket
        {"</b>stray", "stray", "stray"},  // a stray closing tag is dropped
    };
    RichText rt;  // reused, as a label reuses it
    for (const auto& c : cases) {
        rt.Parse(c.markup);
        EXPECT_EQ(rt.Text(), c.text) << c.markup;
        EXPECT_EQ(Describe(rt), c.runs) << c.markup;
    }
}

TEST(RichText, LiteralModeKeepsTheMarkup) {
    RichText rt;
    rt.Parse("<b>x</b>", false);
    EXPECT_EQ(rt.Text(), "<b>x</b>");
    ASSERT_EQ(rt.Runs().size(), 1u);
    EXPECT_FALSE(rt.Runs()[0].bold);
}

TEST(RichText, ColourForms) {
    Color c;
    ASSERT_TRUE(RichText::ParseColor("#fff", c));
    EXPECT_EQ(c, Color(1, 1, 1, 1));
    // The quotes are part of the input and are accepted around the value.
    ASSERT_TRUE(RichText::ParseColor("\"#336699CC\"", c));
    EXPECT_NEAR(c.g, 0x66 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.a, 0xCC / 255.0f, 1e-6f);
    EXPECT_FALSE(RichText::ParseColor("#ggg", c));
    EXPECT_FALSE(RichText::ParseColor("mauve", c));
}

}  // namespace
}  // namespace vantora

/*
 * Checks text measuring, wrapping, alignment, styled runs and the glyph atlas, then UTF-8
 * decoding. Lay parses markup and builds the fixture's one layout, and the tests read its line
 * count or glyph boxes, often through BoundsOf. Boxes are measured with y growing upwards from the
 * bottom of the text box. Expected widths come from Measure with the same font, not from fixed
 * numbers.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace vantora {
namespace {

struct Bounds {
    // The box starts inside out, so the first glyph replaces all four edges; a layout with no
    // glyphs leaves it that way.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const TextLayout& l) {
    Bounds b;
    for (const auto& g : l.Glyphs()) {
        b.x0 = std::min(b.x0, g.x0);
        b.y0 = std::min(b.y0, g.y0);
        b.x1 = std::max(b.x1, g.x1);
        b.y1 = std::max(b.y1, g.y1);
    }
    return b;
}

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, which is why the tests can use
        // Font::Default() without checking it again.
        if (!Font::Default()) GTEST_SKIP() << "DejaVu fonts are not installed";
    }
    // Returns the shared layout, so the next call overwrites it; copy out what must be compared
    // first.
    TextLayout& Lay(const char* markup, float width, float height, TextAnchor a = TextAnchor::UpperLeft,
                    bool wrap = true, float size = 24) {
        rich.Parse(markup);
        TextSettings s;
        s.fontSize = size;
        s.alignment = a;
        s.wrap = wrap;
        layout.Build(rich, s, width, height);
        return layout;
    }
    RichText rich;
    TextLayout layout;
};

TEST_F(TextLayoutTest, MeasureGrowsWithTextSizeAndWeight) {
    const Vector2 hello = TextLayout::Measure("Hello", 24);
    const Vector2 more = TextLayout::Measure("Hello world", 24);
    const Vector2 big = TextLayout::Measure("Hello", 48);
    EXPECT_GT(hello.x, 24);
    EXPECT_GT(more.x, hello.x);
    EXPECT_NEAR(big.x, 2 * hello.x, 0.02f * hello.x);
    EXPECT_NEAR(hello.y, Font::Default()->LineHeight(24), 1e-3f);
    if (Font::DefaultBold()) {
        EXPECT_GT(TextLayout::Measure("Hello", 24, true).x, hello.x);
    }
    // Measure reads markup too: bold tags must give the same width as the bold argument.
    EXPECT_NEAR(TextLayout::Measure("<b>Hello</b>", 24).x, TextLayout::Measure("Hello", 24, true).x, 1e-3f);
    EXPECT_FLOAT_EQ(TextLayout::Measure("", 24).x, 0);
}

TEST_F(TextLayoutTest, WrapsAtSpacesThenInsideLongWordsAndAtLineBreaks) {
    // The box is two units wider than "one two", so those words share a line and "three" moves to
    // the next.
    const float twoWords = TextLayout::Measure("one two", 24).x;
    Lay("one two three", twoWords + 2, 200);
    EXPECT_EQ(layout.LineCount(), 2);
    EXPECT_LE(BoundsOf(layout).x1, twoWords + 2 + 1e-3f);

    // With no spaces to break at, ten letters at about four to a line need three lines.
    const float fourChars = TextLayout::Measure("abcd", 24).x;
    Lay("abcdefghij", fourChars + 1, 200);
    EXPECT_EQ(layout.LineCount(), 3);

    // The empty line between the two breaks counts as well: a, b, nothing, c.
    Lay("a\nb\n\nc", 500, 200);
    EXPECT_EQ(layout.LineCount(), 4);

    Lay("one two three", twoWords + 2, 200, TextAnchor::UpperLeft, /*wrap=*/false);
    EXPECT_EQ(layout.LineCount(), 1);
    EXPECT_GT(BoundsOf(layout).x1, twoWords + 2);  // overflows instead
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsBox) {
    const float w = 400, h = 100;
    // BoundsOf returns a copy, so each result survives the following Lay call.
    const Bounds left = BoundsOf(Lay("Hi", w, h, TextAnchor::UpperLeft));
    const Bounds centre = BoundsOf(Lay("Hi", w, h, TextAnchor::MiddleCenter));
    const Bounds right = BoundsOf(Lay("Hi", w, h, TextAnchor::LowerRight));
    EXPECT_LT(left.x0, 5);
    EXPECT_GT(left.y1, h - 12);
    EXPECT_LE(left.y1, h);
    EXPECT_NEAR((centre.x0 + centre.x1) * 0.5f, w * 0.5f, 3);
    EXPECT_NEAR((centre.y0 + centre.y1) * 0.5f, h * 0.5f, 6);
    EXPECT_GT(right.x1, w - 5);
    EXPECT_LE(right.x1, w + 1e-3f);
    EXPECT_LT(right.y0, 12);
}

TEST_F(TextLayoutTest, RunsKeepTheirSizeAndColour) {
    Lay("<color=#ff0000>I</color><size=48>I</size>", 400, 100);
    ASSERT_EQ(layout.Glyphs().size(), 2u);
    const LaidGlyph& small = layout.Glyphs()[0];
    const LaidGlyph& large = layout.Glyphs()[1];
    EXPECT_EQ(small.color, Color(1, 0, 0, 1));
    EXPECT_EQ(large.color, Color(1, 1, 1, 1));
    EXPECT_NEAR((large.y1 - large.y0) / (small.y1 - small.y0), 2.0f, 0.15f);
    EXPECT_NEAR(small.y0, large.y0, 1.5f);  // same baseline
    EXPECT_GT(large.x0, small.x1 - 1);      // side by side
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedIntoTheSharedAtlas) {
    Lay("W", 100, 100);
    ASSERT_EQ(layout.Glyphs().size(), 1u);
    const LaidGlyph& g = layout.Glyphs()[0];
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const UiTexture* tex = UiTextures::Get(atlas.Texture());
    ASSERT_NE(tex, nullptr);
    // Some pixel inside the glyph's region is opaque; v = 0 is the image's top row.
    int opaque = 0;
    // Texture coordinates run from 0 to 1, so multiplying by the texture size gives the glyph's
    // texel range.
    const int x0 = static_cast<int>(g.u0 * tex->width), x1 = static_cast<int>(g.u1 * tex->width);
    const int r0 = static_cast<int>(g.v0 * tex->height), r1 = static_cast<int>(g.v1 * tex->height);
    for (int r = r0; r < r1; ++r)
        for (int x = x0; x < x1; ++x)
            opaque += tex->pixels[(static_cast<std::size_t>(r) * tex->width + x) * 4 + 3] > 128;
    EXPECT_GT(opaque, 20);
    // The atlas is shared with other tests, so the count is compared before and after instead of
    // with a fixed number.
    const std::size_t before = atlas.GlyphCount();
    Lay("WWW", 100, 100);
    EXPECT_EQ(atlas.GlyphCount(), before);  // cached, not rasterised again
}

TEST(Utf8, DecodesMultiByteAndReplacesBrokenSequences) {
    // Holds sequences of one, two, three and four bytes, then a lead byte with nothing after it.
    // For example, C3 A9 carries the bits 3 and 0x29, giving 3 * 64 + 0x29 = 0xE9.
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(s, i), 'a');
    EXPECT_EQ(DecodeUtf8(s, i), 0xE9u);
    EXPECT_EQ(DecodeUtf8(s, i), 0x20ACu);
    EXPECT_EQ(DecodeUtf8(s, i), 0x1F600u);
    // The cut-off sequence yields the replacement character and still moves the index on, so a
    // loop over the string reaches its end.
    EXPECT_EQ(DecodeUtf8(s, i), 0xFFFDu);
    EXPECT_EQ(i, s.size());
}

}  // namespace
}  // namespace vantora

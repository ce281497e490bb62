// Fonts come from fontconfig: the right family and weight as a file stb_truetype reads, and a
// family that is not installed is named, never replaced by fontconfig's nearest font.
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Icons.h"
#include "engine/ui/TextLayout.h"

namespace vantora {
namespace {

TEST(Font, FamiliesAreFoundByNameAndWeightAsTrueTypeFiles) {
    struct Case {
        const char* family;
        bool bold;
        const char* file;  // the file name Debian's package installs
    };
    for (const Case& c :
         {Case{"DejaVu Sans", false, "DejaVuSans.ttf"}, Case{"DejaVu Sans", true, "DejaVuSans-Bold.ttf"},
          Case{"Material Icons", false, "MaterialIcons-Regular.ttf"}}) {
        std::string error;
        const std::string path = Font::FindFile(c.family, c.bold, error);
        EXPECT_EQ(std::filesystem::path(path).filename(), c.file)
            << c.family << (c.bold ? " bold: " : ": ") << error;
        EXPECT_TRUE(Font::Load(path)) << path;
    }
    ASSERT_TRUE(Font::Default());
    EXPECT_EQ(std::filesystem::path(Font::Default()->Path()).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(std::filesystem::path(Font::DefaultBold()->Path()).filename(), "DejaVuSans-Bold.ttf");
}

TEST(Font, AMissingFamilyIsNamedInTheError) {
    std::string error;
    EXPECT_EQ(Font::FindFile("Vantora No Such Family", true, error), "");
    EXPECT_EQ(
        error,
        "no bold TrueType font of the family \"Vantora No Such Family\" is installed (asked fontconfig)");
}

TEST(Font, EveryIconThatContentMayNameIsAGlyphOfTheIconFont) {
    // A glyph the font lacks draws as nothing: the item would show an empty circle.
    Font* icons = Font::Icons();
    ASSERT_TRUE(icons);
    for (const Icons::NamedIcon& named : Icons::kNamed) {
        const std::string_view text = named.glyph;
        std::size_t at = 0;
        const std::uint32_t codepoint = DecodeUtf8(text, at);
        EXPECT_EQ(at, text.size()) << named.name << " is one code point";
        EXPECT_TRUE(icons->HasGlyph(codepoint)) << named.name << " (U+" << std::hex << codepoint << ")";
    }
}

}  // namespace
}  // namespace vantora

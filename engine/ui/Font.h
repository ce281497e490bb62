#pragma once
// TrueType fonts (through stb_truetype) and the shared glyph atlas: glyphs are rasterised
// on first use at the pixel size asked for, into one RGBA8 texture registered with UiTextures.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/UiDrawList.h"

namespace vantora {

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads a TrueType file; logs an error naming the file and returns null on failure.
    static std::unique_ptr<Font> Load(const std::string& path);
#ifndef __EMSCRIPTEN__
    // The file of an installed TrueType font of `family` (fontconfig's name, "DejaVu Sans"),
    // upright, regular or bold; empty, with `error` saying what was asked for, when none is.
    static std::string FindFile(const std::string& family, bool bold, std::string& error);
#endif
    // DejaVu Sans (regular and bold) from the system fonts, found through fontconfig and
    // loaded on first use; null (after one logged error naming the package) when it is missing.
    static Font* Default();
    static Font* DefaultBold();
    // The Material Design icon font (Debian's fonts-material-design-icons-iconfont), loaded on
    // first use; null (after one logged error) when it is missing. Its icons sit in the private
    // use area, and text in any font draws them from here (see engine/ui/Icons.h).
    static Font* Icons();

    const std::string& Path() const {
        return path_;
    }
    // Distinguishes fonts in the glyph atlas.
    std::uint32_t Id() const {
        return id_;
    }

    // Vertical metrics at `px` pixels per em-height: ascent above the baseline (positive),
    // descent below it (negative), and the gap between lines.
    float Ascent(float px) const;
    float Descent(float px) const;
    float LineGap(float px) const;
    float LineHeight(float px) const {
        return Ascent(px) - Descent(px) + LineGap(px);
    }
    // Horizontal advance of a code point, and the kerning between two, in pixels.
    float Advance(std::uint32_t codepoint, float px) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float px) const;
    bool HasGlyph(std::uint32_t codepoint) const;

  private:
    friend class GlyphAtlas;
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::uint32_t id_ = 0;
};

class GlyphAtlas {
  public:
    // One glyph's place in the atlas and its box relative to the pen on the baseline (pixels, y up).
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float advance = 0;
        bool visible = false;  // has pixels (a space has none)
    };

    static GlyphAtlas& Shared();

    // The glyph, rasterised now if it is new. When the atlas is full it starts over empty
    // and Generation() changes, so laid-out text is laid out again.
    const Glyph& Get(const Font& font, std::uint32_t codepoint, int pixelSize);
    UiTextureId Texture();
    std::uint32_t Generation() const { return generation_; }
    int Width() const { return kSize; }
    std::size_t GlyphCount() const { return glyphs_.size(); }

  private:
    static constexpr int kSize = 1024;
    static constexpr int kPadding = 1;
    GlyphAtlas() = default;
    void Clear();
    bool Place(int w, int h, int& x, int& y);

    UiTextureId texture_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<unsigned char> scratch_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint32_t generation_ = 1;
};

}  // namespace vantora

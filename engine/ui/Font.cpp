/*
 * Loads font files, scales their metrics to pixels and rasterises glyphs into one shared texture.
 * The built-in faces go through LoadOnce, which takes a path from fontconfig, or a fixed one in
 * the browser, and hands it to Font::Load. GlyphAtlas::Get looks a glyph up by font id, pixel size
 * and code point; on a miss Place finds room and the coverage is written into the texture's alpha.
 * When no room is left, Clear empties the atlas and raises the generation, which voids the places
 * handed out before.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace vantora {

// stb_truetype does not copy the file: `info` points into `data`, so the bytes must neither move
// nor change while the font lives.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

namespace {
// Counts up without reusing a number, so a new font can't pick up atlas entries left by a
// destroyed one.
std::uint32_t gNextFontId = 1;

// A system font the game draws with: its family, weight, the Debian package that brings it,
// and where the web page's file packager puts it (the browser has no fontconfig).
struct SystemFont {
    const char* family;
    bool bold;
    const char* package;
    const char* webPath;
};

// Loads once; remembers a failure so it is reported only once.
Font* LoadOnce(std::unique_ptr<Font>& slot, bool& tried, const SystemFont& font) {
    if (!tried) {
        // Set before the attempt, so a failed load leaves the slot null and later calls return
        // that without searching or logging again.
        tried = true;
#ifdef __EMSCRIPTEN__
        slot = Font::Load(font.webPath);
#else
        std::string error;
        const std::string path = Font::FindFile(font.family, font.bold, error);
        if (path.empty()) {
            Log::Error("Font: " + error + " (Debian package " + font.package + ")");
        } else {
            slot = Font::Load(path);
        }
#endif
    }
    return slot.get();
}
}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()), id_(gNextFontId++) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot open \"" + path + "\"");
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Font> f(new Font());
    f->path_ = path;
    f->impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* bytes = f->impl_->data.data();
    // An empty file has no bytes for stb_truetype to look at, so it takes the same failure path as
    // an unknown format. Index 0 picks the first font of a collection.
    const int offset = f->impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, bytes, offset)) {
        Log::Error("Font: \"" + path + "\" is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

#ifndef __EMSCRIPTEN__
namespace {
bool IsTrueTypeFile(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "ttf" || ext == "otf";
}

// A font can carry several family names, so each is compared until one matches exactly, including
// case.
bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (family == reinterpret_cast<const char*>(name)) return true;
    return false;
}
}  // namespace

std::string Font::FindFile(const std::string& family, bool bold, std::string& error) {
    const std::string wanted = "no " + std::string(bold ? "bold" : "regular") +
                               " TrueType font of the family \"" + family +
                               "\" is installed (asked fontconfig)";
    if (!FcInit()) {
        error = "fontconfig did not start: " + wanted;
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    // Both substitutions have to run before the sort: they apply the configured rules and fill in
    // the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::string path;
    // Best match first; fontconfig falls back to any font, so the family must be the one asked
    // for, and the file one stb_truetype reads (not a web font of the same family).
    for (int i = 0; sorted && i < sorted->nfont && path.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        if (!HasFamily(font, family) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // Copied, because the string belongs to the pattern and goes away with the font set below.
        const std::string candidate = reinterpret_cast<const char*>(file);
        if (IsTrueTypeFile(candidate)) path = candidate;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    // Fonts are looked up a few times per run: fontconfig's state is let go after each, so
    // nothing of it stays allocated (LeakSanitizer counts its caches otherwise).
    FcFini();
    if (path.empty()) error = wanted;
    return path;
}
#endif

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    return LoadOnce(
        font, tried,
        {"DejaVu Sans", false, "fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
}

Font* Font::DefaultBold() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    return LoadOnce(
        font, tried,
        {"DejaVu Sans", true, "fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
}

Font* Font::Icons() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    return LoadOnce(font, tried,
                    {"Material Icons", false, "fonts-material-design-icons-iconfont",
                     "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"});
}

namespace {
// stb_truetype's scale for a pixel height of ascent - descent.
float Scale(const stbtt_fontinfo& info, float px) {
    // With an ascent of 1900 and a descent of -500 font units, 24 px gives 24 / 2400 = 0.01, so
    // Ascent returns 19 and Descent -5.
    return stbtt_ScaleForPixelHeight(&info, px);
}
}  // namespace

float Font::Ascent(float px) const {
    return static_cast<float>(impl_->ascent) * Scale(impl_->info, px);
}
float Font::Descent(float px) const {
    return static_cast<float>(impl_->descent) * Scale(impl_->info, px);
}
float Font::LineGap(float px) const {
    return static_cast<float>(impl_->lineGap) * Scale(impl_->info, px);
}

float Font::Advance(std::uint32_t codepoint, float px) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * Scale(impl_->info, px);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float px) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
           Scale(impl_->info, px);
}

bool Font::HasGlyph(std::uint32_t codepoint) const {
    // Glyph index 0 is the font's "missing glyph" entry.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

// --- Atlas --------------------------------------------------------------------

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

UiTextureId GlyphAtlas::Texture() {
    // If the registry no longer holds the texture, a blank one replaces it. The recorded glyphs
    // must go too, since their coordinates would point at empty pixels.
    if (texture_ == 0 || !UiTextures::Get(texture_)) {
        UiTexture t;
        t.width = kSize;
        t.height = kSize;
        t.pixels.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
        // White with zero alpha, so filtering at glyph edges blends toward white.
        for (std::size_t i = 0; i < t.pixels.size(); i += 4)
            t.pixels[i] = t.pixels[i + 1] = t.pixels[i + 2] = 255;
        t.version = 1;
        texture_ = UiTextures::Register(std::move(t));
        glyphs_.clear();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
        ++generation_;
    }
    return texture_;
}

void GlyphAtlas::Clear() {
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    if (UiTexture* t = UiTextures::Get(Texture())) {
        // Starts at byte 3 and steps by 4 to reset alpha alone; the colour stays white as
        // Texture() set it.
        for (std::size_t i = 3; i < t->pixels.size(); i += 4) t->pixels[i] = 0;
        ++t->version;
    }
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph plus padding. The
// padding leaves a free pixel to the right and below, so filtering doesn't pick up a neighbour. On
// failure x and y are left alone.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPadding > kSize || h + kPadding > kSize) return false;
    // At shelfX_ = 1000 a glyph 30 wide would need 1031 of 1024 pixels, so a new shelf starts
    // under the current one.
    if (shelfX_ + w + kPadding > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + kPadding);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const Font& font, std::uint32_t codepoint, int pixelSize) {
    // The upper limit also keeps the size within the ten key bits between the code point (bits 0
    // to 31) and the font id (from bit 42).
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (texture_ == 0) Texture();
    const std::uint64_t key = (static_cast<std::uint64_t>(font.id_) << 42) |
                              (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    // The reference survives later insertions, as unordered_map doesn't move its elements, but not
    // a Clear. Any later Get may cause one, so copy the glyph if it is needed longer.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const stbtt_fontinfo& info = font.impl_->info;
    const float scale = Scale(info, static_cast<float>(pixelSize));
    const int cp = static_cast<int>(codepoint);
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &ix0, &iy0, &ix1, &iy1);
    const int w = ix1 - ix0, h = iy1 - iy0;
    // A glyph without pixels, such as a space, skips the atlas but is still cached for its
    // advance.
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!Place(w, h, x, y)) {
            // This drops every cached glyph, not just old ones. On the empty atlas the second
            // Place fails only for a glyph that exceeds the texture by itself.
            Clear();
            if (!Place(w, h, x, y)) return glyphs_[key] = g;  // larger than the atlas: drawn as nothing
        }
        // The buffer is a member so its memory is reused from glyph to glyph.
        scratch_.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_MakeCodepointBitmap(&info, scratch_.data(), w, h, w, scale, scale, cp);
        if (UiTexture* t = UiTextures::Get(texture_)) {
            // Only the alpha byte is written: the pixel at column 3, row 2 has it at (2 * 1024 +
            // 3) * 4 + 3 = 8207.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    t->pixels[(static_cast<std::size_t>(y + row) * kSize + x + col) * 4 + 3] =
                        scratch_[static_cast<std::size_t>(row) * w + col];
            ++t->version;
        }
        const float inv = 1.0f / static_cast<float>(kSize);
        // v = 0 is the image's first (top) row; v0 goes with the quad's top edge.
        g.u0 = static_cast<float>(x) * inv;
        // A glyph 16 wide at x = 256 spans u from 0.25 to 272 / 1024 = 0.265625; the padding is
        // not included.
        g.u1 = static_cast<float>(x + w) * inv;
        g.v0 = static_cast<float>(y) * inv;
        g.v1 = static_cast<float>(y + h) * inv;
        g.x0 = static_cast<float>(ix0);
        g.x1 = static_cast<float>(ix1);
        // stb_truetype's box has y growing downward from the baseline, so the signs flip and the
        // ends swap: iy0 = -18 and iy1 = 4 become y1 = 18 and y0 = -4.
        g.y0 = static_cast<float>(-iy1);  // bottom, y up
        g.y1 = static_cast<float>(-iy0);  // top
        g.visible = true;
    }
    return glyphs_[key] = g;
}

}  // namespace vantora

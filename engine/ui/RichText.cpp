/*
 * Splits marked-up text into plain text and runs that each cover a range of it in one style. Parse
 * scans for angle brackets, appends the text before a tag in the style then in force, and lets the
 * tag change the stacks from which the next style is taken. Anything that is not a valid b, size
 * or color tag stays in the text as written. Each call starts from empty text and runs, so one
 * object can be parsed into repeatedly.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <charconv>

namespace vantora {
namespace {

constexpr int kMaxDepth = 16;  // deeper nesting is shown literally

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips surrounding quotes from a tag value.
std::string_view Unquote(std::string_view v) {
    // Both ends must carry the same quote character; a lone or mismatched quote is kept and makes
    // the value fail later.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The style in force at one point of the text. A size of 0 means no absolute size is set, and
// sizeScale then carries the relative one.
struct Style {
    float size = 0;
    float sizeScale = 1;
    Color color;
    bool hasColor = false;
    bool bold = false;
};

}  // namespace

// Accepts # with 3, 6 or 8 hex digits, or a colour name in any letter case. On failure `out` is
// left untouched.
bool RichText::ParseColor(std::string_view s, Color& out) {
    s = Unquote(s);
    if (!s.empty() && s[0] == '#') {
        s.remove_prefix(1);
        int v[8];
        // Only the first eight digits are stored, which keeps the index inside v; longer values
        // are refused by the length check below.
        for (std::size_t i = 0; i < s.size() && i < 8; ++i)
            if ((v[i] = HexDigit(s[i])) < 0) return false;
        if (s.size() == 3) {
            // One digit per channel, where 15 is full: #f80 gives 1, 0.533 and 0.
            out = Color(v[0] / 15.0f, v[1] / 15.0f, v[2] / 15.0f, 1.0f);
            return true;
        }
        if (s.size() != 6 && s.size() != 8) return false;
        // Joins two digits into a channel: 80 is 8 * 16 + 0 = 128, about 0.502.
        auto byte = [&](int i) { return static_cast<float>(v[i] * 16 + v[i + 1]) / 255.0f; };
        out = Color(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f);
        return true;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr std::array<Named, 10> kNamed = {{
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
        {"orange", {1, 128.0f / 255.0f, 0, 1}},
        {"purple", {160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
    }};
    for (const auto& n : kNamed)
        if (EqualsIgnoreCase(n.name, s)) {
            out = n.color;
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view markup, bool richText) {
    text_.clear();
    runs_.clear();
    if (!richText) {
        text_.assign(markup);
        // Plain mode gives one run even for empty text, while markup without visible text leaves
        // no runs at all.
        RichTextRun run;
        run.end = text_.size();
        runs_.push_back(run);
        return;
    }

    // One stack per tag kind, so </size> closes the last <size> whatever came between.
    std::array<float, kMaxDepth> sizeStack{}, scaleStack{};
    std::array<Color, kMaxDepth> colorStack{};
    // Bold carries no value, so a counter is enough and the depth limit does not apply to it.
    int sizeDepth = 0, colorDepth = 0, boldDepth = 0;

    auto current = [&] {
        Style s;
        if (sizeDepth > 0) {
            s.size = sizeStack[sizeDepth - 1];
            s.sizeScale = scaleStack[sizeDepth - 1];
        }
        if (colorDepth > 0) {
            s.color = colorStack[colorDepth - 1];
            s.hasColor = true;
        }
        s.bold = boldDepth > 0;
        return s;
    };
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const Style s = current();
        if (!runs_.empty()) {
            RichTextRun& last = runs_.back();
            // Extends the last run when the style is unchanged, so a rejected tag or an empty pair
            // of tags does not split the text. The colour is compared only when one is set.
            if (last.end == text_.size() && last.size == s.size && last.sizeScale == s.sizeScale &&
                last.hasColor == s.hasColor && (!s.hasColor || last.color == s.color) &&
                last.bold == s.bold) {
                text_.append(piece);
                last.end = text_.size();
                return;
            }
        }
        const std::size_t begin = text_.size();
        text_.append(piece);
        runs_.push_back(RichTextRun{begin, text_.size(), s.size, s.sizeScale, s.color, s.hasColor, s.bold});
    };
    // Applies a tag body ("b", "/size", "color=#fff"); false when it is not a known tag.
    auto applyTag = [&](std::string_view tag) -> bool {
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.remove_prefix(1);
        const std::size_t eq = tag.find('=');
        const std::string_view name = tag.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
        if (EqualsIgnoreCase(name, "b")) {
            if (eq != std::string_view::npos) return false;
            if (closing) {
                // A closing tag with nothing open is still consumed and changes nothing.
                if (boldDepth > 0) --boldDepth;
            } else {
                ++boldDepth;
            }
            return true;
        }
        if (EqualsIgnoreCase(name, "size")) {
            if (closing) {
                if (eq != std::string_view::npos) return false;
                if (sizeDepth > 0) --sizeDepth;
                return true;
            }
            std::string_view v = Unquote(value);
            bool percent = false;
            if (!v.empty() && v.back() == '%') {
                percent = true;
                v.remove_suffix(1);
            } else if (v.size() > 2 && EqualsIgnoreCase(v.substr(v.size() - 2), "px")) {
                v.remove_suffix(2);
            }
            float n = 0;
            const auto res = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value has to be a positive number: 12abc fails because parsing stops
            // before its end, and the tag is then shown as text.
            if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || n <= 0) return false;
            if (sizeDepth >= kMaxDepth) return false;
            sizeStack[sizeDepth] = percent ? 0.0f : n;
            // A relative size inside an absolute one scales that size.
            const float outer = sizeDepth > 0 ? sizeStack[sizeDepth - 1] : 0.0f;
            const float outerScale = sizeDepth > 0 ? scaleStack[sizeDepth - 1] : 1.0f;
            // Inside size 40, a tag of 50% becomes the absolute size 40 * 50 / 100 = 20 with scale
            // 1.
            if (percent && outer > 0) {
                sizeStack[sizeDepth] = outer * n / 100.0f;
                scaleStack[sizeDepth] = 1;
            } else {
                // Without an absolute size around it, percentages multiply: 50% inside 50% gives
                // 0.25. An absolute size resets the scale to 1.
                scaleStack[sizeDepth] = percent ? outerScale * n / 100.0f : 1.0f;
            }
            ++sizeDepth;
            return true;
        }
        if (EqualsIgnoreCase(name, "color")) {
            if (closing) {
                if (eq != std::string_view::npos) return false;
                if (colorDepth > 0) --colorDepth;
                return true;
            }
            Color c;
            if (!ParseColor(value, c) || colorDepth >= kMaxDepth) return false;
            colorStack[colorDepth++] = c;
            return true;
        }
        return false;
    };

    // Markup before plainStart has already been appended or consumed as a tag; the text from there
    // to i is still waiting.
    std::size_t i = 0, plainStart = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            const std::size_t close = markup.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view body = markup.substr(i + 1, close - i - 1);
                // Flush the text before the tag in the style it had.
                const std::string_view before = markup.substr(plainStart, i - plainStart);
                // Has to come before applyTag, because append reads the style from the stacks that
                // the tag is about to change.
                append(before);
                if (applyTag(body)) {
                    i = close + 1;
                    plainStart = i;
                    continue;
                }
                // Not a tag: keep the '<' as text and go on after it.
                plainStart = i;
            }
        }
        // After a rejected tag the scan moves on by one character only, so a real tag inside the
        // rejected body is still found: in <x <b> the b tag takes effect.
        ++i;
    }
    // Adds what follows the last tag; a tag left open styles the text up to here.
    append(markup.substr(plainStart));
}

}  // namespace vantora

#pragma once
// Rich-text markup of labels: <b>, <size=N> (N in the label's units, or N% of its size) and
// <color=#RRGGBB>, <color=#RRGGBBAA> or a colour name, each closed by its </tag>. Tags nest.
// Anything that is not a well-formed known tag is shown as it is written.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

// A stretch of plain text with one style.
struct RichTextRun {
    std::size_t begin = 0, end = 0;  // byte range in RichText::text
    float size = 0;                  // absolute size; 0 = the label's size
    float sizeScale = 1;             // relative size (from N%), applied when size is 0
    Color color;                     // used when hasColor
    bool hasColor = false;
    bool bold = false;
};

class RichText {
  public:
    // Parses `markup` into plain text and runs, reusing this object's storage. With
    // `richText` false the markup is taken literally as one run.
    void Parse(std::string_view markup, bool richText = true);

    const std::string& Text() const { return text_; }
    const std::vector<RichTextRun>& Runs() const { return runs_; }

    // Reads "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black,
    // yellow, orange, purple, grey/gray); false when it is none of them.
    static bool ParseColor(std::string_view text, Color& out);

  private:
    std::string text_;
    std::vector<RichTextRun> runs_;
};

}  // namespace vantora

#pragma once
// A text widget: rich text laid out in its rectangle with alignment and wrapping. The text is
// laid out again only when it, its size or its rectangle changes.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace vantora {

class Label : public Graphic {
  public:
    std::string TypeName() const override { return "Label"; }

    std::string text;     // markup when richText, else shown as written
    float fontSize = 36;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool wrap = true;
    bool bold = false;
    float lineSpacing = 1;

    const std::string& GetText() const { return text; }
    // Copies into the label's own storage (no allocation once it is large enough).
    void SetText(std::string_view value);
    // Shows a whole number, with thousands separators when asked, without allocating.
    void SetNumber(long long value, bool thousandsSeparators = false);

    // Size of the laid-out text in canvas units (after the last layout).
    Vector2 TextSize() const { return textSize_; }
    int LineCount() const { return layout_.LineCount(); }

    void Emit(UiDrawList& out, const Rect& screen, const Color& tint, const UiDrawContext& ctx) override;

  private:
    struct Key {
        float fontSize = -1, lineSpacing = 0, width = -1, height = -1, scale = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool richText = false, wrap = false, bold = false;
        std::uint32_t atlasGeneration = 0;
        bool operator==(const Key&) const = default;
    };
    std::string laidOutText_;  // the text of the last layout
    bool laidOut_ = false;
    Key key_;
    RichText rich_;
    TextLayout layout_;
    Vector2 textSize_{0};
};

}  // namespace vantora

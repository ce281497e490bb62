#pragma once
// Arranges a widget's active children in a row or column in sibling order, with padding
// and spacing; each child keeps its own size (or is stretched across the other axis).
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace vantora {

class LayoutGroup : public Component {
  public:
    enum class Axis { Vertical, Horizontal };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
        // Content fields of the record.
        template <typename F>
        static void DescribeFields(F& f) {
            f.Field("left", &Padding::left);
            f.Field("right", &Padding::right);
            f.Field("top", &Padding::top);
            f.Field("bottom", &Padding::bottom);
        }
    };

    std::string TypeName() const override { return "LayoutGroup"; }

    Axis axis = Axis::Vertical;
    float spacing = 0;
    Padding padding;
    // Where the children sit in the free space (a column is put at the top, middle or bottom
    // and each child left, centre or right; a row the other way round).
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Children take the full width of a column (height of a row) minus the padding.
    bool stretchAcross = false;

    // Places the active children of this object inside `rect` (the group's rectangle, in the
    // coordinates its children are laid out in).
    void Arrange(const Rect& rect);
};

class VerticalLayoutGroup : public LayoutGroup {
  public:
    VerticalLayoutGroup() { axis = Axis::Vertical; }
    std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    HorizontalLayoutGroup() { axis = Axis::Horizontal; }
    std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

}  // namespace vantora

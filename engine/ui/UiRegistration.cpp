/*
 * Binds the names used in authored content to the UI components and their members. Enum tables
 * give the spelling of each value, small templates list the fields that related widgets share, and
 * RegisterUiComponents hands one field list per type to the ComponentRegistry. The UiSystem
 * constructor triggers it. A member left out of these lists is not an authored field, and renaming
 * a string here breaks content that uses the old spelling.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/assets/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace vantora {

// The strings in these tables are what content writes for a value, so a new enumerator needs its
// own entry before content can name it.
VANTORA_ENUM(Canvas::RenderMode, {"screenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
             {"worldSpace", Canvas::RenderMode::WorldSpace})
VANTORA_ENUM(Image::Type, {"simple", Image::Type::Simple}, {"filled", Image::Type::Filled})
VANTORA_ENUM(Image::FillMethod, {"horizontal", Image::FillMethod::Horizontal},
             {"vertical", Image::FillMethod::Vertical}, {"radial360", Image::FillMethod::Radial360})
VANTORA_ENUM(TextAnchor, {"upperLeft", TextAnchor::UpperLeft}, {"upperCenter", TextAnchor::UpperCenter},
             {"upperRight", TextAnchor::UpperRight}, {"middleLeft", TextAnchor::MiddleLeft},
             {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
             {"lowerLeft", TextAnchor::LowerLeft}, {"lowerCenter", TextAnchor::LowerCenter},
             {"lowerRight", TextAnchor::LowerRight})
VANTORA_ENUM(LayoutGroup::Axis, {"vertical", LayoutGroup::Axis::Vertical},
             {"horizontal", LayoutGroup::Axis::Horizontal})

namespace {

// Templated on the concrete widget because Fields<T> is tied to that type; T only has to have
// these members, which it inherits from Graphic.
template <typename T>
void GraphicFields(Fields<T>& f) {
    f.Field("color", &T::color);
    f.Field("raycastTarget", &T::raycastTarget);
}

// The target graphic is not listed: Selectable looks for one on its own object in Awake, and again
// in Start.
template <typename T>
void SelectableFields(Fields<T>& f) {
    f.Field("interactable", &T::interactable);
    f.Field("normalColor", &T::normalColor);
    f.Field("pressedColor", &T::pressedColor);
    f.Field("disabledColor", &T::disabledColor);
}

// Serves the general group and both directional ones, so all three accept the same keys, axis
// included.
template <typename T>
void LayoutFields(Fields<T>& f) {
    f.Field("axis", &T::axis);
    f.Field("spacing", &T::spacing);
    f.Field("padding", &T::padding);
    f.Field("childAlignment", &T::childAlignment);
    f.Field("stretchAcross", &T::stretchAcross);
}

}  // namespace

void RegisterUiComponents() {
    // Every UiSystem constructor makes this call, so the flag lets a second system start without
    // registering the types again.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<RectTransform>("RectTransform", [](Fields<RectTransform>& f) {
        f.Field("anchorMin", &RectTransform::anchorMin);
        f.Field("anchorMax", &RectTransform::anchorMax);
        f.Field("pivot", &RectTransform::pivot);
        f.Field("anchoredPosition", &RectTransform::anchoredPosition);
        f.Field("sizeDelta", &RectTransform::sizeDelta);
    });
    ComponentRegistry::Register<Canvas>("Canvas", [](Fields<Canvas>& f) {
        f.Field("renderMode", &Canvas::renderMode);
        f.Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
        f.Field("referenceResolution", &Canvas::referenceResolution);
        f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f.Field("constantScaleFactor", &Canvas::constantScaleFactor);
        f.Field("sortingOrder", &Canvas::sortingOrder);
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](Fields<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha);
        f.Field("interactable", &CanvasGroup::interactable);
        f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    });
    ComponentRegistry::Register<Image>("Image", [](Fields<Image>& f) {
        GraphicFields(f);
        // The key is "sprite" but the member is the address of the image, marked as a texture
        // asset; content names the picture instead of holding it.
        f.Field("sprite", &Image::spriteAddress, AssetKind::Texture);
        f.Field("type", &Image::type);
        f.Field("fillMethod", &Image::fillMethod);
        f.Field("fillOrigin", &Image::fillOrigin);
        f.Field("fillClockwise", &Image::fillClockwise);
        f.Field("fillAmount", &Image::fillAmount);
        f.Field("preserveAspect", &Image::preserveAspect);
    });
    // Has no authored fields beyond the shared graphic ones.
    ComponentRegistry::Register<RawImage>("RawImage", [](Fields<RawImage>& f) { GraphicFields(f); });
    ComponentRegistry::Register<Label>("Label", [](Fields<Label>& f) {
        GraphicFields(f);
        f.Field("text", &Label::text);
        f.Field("fontSize", &Label::fontSize);
        f.Field("alignment", &Label::alignment);
        f.Field("richText", &Label::richText);
        f.Field("wrap", &Label::wrap);
        f.Field("bold", &Label::bold);
        f.Field("lineSpacing", &Label::lineSpacing);
    });
    // onClick is not a field, so listeners are not part of the registered data.
    ComponentRegistry::Register<Button>("Button", [](Fields<Button>& f) { SelectableFields(f); });
    ComponentRegistry::Register<Toggle>("Toggle", [](Fields<Toggle>& f) {
        SelectableFields(f);
        // Bound to the plain member, so setting it this way bypasses SetIsOn and raises no
        // onValueChanged; Toggle::Start then shows or hides the graphic to match.
        f.Field("isOn", &Toggle::isOn);
        f.Field("graphic", &Toggle::graphic);
    });
    ComponentRegistry::Register<LayoutGroup>("LayoutGroup", [](Fields<LayoutGroup>& f) { LayoutFields(f); });
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup",
                                                     [](Fields<VerticalLayoutGroup>& f) { LayoutFields(f); });
    ComponentRegistry::Register<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup", [](Fields<HorizontalLayoutGroup>& f) { LayoutFields(f); });
}

}  // namespace vantora

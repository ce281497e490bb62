/*
 * Builds a small settings screen from JSON and checks the live widgets that result. The document
 * goes through ParseTemplate to an asset, which AssetDatabase instantiates into the world. The
 * test then looks objects up by path and compares their component fields with the JSON. One field
 * is wrong on purpose, to show that a bad value is reported without losing its neighbours. A final
 * build confirms that the screen yields something to draw.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace vantora {
namespace {

TEST(UiTemplate, ScreensAreTemplatesOfWidgets) {
    World world;
    UiSystem ui;  // registers the widget types
    // The toggle's graphic is a path that starts below the root, so "Settings" is not part of it.
    // The text "big" for fontSize is the deliberate error.
    const Json doc = Json::parse(R"({
      "name": "Settings",
      "components": [ { "type": "Canvas", "fields": { "matchWidthOrHeight": 1, "sortingOrder": 3 } } ],
      "children": [
        { "name": "List",
          "components": [
            { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
            { "type": "VerticalLayoutGroup", "fields": { "spacing": 12, "padding": { "top": 8 } } } ],
          "children": [
            { "name": "Music",
              "components": [
                { "type": "RectTransform", "fields": { "sizeDelta": [300, 80] } },
                { "type": "Image", "fields": { "color": "#336699", "type": "filled", "fillMethod": "radial360" } },
                { "type": "Toggle", "fields": { "isOn": true, "graphic": "List/Music/Check" } } ],
              "children": [
                { "name": "Check", "components": [ { "type": "Image" } ] } ] },
            { "name": "Title",
              "components": [
                { "type": "RectTransform" },
                { "type": "Label", "fields": { "text": "<b>Music</b>", "fontSize": "big", "alignment": "upperLeft" } } ] }
          ] }
      ] })");
    ContentProblems problems;
    auto asset = ParseTemplate(doc, "screens/settings", "screens/settings.json", problems);
    ASSERT_TRUE(asset);
    AssetDatabase db(VANTORA_SOURCE_DIR "/assets");
    GameObject* screen = db.Instantiate(*asset, nullptr, world);
    ASSERT_NE(screen, nullptr);

    auto* canvas = screen->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1);
    EXPECT_EQ(canvas->sortingOrder, 3);
    auto* list = screen->GetTransform().Find("List");
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->GetGameObject().GetComponent<VerticalLayoutGroup>()->padding.top, 8);
    auto* music = screen->GetTransform().Find("List/Music");
    ASSERT_NE(music, nullptr);
    auto* toggle = music->GetGameObject().GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn());
    // The path in the JSON must have become a handle to the Check object created for this screen.
    ASSERT_NE(toggle->graphic.Get(), nullptr);
    EXPECT_EQ(toggle->graphic->GetGameObject().Name(), "Check");
    auto* image = music->GetGameObject().GetComponent<Image>();
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial360);
    // The last pair of #336699 is 0x99, so blue is 153 / 255 = 0.6.
    EXPECT_NEAR(image->color.b, 0x99 / 255.0f, 1e-6f);

    // A bad value is reported with its object and field; the rest of the label is read.
    auto* label = screen->GetTransform().Find("List/Title")->GetGameObject().GetComponent<Label>();
    EXPECT_EQ(label->GetText(), "<b>Music</b>");
    EXPECT_EQ(label->alignment, TextAnchor::UpperLeft);
    // The rejected "big" leaves fontSize at 36, while text and alignment from the same block are
    // still applied.
    EXPECT_FLOAT_EQ(label->fontSize, 36);
    // Both problem lists are joined, so the check holds whether the bad value is noticed while
    // parsing or while instantiating.
    const std::string report = db.Problems().ToString() + problems.ToString();
    EXPECT_NE(report.find("fontSize"), std::string::npos) << report;
    EXPECT_NE(report.find("Title"), std::string::npos) << report;

    // The system was not added to the world, so the layout and draw list are built by hand here.
    ui.Build();
    EXPECT_FALSE(ui.DrawList().quads.empty());
}

}  // namespace
}  // namespace vantora

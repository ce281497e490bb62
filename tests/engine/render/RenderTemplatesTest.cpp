// Drawing components described in templates: fields reach them before they wake.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "tests/engine/render/LogCapture.h"

using namespace vantora;
using vantora::testing_support::LogCapture;

namespace {
// Turns JSON text into live objects in the given world, in two stages: parsing, which collects its
// complaints in problems, then instantiation. Returns null if parsing yields no asset, so callers
// assert on the pointer before using it.
GameObject* Build(World& world, const char* json, ContentProblems& problems) {
    // Created on first use and shared by the tests in this process. The path starts from the
    // source directory, so the working directory does not matter.
    static AssetDatabase db(std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    auto asset = ParseTemplate(Json::parse(json), "test/render", "test/render.json", problems);
    return asset ? db.Instantiate(*asset, nullptr, world) : nullptr;
}
}  // namespace

// No Step is run here: whatever is checked must already be in place when Instantiate returns. That
// is how the test shows that the fields arrive before the components wake.
TEST(RenderTemplates, ComponentsTakeTheirAuthoredFields) {
    World world;
    ContentProblems problems;
    GameObject* g = Build(world, R"({
      "name": "Guard", "layer": "Enemy",
      "components": [ { "type": "Model", "fields": { "model": "guard_burst", "tint": [1, 0.5, 0.5, 1] } } ],
      "children": [
        { "name": "View Visualisation", "components": [
            { "type": "MeshFilter" },
            { "type": "MeshRenderer", "fields": { "shader": "FovFan", "tint": [0, 1, 0, 0.5], "viewDistance": 6 } } ] },
        { "name": "Circle", "components": [
            { "type": "SpriteRenderer", "fields": { "circle": true, "color": [1, 0, 0, 1], "size": [3, 3] } } ] },
        { "name": "Blood", "components": [
            { "type": "ParticleSystem", "fields": { "preset": "Blood", "playOnAwake": true } } ] },
        { "name": "Sparks", "components": [
            { "type": "ParticleSystem", "fields": { "settings": { "burstCount": 3, "lifetime": 2 }, "playOnAwake": true } } ] },
        { "name": "Rig Camera", "components": [
            { "type": "Camera", "fields": { "fieldOfView": 35, "rendererIndex": 1, "backgroundColor": [0, 0, 0, 1] } } ] }
      ] })",
                          problems);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(problems.Empty()) << problems.ToString();

    Model* model = g->GetComponent<Model>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->Root(), nullptr);
    EXPECT_EQ(model->Root()->Name(), "guard_burst");
    // Three joints down, so a layer or tint applied only to the model's root would not reach it.
    Transform* head = model->Root()->GetTransform().Find("Hips/Spine/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetGameObject().Layer(), Layers::NameToLayer("Enemy"));  // parts share the layer
    EXPECT_EQ(head->GetGameObject().GetComponent<MeshRenderer>()->SharedMaterial()->GetColor("_Tint"),
              Color(1, 0.5f, 0.5f, 1));

    // The template names no material; the renderer makes one from the shader name and passes tint
    // and viewDistance on as the material properties _Tint and _viewDistance.
    auto* fan = g->GetTransform().Find("View Visualisation")->GetGameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(fan->SharedMaterial(), nullptr);
    EXPECT_EQ(fan->SharedMaterial()->GetShader(), Material::Shader::FovFan);
    EXPECT_EQ(fan->SharedMaterial()->GetColor("_Tint"), Color(0, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(fan->SharedMaterial()->GetFloat("_viewDistance"), 6.0f);

    auto* circle = g->GetTransform().Find("Circle")->GetGameObject().GetComponent<SpriteRenderer>();
    EXPECT_TRUE(circle->circle);
    EXPECT_EQ(circle->color, Color(1, 0, 0, 1));
    EXPECT_EQ(circle->size, Vector2(3, 3));

    auto* blood = g->GetTransform().Find("Blood")->GetGameObject().GetComponent<ParticleSystem>();
    EXPECT_TRUE(blood->IsPlaying());
    // The burst is already there without a frame having run, because playOnAwake starts it on
    // waking. Comparing with the preset keeps the test valid when the preset's count changes.
    EXPECT_EQ(blood->ParticleCount(), ParticlePresets::Blood().burstCount);
    // The template does not mention this setting, so it can only come from the named preset.
    EXPECT_TRUE(blood->Settings().stopAtFloor);
    auto* sparks = g->GetTransform().Find("Sparks")->GetGameObject().GetComponent<ParticleSystem>();
    // Here the settings are written inline instead of named: a burstCount of 3 gives three live
    // particles at once.
    EXPECT_EQ(sparks->ParticleCount(), 3);
    EXPECT_FLOAT_EQ(sparks->Settings().lifetime, 2.0f);

    auto* cam = g->GetTransform().Find("Rig Camera")->GetGameObject().GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 35.0f);
    // The template gives the plain number 1, which ties the constant's value to authored content:
    // renumbering it would change what existing templates select.
    EXPECT_EQ(cam->rendererIndex, Camera::StealthRenderer);
    EXPECT_EQ(cam->backgroundColor, Color::Black());
}

TEST(RenderTemplates, BadNamesAreReportedWithObjectAndField) {
    World world;
    ContentProblems problems;
    // Must exist before Build, since the messages are logged while the components are being set
    // up.
    LogCapture log;
    // Each child has one unknown name in a different component, so a failure in one must not stop
    // the others from being built and reported.
    GameObject* g = Build(world, R"({
      "name": "Broken",
      "children": [
        { "name": "Prop", "components": [ { "type": "Model", "fields": { "model": "spaceship" } } ] },
        { "name": "Fx", "components": [ { "type": "ParticleSystem", "fields": { "preset": "Confetti" } } ] },
        { "name": "Fan", "components": [ { "type": "MeshRenderer", "fields": { "shader": "Glass" } } ] }
      ] })",
                          problems);
    ASSERT_NE(g, nullptr);  // the rest is built
    // Messages follow one pattern, component, object, field, then reason with the rejected name,
    // so an author can find the faulty entry from the log alone.
    EXPECT_TRUE(log.Contains("Model on 'Prop': field 'model': no model named 'spaceship'"));
    EXPECT_TRUE(log.Contains("ParticleSystem on 'Fx': field 'preset': unknown preset 'Confetti'"));
    EXPECT_TRUE(log.Contains("MeshRenderer on 'Fan': field 'shader': unknown shader 'Glass'"));
    // An unknown model leaves the object in place with nothing built beneath it.
    EXPECT_EQ(g->GetTransform().Find("Prop")->ChildCount(), 0);
    // The renderer itself survives but holds no material at all; an unknown shader is not replaced
    // by a default one.
    EXPECT_EQ(g->GetTransform().Find("Fan")->GetGameObject().GetComponent<MeshRenderer>()->MaterialCount(),
              0);
}

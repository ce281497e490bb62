/*
 * Checks which views, draw calls, lines, particles and interface quads a RenderSystem hands to its
 * back end, and in what order, without opening a window. The usual test builds a World, adds a
 * RenderSystem over a RecordingBackend, sets up cameras and drawables through the helpers, and
 * calls World::Step to run a frame. The fake back end copies what it receives, and the assertions
 * read it once Step has returned. BeginFrame empties the views but not the call log, so the views
 * describe the last frame alone while the log grows from step to step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

using namespace vantora;

namespace {
// Records what the render system hands the back end.
struct RecordingBackend : RenderBackend {
    struct View {
        ViewSetup setup;
        // Pointers serve as identities: a test compares them with get() of a shared_ptr it still
        // holds, so two materials with equal settings count as different.
        std::vector<const Material*> opaque, transparent;
        std::vector<float> transparentKeys;
        int billboards = 0;
        std::vector<LineSegment> lines;
    };
    std::vector<View> views;
    std::vector<std::string> calls;
    int uiQuads = 0;
    Viewport viewport;

    bool IsNull() const override { return false; }
    void BeginFrame(int, int, const Viewport& v) override {
        // Clearing at the start of a frame rather than at its end leaves the finished frame's
        // views readable after Step.
        views.clear();
        calls.push_back("begin");
        viewport = v;
    }
    void DrawView(const ViewSetup& s, std::span<const DrawCall> o, std::span<const DrawCall> t,
                  std::span<const ParticleBatch> p, std::span<const LineSegment> l) override {
        // Spans do not own their elements, so whatever the tests need is copied before this call
        // returns. The initialiser follows the field order of View; a field inserted in the middle
        // would shift the values after it.
        View v{s, {}, {}, {}, 0, {l.begin(), l.end()}};
        for (auto& c : o) v.opaque.push_back(c.material);
        for (auto& c : t) {
            v.transparent.push_back(c.material);
            v.transparentKeys.push_back(c.sortKey);
        }
        // Summed over the batches: batches of 3 and 4 particles give 7, however the system groups
        // them.
        for (auto& b : p) v.billboards += int(b.particles.size());
        views.push_back(v);
        calls.push_back("view");
    }
    void DrawUi(const UiDrawList& l) override {
        uiQuads = int(l.quads.size());
        calls.push_back("ui");
    }
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    void EndFrame() override { calls.push_back("end"); }
};

// Builds an object with both halves of a drawable, a mesh in the filter and a material in the
// renderer. Returning the object lets a test switch it off or move it to another layer in the same
// statement.
GameObject& Drawable(World& world, const char* name, std::shared_ptr<Material> material, Vector3 at) {
    auto& g = world.CreateGameObject(name);
    g.GetTransform().SetPosition(at);
    g.AddComponent<MeshFilter>(Models::GetMesh("crate"));
    g.AddComponent<MeshRenderer>(std::move(material));
    return g;
}

Camera& MakeCamera(World& world, const char* name, float depth) {
    auto& g = world.CreateGameObject(name);
    g.GetTransform().SetPosition({0, 20, 0});
    // The view points straight down, parallel to the Y axis, so Y cannot serve as the up
    // direction; +Z becomes the top of the picture instead.
    g.GetTransform().SetRotation(LookRotation({0, -1, 0}, {0, 0, 1}));
    auto& c = g.AddComponent<Camera>();
    c.depth = depth;
    return c;
}
}  // namespace

TEST(RenderSystem, DrawsEveryCameraInOrderThenTheInterfaceThenPresents) {
    World world;
    RecordingBackend backend;
    auto& rs = world.AddSystem<RenderSystem>(world, backend);
    // The picture is three quarters as wide as it is high: 1080 * 0.75 = 810 pixels, and the rest
    // is split evenly, (1920 - 810) / 2 = 555 on the left. These are the numbers expected of the
    // viewport below.
    rs.SetDrawableSize(1920, 1080);
    UiDrawList ui;
    ui.quads.push_back({10, 10, 100, 40});
    rs.SetUiDrawList(&ui);

    // Created in the order depth 5, 0, 10, so neither creation order nor depth alone gives the
    // expected Booth, Main, Overlay. The background colours tell the views apart afterwards.
    Camera& overlay = MakeCamera(world, "Overlay", 5);
    overlay.backgroundColor = Color::Red();
    Camera& main = MakeCamera(world, "Main", 0);
    main.backgroundColor = Color::Green();
    Camera& booth = MakeCamera(world, "Booth", 10);
    booth.backgroundColor = Color::Black();
    auto picture = std::make_shared<RenderTexture>(256, 256);
    booth.targetTexture = picture;

    world.Step(1.0f / 60);
    // The log is never cleared, so this exact match holds only after a single Step.
    const std::vector<std::string> expected{"begin", "view", "view", "view", "ui", "end"};
    EXPECT_EQ(backend.calls, expected);
    ASSERT_EQ(backend.views.size(), 3u);
    // Off-screen cameras first (their pictures may be shown on screen), then by depth.
    EXPECT_EQ(backend.views[0].setup.targetTexture, picture->Id());
    EXPECT_EQ(backend.views[0].setup.clearColor, Color::Black());
    EXPECT_EQ(backend.views[1].setup.clearColor, Color::Green());
    EXPECT_EQ(backend.views[2].setup.clearColor, Color::Red());
    // A landscape drawable keeps a portrait picture in the middle.
    EXPECT_EQ(backend.viewport, (Viewport{555, 0, 810, 1080}));
    // An on-screen camera's rectangle is relative to the viewport, hence x is 0 here and 555
    // above.
    EXPECT_EQ(main.PixelRect(), (Viewport{0, 0, 810, 1080}));
    // With a target texture the size comes from the texture, not from the window.
    EXPECT_EQ(booth.PixelRect(), (Viewport{0, 0, 256, 256}));
    EXPECT_EQ(backend.uiQuads, 1);
}

TEST(RenderSystem, GathersOnlyEnabledRenderersOnTheCamerasLayers) {
    World world;
    RecordingBackend backend;
    world.AddSystem<RenderSystem>(world, backend);
    // Clears the one bit that belongs to the Photo layer; a layer numbered 3, for example, would
    // lose the value 8 from the mask.
    MakeCamera(world, "Main", 0).cullingMask = int(Layers::kAll & ~(1u << Layers::NameToLayer("Photo")));
    // The objects that must be left out share this material and the visible one has its own, so
    // the checks catch both an extra draw and the wrong draw.
    auto lit = std::make_shared<Material>(Material::Shader::Lit, "lit");
    auto shown = std::make_shared<Material>(Material::Shader::Lit, "shown");
    Drawable(world, "Shown", shown, {0, 0, 0});
    Drawable(world, "Disabled", lit, {1, 0, 0}).GetComponent<MeshRenderer>()->SetEnabled(false);
    Drawable(world, "Inactive", lit, {2, 0, 0}).SetActive(false);
    Drawable(world, "Photo", lit, {3, 0, 0}).SetLayer(Layers::NameToLayer("Photo"));
    Drawable(world, "Destroyed", lit, {4, 0, 0});
    world.Destroy(*world.Find("Destroyed"));
    // A renderer without a MeshFilter has nothing to draw and must be skipped, not passed on with
    // an empty mesh.
    GameObject& noMesh = world.CreateGameObject("NoMesh");
    noMesh.AddComponent<MeshRenderer>(lit);

    world.Step(1.0f / 60);
    ASSERT_EQ(backend.views.size(), 1u);
    ASSERT_EQ(backend.views[0].opaque.size(), 1u);
    EXPECT_EQ(backend.views[0].opaque[0], shown.get());
    EXPECT_TRUE(backend.views[0].transparent.empty());
}

TEST(RenderSystem, TransparentDrawsFarToNearAndFansBeforeSprites) {
    World world;
    RecordingBackend backend;
    world.AddSystem<RenderSystem>(world, backend);
    Camera& cam = MakeCamera(world, "Main", 0);
    cam.GetTransform().SetPosition({0, 10, -10});
    // Along this view direction Near lies about 10.6 units away, Far 28.3 and Late 35.4; for Near
    // that is (10 + 5) / sqrt(2).
    cam.GetTransform().SetRotation(LookRotation(glm::normalize(Vector3(0, -1, 1)), {0, 1, 0}));
    auto near = Models::MakeFanMaterial(Color::Green(), 5);
    auto far = Models::MakeFanMaterial(Color::Red(), 5);
    auto late = Models::MakeFanMaterial(Color::White(), 5);
    // Late is the farthest and would come first by distance. The higher queue puts it last, which
    // shows that the queue is compared before the distance.
    late->renderQueue = 1;
    Drawable(world, "Late", late, {0, 0, 30});
    Drawable(world, "Near", near, {0, 0, -5});
    Drawable(world, "Far", far, {0, 0, 20});
    world.Step(1.0f / 60);
    ASSERT_EQ(backend.views.size(), 1u);
    const std::vector<const Material*> expected{far.get(), near.get(), late.get()};
    EXPECT_EQ(backend.views[0].transparent, expected);
}

TEST(RenderSystem, RendererIndexPicksTheColourGrade) {
    World world;
    RecordingBackend backend;
    auto& rs = world.AddSystem<RenderSystem>(world, backend);
    Camera& cam = MakeCamera(world, "Main", 0);
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(backend.views[0].setup.grade.saturation, 1.0f);
    cam.rendererIndex = Camera::StealthRenderer;
    world.Step(1.0f / 60);
    // Read from the settings rather than written as a number, so the look can be retuned without
    // touching this test, as long as it stays less colourful than the default.
    const ColorGrade stealth = rs.Settings().grades[1];
    EXPECT_LT(stealth.saturation, 1.0f);
    EXPECT_FLOAT_EQ(backend.views[0].setup.grade.saturation, stealth.saturation);
    // The stealth look is darker and bluer than the default one.
    EXPECT_LT(stealth.multiply.x, 1.0f);
    EXPECT_GT(stealth.multiply.z, stealth.multiply.x);
    cam.rendererIndex = 7;  // no such set-up: the default look
    // The previous frame used the stealth grade, so a saturation of 1 also shows that an unknown
    // index does not keep the last look.
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(backend.views[0].setup.grade.saturation, 1.0f);
}

TEST(RenderSystem, LiveParticlesReachTheBackend) {
    World world;
    RecordingBackend backend;
    world.AddSystem<RenderSystem>(world, backend);
    MakeCamera(world, "Main", 0);
    auto& ps = world.CreateGameObject("Sparks").AddComponent<ParticleSystem>(ParticlePresets::Sparks());
    world.Step(1.0f / 60);
    EXPECT_EQ(backend.views[0].billboards, 0);
    ps.Play();
    world.Step(1.0f / 60);
    EXPECT_EQ(backend.views[0].billboards, ps.ParticleCount());
    // The equality above would also hold with zero on both sides; this rules that out.
    EXPECT_GT(ps.ParticleCount(), 0);
}

TEST(RenderSystem, NullBackendGathersNothingAndScreenshotsFailClearly) {
    World world;
    NullRenderer null;
    auto& rs = world.AddSystem<RenderSystem>(world, null);
    MakeCamera(world, "Main", 0);
    Drawable(world, "Crate", Models::LitMaterial(), {0, 0, 0});
    // The request is placed before the step because the frame is what answers it; the result is
    // read afterwards.
    rs.RequestScreenshot("/tmp/never.png");
    world.Step(1.0f / 60);
    EXPECT_FALSE(rs.LastScreenshotWritten());
}

TEST(RenderSystem, LinesOfAFrameReachTheScreenCamerasThatSeeTheirLayerAndThenAreGone) {
    World world;
    RecordingBackend backend;
    auto& rs = world.AddSystem<RenderSystem>(world, backend);
    const int photo = Layers::NameToLayer("Photo");
    Camera& main = MakeCamera(world, "Main", 0);
    main.cullingMask = int(Layers::kAll & ~(1u << photo));
    // Depth 1 would put the booth after the main camera, but its target texture moves it to the
    // front, so views[0] is the booth below.
    Camera& booth = MakeCamera(world, "Booth", 1);
    booth.targetTexture = std::make_shared<RenderTexture>(64, 64);
    const Color cyan{0, 1, 1, 1};
    rs.DrawLine({1, 0, 1}, {-1, 0, 1}, cyan);
    // Same colour as the first line but on the Photo layer, which the main camera's mask leaves
    // out.
    rs.DrawLine({0, 0, 0}, {0, 0, 5}, cyan, photo);
    world.Step(1.0f / 60);
    ASSERT_EQ(backend.views.size(), 2u);
    EXPECT_TRUE(backend.views[0].lines.empty()) << "a picture drawn into a texture has no helper lines";
    ASSERT_EQ(backend.views[1].lines.size(), 1u) << "the line on a layer the camera does not see is left out";
    EXPECT_EQ(backend.views[1].lines[0].from, Vector3(1, 0, 1));
    EXPECT_EQ(backend.views[1].lines[0].to, Vector3(-1, 0, 1));
    EXPECT_EQ(backend.views[1].lines[0].color, cyan);
    // No DrawLine precedes this step, so a line showing up now would be left over from the frame
    // before.
    world.Step(1.0f / 60);
    ASSERT_EQ(backend.views.size(), 2u);
    EXPECT_TRUE(backend.views[1].lines.empty()) << "a line lasts one frame";
}

TEST(RenderSystem, AModelPutOnThePhotoLayerIsSeenOnlyByTheBoothCamera) {
    World world;
    RecordingBackend backend;
    world.AddSystem<RenderSystem>(world, backend);
    const int photo = Layers::NameToLayer("Photo");
    Camera& main = MakeCamera(world, "Main", 0);
    main.cullingMask = int(Layers::kAll & ~(1u << photo));
    // This booth has no target texture, so depth alone orders the views: main is 0 and booth is 1.
    Camera& booth = MakeCamera(world, "Booth", 1);
    booth.cullingMask = 1 << photo;
    GameObject* ninja = Models::Build("ninja");
    // Counted from the built model, so the test survives a change in the number of parts. A deeper
    // joint that missed the layer change would lower the booth's count and raise the main
    // camera's.
    const auto parts = ninja->GetComponentsInChildren<MeshRenderer>().size();
    // As the booth does it: the model and its direct children only; the joints below follow.
    ninja->SetLayer(photo);
    for (Transform* c : ninja->GetTransform().Children()) c->GetGameObject().SetLayer(photo);
    // Stays off the Photo layer, giving the main camera exactly one thing to draw and the booth
    // one thing to leave out.
    Models::Build("crate");
    world.Step(1.0f / 60);
    ASSERT_EQ(backend.views.size(), 2u);
    EXPECT_EQ(backend.views[0].opaque.size(), 1u);  // the crate
    EXPECT_EQ(backend.views[1].opaque.size(), parts);
}

/*
 * Turns the world's enabled cameras, renderers and particle systems into draw lists for the back
 * end. Render opens the frame and orders the cameras, and DrawCamera then culls, sorts and submits
 * the scene once for each of them. EndOfFrame adds the interface, takes a requested screenshot and
 * presents, so it has to follow Render; frameOpen_ links the two. Lines collected by DrawLine last
 * until EndOfFrame. The list members are scratch that is refilled for each camera or frame, and
 * the spans given to the back end point straight into them.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {
// The layer a renderer is culled by: its own, or when that is Default (0) the nearest
// ancestor's that is not, so putting a jointed model's root (or its first children) on a
// layer takes all its parts along.
int EffectiveLayer(const GameObject& g) {
    // The walk starts at the object itself, so its own layer wins. A hand on layer 0 under joints
    // on layer 0 and a root on layer 8 yields 8.
    for (const Transform* t = &g.GetTransform(); t; t = t->Parent()) {
        const int layer = t->GetGameObject().Layer();
        if (layer != 0) return layer;
    }
    return 0;
}
// A layer outside 0 to 31 has no bit in the mask and is therefore never culled; the range test
// also keeps the shift valid.
bool Culled(const Camera& camera, int layer) {
    return layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer));
}
}  // namespace

RenderSystem::RenderSystem(World& world, RenderBackend& backend, Window* window)
    : world_(world), backend_(backend), window_(window) {}

// Lasts only when there is no window, since Render otherwise overwrites both values each frame.
void RenderSystem::SetDrawableSize(int width, int height) {
    drawableWidth_ = std::max(0, width);
    drawableHeight_ = std::max(0, height);
}

void RenderSystem::DrawLine(const Vector3& from, const Vector3& to, const Color& color, int layer) {
    // Nothing would draw the line with the null back end, so none is stored.
    if (backend_.IsNull()) return;
    LineSegment line;
    line.from = from;
    line.to = to;
    line.color = color;
    lines_.push_back({line, layer});
}

void RenderSystem::Render() {
    if (backend_.IsNull()) return;
    if (window_) window_->DrawableSize(drawableWidth_, drawableHeight_);
    // A 1920 x 1080 drawable has aspect 1.78, above the default maximum of 0.75, so the picture
    // becomes 810 x 1080 with a bar 555 pixels wide on either side.
    viewport_ = FitViewport(drawableWidth_, drawableHeight_, settings_.minAspect, settings_.maxAspect);
    backend_.BeginFrame(drawableWidth_, drawableHeight_, viewport_);
    frameOpen_ = true;

    cameras_.clear();
    // The registry is shared by all worlds in the process, so each system has to pick out its own
    // cameras.
    for (Camera* c : RenderRegistry<Camera>::All())
        if (&c->GetWorld() == &world_ && !c->IsDestroyed() && c->IsActiveAndEnabled()) cameras_.push_back(c);
    // Insertion sort: stable (equal depths keep creation order) and, unlike std::stable_sort,
    // free of temporary buffers; there are only a few cameras.
    auto before = [](const Camera* a, const Camera* b) {
        // Texture cameras go first so that screen cameras can show this frame's texture contents.
        // A texture camera at depth 10 and screen cameras at 5 and -1 are drawn in the order 10,
        // -1, 5.
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(cameras_[j], cameras_[j - 1]); --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    for (Camera* c : cameras_) DrawCamera(*c);
}

void RenderSystem::DrawCamera(Camera& camera) {
    ViewSetup view;
    if (camera.targetTexture) {
        view.targetTexture = camera.targetTexture->Id();
        view.targetWidth = camera.targetTexture->Width();
        view.targetHeight = camera.targetTexture->Height();
        camera.SetPixelRect({0, 0, view.targetWidth, view.targetHeight});
    } else {
        // The rectangle starts at 0, 0 because it is relative to the viewport; where that sits in
        // the drawable was given to BeginFrame.
        camera.SetPixelRect({0, 0, viewport_.width, viewport_.height});
    }
    const Transform& ct = camera.GetTransform();
    const Vector3 eye = ct.Position();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix(camera.Aspect());
    view.cameraPosition = eye;
    view.cameraRight = ct.Right();
    view.cameraUp = ct.Up();
    view.clearColor = camera.backgroundColor;
    view.clearColorBuffer = camera.clearColor;
    view.lightDirection = settings_.lightDirection;
    view.lightColor = settings_.lightColor;
    view.ambientColor = settings_.ambientColor;
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // With no grades at all, the neutral grade of ViewSetup stays.
    const std::size_t grade =
        camera.rendererIndex >= 0 && std::size_t(camera.rendererIndex) < settings_.grades.size()
            ? std::size_t(camera.rendererIndex)
            : 0;
    if (!settings_.grades.empty()) view.grade = settings_.grades[grade];
    // Unscaled time keeps blinking lights going when game time is slowed or paused.
    view.time = float(world_.GetTime().unscaledTime);

    opaque_.clear();
    transparent_.clear();
    for (Renderer* r : RenderRegistry<Renderer>::All()) {
        if (&r->GetWorld() != &world_ || r->IsDestroyed() || !r->IsActiveAndEnabled()) continue;
        if (Culled(camera, EffectiveLayer(r->GetGameObject()))) continue;
        // Runs once for each camera that sees the renderer, so possibly several times a frame.
        r->PrepareDraw();
        const Mesh* mesh = r->DrawMesh();
        const auto& mats = r->SharedMaterials();
        if (!mesh || mats.empty() || mesh->VertexCount() == 0) continue;
        const Matrix4 model = r->DrawMatrix();
        const Vector3 centre = Vector3(model * Vector4(mesh->GetBounds().Center(), 1.0f));
        // Squared distance orders objects just as the true distance does and saves a square root.
        // It is measured to the centre of the bounds, so all sub-meshes of a mesh share it.
        const float dist = SqrMagnitude(centre - eye);
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            // When there are fewer materials than sub-meshes the last one is reused: with two
            // materials, three sub-meshes get 0, 1 and 1. An empty slot skips its sub-mesh.
            const Material* m = mats[std::size_t(std::min(s, int(mats.size()) - 1))].get();
            if (!m) continue;
            DrawCall call{mesh, s, m, model, dist};
            if (m->IsTransparent()) {
                // Within one queue, each step of sortingOrder brings the key 0.001 closer, so it
                // settles near ties. Squared distance 4.002 with order 5 gives 3.997 and is drawn
                // after 4.000 with order 0; larger gaps in distance still win.
                call.sortKey = dist - float(m->renderQueue * 1000 + r->sortingOrder) * 1e-3f;
                transparent_.push_back(call);
            } else {
                opaque_.push_back(call);
            }
        }
    }
    // Opaque: group by material then mesh so state changes stay few.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawCall& a, const DrawCall& b) {
        // The order itself means nothing; it just has to put equal shaders, materials and meshes
        // next to each other.
        if (a.material->GetShader() != b.material->GetShader())
            return a.material->GetShader() < b.material->GetShader();
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    // Transparent: far to near; lower queue first.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawCall& a, const DrawCall& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        return a.sortKey > b.sortKey;
    });

    billboards_.clear();
    ranges_.clear();
    for (ParticleSystem* p : RenderRegistry<ParticleSystem>::All()) {
        if (&p->GetWorld() != &world_ || p->IsDestroyed() || !p->IsActiveAndEnabled() ||
            p->ParticleCount() == 0)
            continue;
        if (Culled(camera, EffectiveLayer(p->GetGameObject()))) continue;
        // Stores an offset instead of a pointer, because billboards_ may move in memory while
        // later systems append to it.
        const std::size_t first = billboards_.size();
        p->AppendBillboards(billboards_);
        ranges_.push_back({first, billboards_.size() - first, p->Settings().texture, p->Settings().blend});
    }
    batches_.clear();
    // The spans are made once billboards_ has stopped growing, and it must stay unchanged until
    // DrawView returns.
    for (const BatchRange& r : ranges_)
        batches_.push_back(
            {std::span<const Billboard>(billboards_.data() + r.first, r.count), r.texture, r.blend});

    // Helper lines belong to the picture on screen, not to pictures drawn into textures.
    cameraLines_.clear();
    if (!camera.targetTexture)
        for (const LayeredLine& l : lines_)
            if (!Culled(camera, l.layer)) cameraLines_.push_back(l.line);

    backend_.DrawView(view, opaque_, transparent_, batches_, cameraLines_);
}

void RenderSystem::EndOfFrame() {
    // Comes before the early returns so that lines never carry over into the next frame.
    lines_.clear();
    if (backend_.IsNull()) {
        if (!screenshotPath_.empty()) {
            Log::Warning("RenderSystem: no picture to save as '" + screenshotPath_ + "' without a window");
            screenshotPath_.clear();
            screenshotOk_ = false;
        }
        return;
    }
    // Without a Render since the last present there is nothing to finish; a pending screenshot
    // request then waits for the next frame.
    if (!frameOpen_) return;
    if (ui_) backend_.DrawUi(*ui_);
    // Taken after the interface is drawn, so it is in the picture, and before EndFrame presents
    // the frame. The path is cleared even on failure, so each request gets one attempt.
    if (!screenshotPath_.empty()) {
        screenshotOk_ = Screenshot::Capture(backend_, screenshotPath_);
        if (screenshotOk_) Log::Info("RenderSystem: screenshot written to " + screenshotPath_);
        screenshotPath_.clear();
    }
    backend_.EndFrame();
    frameOpen_ = false;
}

}  // namespace vantora

#include "game/skins/SkinPortraits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/PlayerVisualsReferencer.h"
#include "game/skins/SkinUnlocker.h"

namespace vantora::game {

namespace {

constexpr Color kBackdrop{0.32f, 0.42f, 0.58f, 1};  // the preview stages' blue
constexpr Color kRim{0.98f, 0.8f, 0.25f, 1};        // the interface's gold
constexpr float kFieldOfView = 30;                  // degrees, vertical (and across: the picture is square)
constexpr float kMaskDistance = 0.2f;               // metres in front of the camera
constexpr float kRimWidth = 0.07f;                  // of the circle's radius

// In front of the camera: a ring of transparent pixels round the circle the portrait keeps, and a
// thin gold rim inside it. An opaque mesh writes its alpha, so what it covers stays see-through.
std::shared_ptr<Mesh> MaskMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        const float r = kMaskDistance * std::tan(kFieldOfView * 0.5f * kDeg2Rad);
        const Color clear{kRim.r, kRim.g, kRim.b, 0};  // the rim's colour, so soft edges stay gold
        MeshBuilder b;
        constexpr int kSegments = 96;
        const Vector3 behind{0, 0, 1};
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
            const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSegments;
            const Vector3 d0{std::cos(a0), std::sin(a0), 0}, d1{std::cos(a1), std::sin(a1), 0};
            const float rim = r * (1 - kRimWidth), outer = r * 3;
            b.Quad(d0 * rim, d1 * rim, d1 * r, d0 * r, kRim, behind);
            b.Quad(d0 * r, d1 * r, d1 * outer, d0 * outer, clear, behind);
        }
        return b.Build("PortraitMask");
    }();
    return mesh;
}

std::shared_ptr<Material> MaskMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Material::Shader::Unlit, "Portrait Mask");
        mat->SetColor("_Tint", Color::White());
        return mat;
    }();
    return m;
}

}  // namespace

bool SkinPortraits::CanDraw(World& world) {
    RenderSystem* render = world.GetSystem<RenderSystem>();
    return render && !render->Backend().IsNull();
}

SkinPortraits& SkinPortraits::Of(World& world) {
    if (auto* studio = world.FindObjectOfType<SkinPortraits>(true)) return *studio;
    GameObject& root = world.CreateGameObject("SkinPortraits");
    world.DontDestroyOnLoad(root);
    return root.AddComponent<SkinPortraits>();
}

SkinPortraits::Sitting* SkinPortraits::Find(const std::string& guid) {
    for (auto& s : sittings_)
        if (s->guid == guid) return s.get();
    return nullptr;
}

const SkinPortraits::Sitting* SkinPortraits::Find(const std::string& guid) const {
    for (const auto& s : sittings_)
        if (s->guid == guid) return s.get();
    return nullptr;
}

std::optional<Sprite> SkinPortraits::Portrait(const PlayerSkinObject& skin) const {
    const Sitting* s = Find(SkinUnlocker::GuidOf(skin));
    if (!s || !s->drawn) return std::nullopt;
    return SpriteOf(*s);
}

Sprite SkinPortraits::SpriteOf(const Sitting& sitting) {
    Sprite sprite;
    sprite.texture = sitting.picture->Id();
    sprite.size = {static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)};
    return sprite;
}

void SkinPortraits::Put(Image& image, const Sprite& sprite) {
    image.spriteAddress = {};
    image.sprite = sprite;
    image.color = Color::White();
    if (Transform* icon = image.GetTransform().Find("Icon")) icon->GetGameObject().SetActive(false);
}

void SkinPortraits::Show(Image& image, const PlayerSkinObject& skin) {
    if (!CanDraw(GetWorld())) return;
    const std::string guid = SkinUnlocker::GuidOf(skin);
    // An image that waited for another skin's portrait now shows this skin.
    for (auto& s : sittings_)
        std::erase_if(s->waiting, [&](const Handle<Image>& h) { return h.Get() == &image || !h.Get(); });
    if (auto drawn = Portrait(skin)) {
        Put(image, *drawn);
        return;
    }
    if (Sitting* s = Find(guid)) {
        s->waiting.emplace_back(image);
        return;
    }
    if (skin.model.Empty()) {
        Log::Error("SkinPortraits: skin '" + guid + "' field 'model' is empty: no portrait");
        return;
    }
    auto sitting = std::make_unique<Sitting>();
    sitting->guid = guid;
    sitting->picture = std::make_shared<RenderTexture>(kPictureSize, kPictureSize);
    sitting->waiting.emplace_back(image);
    sittings_.push_back(std::move(sitting));
    StartRoutine(Draw(guid, skin.model.address, static_cast<int>(sittings_.size()) - 1));
}

Routine SkinPortraits::Draw(std::string guid, std::string model, int slot) {
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) co_return;
    // Each sitting has a studio of its own, far from the level and from the other studios.
    World& world = GetWorld();
    GameObject& studio = world.CreateGameObject("Studio" + std::to_string(slot), &GetTransform());
    studio.GetTransform().SetPosition({-700.0f - 12.0f * static_cast<float>(slot), 0, -700});
    Handle<GameObject> studioHandle(studio);
    GameObject& stand = world.CreateGameObject("ModelParent", &studio.GetTransform());
    // Three-quarter view, turned to the scene's light (it falls from behind the level's +Z side):
    // the camera stands on the -Z side, the model faces it and a little to its left.
    stand.GetTransform().SetEulerAngles({0, 205, 0});

    auto request = assets->Instantiate(model, &stand.GetTransform(), this);
    co_await request.Wait();
    GameObject* figure = request.Succeeded() ? request.Result().Get() : nullptr;
    if (!figure) {
        Log::Error("SkinPortraits: skin '" + guid + "' field 'model': " + request.Error());
        if (GameObject* s = studioHandle.Get()) world.Destroy(*s);
        co_return;
    }
    Handle<GameObject> figureHandle(*figure);
    PhotoBooth::ToPhotoLayer(*figure);
    PhotoBooth::StopAiming(*figure);
    auto* visuals = figure->GetComponentInChildren<PlayerVisualsReferencer>(true);
    Animator* animator = visuals ? visuals->myAnimator.Get() : nullptr;
    if (!animator) animator = figure->GetComponentInChildren<Animator>(true);
    if (animator) animator->SetBool(PhotoBooth::s_menu, true);
    // Two frames for the animator to take the menu pose.
    co_await Wait::NextFrame();
    co_await Wait::NextFrame();
    figure = figureHandle.Get();
    GameObject* place = studioHandle.Get();
    Vector3 low, high;
    if (!figure || !place || !PhotoBooth::ModelBounds(*figure, low, high)) {
        if (place) world.Destroy(*place);
        co_return;
    }

    // Head and shoulders: the circle spans the top 42 % of the figure, just above its head.
    const float height = high.y - low.y;
    const float diameter = height * 0.42f;
    const Vector3 centre{(low.x + high.x) * 0.5f, high.y + height * 0.02f - diameter * 0.5f,
                         (low.z + high.z) * 0.5f};
    const float distance = diameter * 0.5f / std::tan(kFieldOfView * 0.5f * kDeg2Rad);
    const Vector3 front = centre - Vector3{0, 0, (high.z - low.z) * 0.5f};
    GameObject& eye = world.CreateGameObject("PortraitCamera", &place->GetTransform());
    eye.GetTransform().SetPosition(front - Vector3{0, 0, distance});
    eye.GetTransform().LookAt(front);
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.nearClipPlane = kMaskDistance * 0.5f;
    camera.farClipPlane = distance + height * 2;
    camera.backgroundColor = kBackdrop;
    camera.cullingMask = 1 << PhotoBooth::PhotoLayer();
    Sitting* sitting = Find(guid);
    if (!sitting) co_return;
    camera.targetTexture = sitting->picture;
    GameObject& mask = world.CreateGameObject("Mask", &eye.GetTransform());
    mask.GetTransform().SetLocalPosition({0, 0, kMaskDistance});
    mask.AddComponent<MeshFilter>(MaskMesh());
    mask.AddComponent<MeshRenderer>().SetSharedMaterials({MaskMaterial()});
    mask.SetLayer(PhotoBooth::PhotoLayer());

    // Drawn in this frame's drawing step; the picture keeps it once the studio is gone.
    co_await Wait::EndOfFrame();
    if (GameObject* f = figureHandle.Get()) AssetSystem::Release(*f);
    if (GameObject* s = studioHandle.Get()) world.Destroy(*s);
    sitting = Find(guid);
    if (!sitting) co_return;
    sitting->drawn = true;
    const Sprite sprite = SpriteOf(*sitting);
    for (const Handle<Image>& h : std::exchange(sitting->waiting, {}))
        if (Image* image = h.Get()) Put(*image, sprite);
}

}  // namespace vantora::game

#include "game/flow/LevelBuilder.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/LevelData.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/mechanisms/Exit.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRig.h"

namespace vantora::game {
namespace {

using Kind = LevelGeometry::CellKind;

// Floor tiles alternate between two stone shades so movement reads at a glance.
constexpr Color kFloorA{0.36f, 0.38f, 0.42f, 1};
constexpr Color kFloorB{0.33f, 0.35f, 0.39f, 1};
constexpr Color kWallTop{0.55f, 0.52f, 0.48f, 1};
constexpr Color kWallSide{0.30f, 0.27f, 0.25f, 1};

// A level's colours; each world sets its own through the map's colour properties.
struct Palette {
    Color floorA = kFloorA, floorB = kFloorB, wallTop = kWallTop, wallSide = kWallSide;
};

struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;

    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& n,
              Color col) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vector3& v : {a, b, c, d}) {
            vertices.push_back(v);
            normals.push_back(n);
            colors.push_back(col);
        }
        // Clockwise seen from the side the normal points to (left-handed world).
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    std::shared_ptr<Mesh> ToMesh(const char* name) const {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(vertices);
        m->SetNormals(normals);
        m->SetColors(colors);
        m->SetTriangles(indices);
        m->RecalculateBounds();
        return m;
    }
};

void AddBox(MeshData& mesh, const Vector3& c, const Vector3& h, const Palette& palette) {
    const float x0 = c.x - h.x, x1 = c.x + h.x, y0 = c.y - h.y, y1 = c.y + h.y, z0 = c.z - h.z,
                z1 = c.z + h.z;
    mesh.Quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0}, palette.wallTop);
    mesh.Quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1}, palette.wallSide);
    mesh.Quad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {0, 0, 1}, palette.wallSide);
    mesh.Quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {-1, 0, 0}, palette.wallSide);
    mesh.Quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0}, palette.wallSide);
}

GameObject& MeshObject(World& world, const char* name, Transform& parent, std::shared_ptr<Mesh> mesh) {
    GameObject& g = world.CreateGameObject(name, &parent);
    g.SetStatic(true);
    g.AddComponent<MeshFilter>(std::move(mesh));
    g.AddComponent<MeshRenderer>(Models::LitMaterial());
    return g;
}

float PropertyFloat(const LevelData& level, const char* name, float fallback) {
    const Json* p = level.Property(name);
    return p && p->is_number() ? p->get<float>() : fallback;
}

bool PropertyBool(const LevelData& level, const char* name, bool fallback) {
    const Json* p = level.Property(name);
    return p && p->is_boolean() ? p->get<bool>() : fallback;
}

// A Tiled colour property ("#AARRGGBB" or "#RRGGBB"); a malformed one is reported and ignored.
Color PropertyColor(const LevelData& level, const char* name, Color fallback) {
    const Json* p = level.Property(name);
    if (!p) return fallback;
    const std::string text = p->is_string() ? p->get<std::string>() : std::string();
    const bool wellFormed = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!wellFormed) {
        Log::Warning("Level '" + level.Address() + "': map property '" + name +
                     "' is not a colour (#AARRGGBB); the default is used");
        return fallback;
    }
    const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
    const auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xFFu) / 255.0f; };
    return {channel(16), channel(8), channel(0), text.size() == 9 ? channel(24) : 1.0f};
}

Palette LevelPalette(const LevelData& level) {
    Palette p;
    p.floorA = PropertyColor(level, "floorColor", kFloorA);
    // Without its own second shade, the floor's checker is the first one slightly darkened.
    const Color darker{p.floorA.r * 0.92f, p.floorA.g * 0.92f, p.floorA.b * 0.92f, p.floorA.a};
    p.floorB = PropertyColor(level, "floorColorB", level.Property("floorColor") ? darker : kFloorB);
    p.wallTop = PropertyColor(level, "wallColor", kWallTop);
    p.wallSide = PropertyColor(level, "wallSideColor",
                               p.wallTop == kWallTop
                                   ? kWallSide
                                   : Color{p.wallTop.r * 0.55f, p.wallTop.g * 0.55f, p.wallTop.b * 0.55f, 1});
    return p;
}

constexpr Color kExitGlow{0.25f, 0.85f, 0.55f, 1};

// The exit: a trigger on the "Exit" layer the ninja walks into, drawn as a glowing pad.
void MakeExit(GameObject& exit) {
    exit.SetLayer(Layers::NameToLayer("Exit"));
    if (!exit.GetComponent<Collider>()) {
        auto& box = exit.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.SetSize({0.9f, 2, 0.9f});
    }
    if (!exit.GetComponentInChildren<MeshRenderer>(true)) {
        MeshData pad;
        const float h = 0.45f;
        pad.Quad({-h, 0.02f, -h}, {-h, 0.02f, h}, {h, 0.02f, h}, {h, 0.02f, -h}, {0, 1, 0}, kExitGlow);
        MeshObject(exit.GetWorld(), "Pad", exit.GetTransform(), pad.ToMesh("ExitPad"));
    }
    if (!exit.GetComponent<Exit>()) {
        Exit& pad = exit.AddComponent<Exit>();
        AudioSource* sound = exit.GetComponent<AudioSource>();
        if (!sound) {
            sound = &exit.AddComponent<AudioSource>();
            sound->SetClip(
                SoundLibrary::Of(exit.GetWorld()).Clip("sounds/exit_teleport", "Exit", "teleportSound"));
            // Heard as a sound effect: the player's sound-effects switch mutes it.
            if (GameManager* gm = GameContext::Of(exit.GetWorld()).gameManager; gm && gm->audioMixer)
                sound->SetOutputAudioMixerGroup(gm->audioMixer->FindGroup("SFX"));
        }
        pad.teleportSound.Reset(sound);
    }
}

}  // namespace

void LevelBuilder::Build(LevelData& level) {
    const LevelGeometry& geo = level.Geometry();
    World& world = level.GetWorld();
    Transform& root = level.GetTransform();
    if (geo.width <= 0 || geo.height <= 0) {
        Log::Warning("Level '" + level.Address() + "' has no floor or walls to build");
        return;
    }
    const float s = geo.cellSize;
    const Palette palette = LevelPalette(level);

    // Floor: one quad per floor cell; also the walkable slabs for the navigation mesh.
    MeshData floor;
    std::vector<WallBox> navBoxes;
    for (int row = 0; row < geo.height; ++row) {
        int runStart = -1;
        for (int col = 0; col <= geo.width; ++col) {
            const bool walk = col < geo.width && geo.Kind(col, row) != Kind::Empty;
            if (walk) {
                const Vector3 c = geo.CellCenter(col, row);
                const float hs = s * 0.5f;
                floor.Quad({c.x - hs, 0, c.z - hs}, {c.x - hs, 0, c.z + hs}, {c.x + hs, 0, c.z + hs},
                           {c.x + hs, 0, c.z - hs}, {0, 1, 0},
                           ((col + row) % 2) ? palette.floorA : palette.floorB);
                if (runStart < 0) runStart = col;
            } else if (runStart >= 0) {
                // A row's run of floor cells becomes one thin slab under the floor.
                const Vector3 a = geo.CellCenter(runStart, row), b = geo.CellCenter(col - 1, row);
                WallBox slab;
                slab.center = {(a.x + b.x) * 0.5f, -0.05f, a.z};
                slab.halfExtents = {(b.x - a.x) * 0.5f + s * 0.5f, 0.05f, s * 0.5f};
                navBoxes.push_back(slab);
                runStart = -1;
            }
        }
    }
    MeshObject(world, "Floor", root, floor.ToMesh("LevelFloor"));

    MeshData walls;
    std::vector<WallBox> wallBoxes;
    wallBoxes.reserve(geo.walls.size());
    for (const auto& w : geo.walls) {
        AddBox(walls, w.center, w.halfExtents, palette);
        WallBox b;
        b.center = w.center;
        b.halfExtents = w.halfExtents;
        wallBoxes.push_back(b);
    }
    GameObject& wallObject = MeshObject(world, "Walls", root, walls.ToMesh("LevelWalls"));
    wallObject.SetLayer(Layers::NameToLayer("Obstacle"));
    PhysicsSystem::Get(world);
    // Shots of one volley or fan leave the muzzle overlapping; they must not end one another.
    static const int bulletLayer = Layers::NameToLayer("Bullet");
    Physics::IgnoreLayerCollision(bulletLayer, bulletLayer, true);
    // A fallen body lies where it fell without barring the ninja's way (a guard cut down in a
    // one-tile doorway would otherwise close it).
    static const int playerLayer = Layers::NameToLayer("Player"),
                     bodyLayer = Layers::NameToLayer("Ignore Player");
    Physics::IgnoreLayerCollision(playerLayer, bodyLayer, true);
    wallObject.AddComponent<StaticWallsCollider>().SetBoxes(wallBoxes);

    navBoxes.insert(navBoxes.end(), wallBoxes.begin(), wallBoxes.end());
    NavMeshBuildSettings nav;
    nav.agentRadius = PropertyFloat(level, "agentRadius", 0.3f);
    nav.agentHeight = PropertyFloat(level, "agentHeight", 1.8f);
    nav.cellSize = PropertyFloat(level, "navCellSize", 0.1f);
    NavigationSystem& navigation = NavigationSystem::Get(world);
    if (!navigation.BuildNavMesh(navBoxes, nav))
        Log::Warning("Level '" + level.Address() + "': no navigation mesh");

    // The floor as a solid for bodies that fall (ragdolls, dropped coins); not an obstacle to sight.
    GameObject& floorSolid = world.CreateGameObject("FloorSolid", &root);
    floorSolid.SetStatic(true);
    std::vector<WallBox> floorBoxes(navBoxes.begin(),
                                    navBoxes.end() - static_cast<std::ptrdiff_t>(wallBoxes.size()));
    floorSolid.AddComponent<StaticWallsCollider>().SetBoxes(std::move(floorBoxes));

    // A level that brings no camera gets one looking down over the whole map.
    if (!world.FindObjectOfType<Camera>()) {
        GameObject& cam = world.CreateGameObject("Main Camera", &root);
        auto& camera = cam.AddComponent<Camera>();
        camera.fieldOfView = 50;
        const float w = geo.width * s, d = geo.height * s;
        const float reach = std::max(w * 1.6f, d) * 0.5f / std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
        cam.GetTransform().SetPosition({w * 0.5f, reach * 0.95f, -d * 0.5f - reach * 0.3f});
        cam.GetTransform().SetRotation(QuaternionFromEuler({72, 0, 0}));
    }
}

namespace {
// The ninja from its template, standing at the start (its body's centre half its height up).
void SpawnNinja(World& world, const PlayerRigOptions& options) {
    AssetSystem* assets = AssetSystem::Instance();
    GameObject* ninja =
        assets ? assets->Database().Instantiate("templates/player/ninja", nullptr, world) : nullptr;
    if (!ninja) {
        // Without the catalogue's template (a tool or test world), the same ninja built in code.
        PlayerRig::SpawnPlayer(world, options);
        return;
    }
    const auto* capsule = ninja->GetComponent<CapsuleCollider>();
    const float halfHeight = capsule ? capsule->height * 0.5f : 0.9f;
    ninja->GetTransform().SetPositionAndRotation(options.position + Vector3{0, halfHeight, 0},
                                                 QuaternionFromYaw(options.yaw));
    if (auto* player = ninja->GetComponent<PlayerController>()) {
        player->stealthWhenStanding = options.stealthWhenStanding;
        if (player->defaultSkin.Empty()) player->defaultSkin.address = options.defaultSkin;
    }
}
}  // namespace

void LevelBuilder::Populate(LevelData& level) {
    World& world = level.GetWorld();
    Transform& root = level.GetTransform();
    if (GameObject* exit = world.Find("Exit")) MakeExit(*exit);

    // The level's director, unless the map places its own.
    if (!world.FindObjectOfType<LevelController>(true)) {
        if (AssetSystem* assets = AssetSystem::Instance()) {
            assets->Database().Instantiate("templates/level/controller", &root, world);
        }
    }

    // The ninja with its camera rig and pools at the start position.
    GameObject* start = world.Find("PlayerStart");
    if (start && !PlayerController::Of(world)) {
        PlayerRigOptions options;
        options.position = start->GetTransform().Position();
        options.position.y = 0;
        options.yaw = start->GetTransform().Yaw();
        options.stealthWhenStanding = PropertyBool(level, "stealth", true);
        options.defaultSkin = "content/skin-ninja";
        // High and steep enough that a portrait screen shows a level's whole width (12-14 m).
        options.cameraOffset = {0, PropertyFloat(level, "cameraHeight", 21),
                                -PropertyFloat(level, "cameraBack", 8)};
        options.cameraFieldOfView = PropertyFloat(level, "cameraFieldOfView", 50);
        PlayerRig::SpawnPoolsAndEffects(world,
                                        ObjectTemplate::FromAddress("templates/fx/bullet", "BulletPool"),
                                        ObjectTemplate::FromAddress("templates/fx/coin", "CoinPool"));
        PlayerRig::SpawnCameraRig(world, options);
        SpawnNinja(world, options);
    }
}

void LevelBuilder::BuildEveryLoadedLevel() {
    static bool subscribed = false;
    if (subscribed) return;
    subscribed = true;
    LevelData::OnLevelLoaded().Subscribe([](LevelData& level) {
        Populate(level);
        Build(level);
    });
}

}  // namespace vantora::game

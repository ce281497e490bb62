/*
 * Turns a model name into a tree of game objects whose meshes are put together from boxes,
 * cylinders, cones, spheres and stars. Build checks the name, makes the root and then takes one of
 * two paths: a character gets a joint tree from kRig with a mesh per body part, while a prop gets
 * its mesh on the root, with special materials for a few names. Both fetch meshes through GetMesh,
 * which makes each one on first request and keeps it in a cache, so copies of a model share
 * geometry.
 */
#include "engine/render/Models.h"

#include <array>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora::Models {

namespace {

// A plain list for Names(); Build does not consult it. A new model needs an entry here and also a
// branch in LookFor or PropMesh, and the array size has to grow with it. The two halves of the
// camera, "security_camera/Base" and "security_camera/Head", are left out although GetMesh accepts
// them.
constexpr std::array<std::string_view, 48> kAllNames = {
    "ninja", "guard_pistol", "guard_burst", "guard_brute", "boss", "wall", "floor", "table", "crate", "plant",
    "barrel", "coin", "key", "door", "laser_emitter", "laser_beam", "security_camera", "bell", "sword",
    "heavy_blade", "pistol", "rifle", "shotgun", "shuriken", "button_base", "button_cap", "cable", "bulb",
    // The foundry's and the mansion's bosses, props and shots.
    "boss_foreman", "boss_magnate", "oil_drum", "cargo_crate", "vase", "bookshelf", "rivet", "gold_shot",
    // The ranged weapons offered in contracts, and the projectiles some of them fire.
    "throwing_knife", "laser_pistol", "crossbow", "bolt", "grenade_launcher", "grenade", "uzi", "light_mg",
    "silenced_smg", "revolver", "sniper", "laser_bolt"};

constexpr std::array<std::string_view, 11> kJoints = {"Hips",       "Spine",      "Head",       "ArmUpper.L",
                                                      "ArmLower.L", "ArmUpper.R", "ArmLower.R", "LegUpper.L",
                                                      "LegLower.L", "LegUpper.R", "LegLower.R"};

// Scales brightness: k above 1 lightens and below 1 darkens, with alpha kept. Channels are capped
// at 1 one by one, so a bright colour can also shift in hue: kGold times 1.15 gives {1, 0.92,
// 0.23}, its red already being at the limit.
Color Shade(const Color& c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// How a character looks: colours by body region and a few shape switches.
struct Look {
    // LookFor fills these by position, so their order must match its braces.
    Color body, accent, skin, head, legs, boots;
    float scale = 1.0f;
    float bulk = 1.0f;  // torso and limb thickness
    enum class Headwear { Hood, Cap, Helmet, Bald, Crown } headwear = Headwear::Cap;
    bool shoulderPads = false;
};

// Returns true and overwrites the whole of `look` for a character name; for other names it returns
// false and leaves `look` as it was. Assigning a full Look resets scale, bulk, headwear and pads
// to their defaults, so a branch needs to set only what differs. Build uses the result to tell
// characters from props.
bool LookFor(std::string_view model, Look& look) {
    const Color skin{0.93f, 0.74f, 0.58f, 1};
    if (model == "ninja") {
        look = {{0.14f, 0.14f, 0.18f, 1}, {0.86f, 0.12f, 0.12f, 1}, skin,
                {0.12f, 0.12f, 0.15f, 1}, {0.11f, 0.11f, 0.14f, 1}, {0.08f, 0.08f, 0.1f, 1}};
        look.headwear = Look::Headwear::Hood;
    } else if (model == "guard_pistol") {
        look = {{0.2f, 0.36f, 0.72f, 1},  {0.1f, 0.1f, 0.12f, 1}, skin, skin,
                {0.14f, 0.18f, 0.32f, 1}, {0.1f, 0.1f, 0.1f, 1}};
    } else if (model == "guard_burst") {
        look = {{0.36f, 0.47f, 0.2f, 1}, {0.2f, 0.17f, 0.1f, 1},  skin, skin,
                {0.25f, 0.3f, 0.15f, 1}, {0.15f, 0.12f, 0.08f, 1}};
        look.headwear = Look::Headwear::Helmet;
    } else if (model == "guard_brute") {
        look = {{0.6f, 0.17f, 0.13f, 1}, {0.15f, 0.1f, 0.08f, 1}, skin, skin,
                {0.3f, 0.12f, 0.1f, 1},  {0.12f, 0.08f, 0.06f, 1}};
        look.headwear = Look::Headwear::Bald;
        look.scale = 1.3f;
        look.bulk = 1.35f;
    } else if (model == "boss") {
        look = {{0.2f, 0.12f, 0.3f, 1},   {0.95f, 0.75f, 0.2f, 1}, skin, skin,
                {0.12f, 0.08f, 0.18f, 1}, {0.08f, 0.06f, 0.1f, 1}};
        look.headwear = Look::Headwear::Crown;
        look.scale = 1.55f;
        look.bulk = 1.3f;
        look.shoulderPads = true;
    } else if (model == "boss_foreman") {
        look = {{0.9f, 0.45f, 0.1f, 1},  {0.95f, 0.85f, 0.15f, 1}, skin, skin,
                {0.2f, 0.25f, 0.35f, 1}, {0.15f, 0.1f, 0.05f, 1}};
        look.headwear = Look::Headwear::Helmet;
        look.scale = 1.5f;
        look.bulk = 1.45f;
        look.shoulderPads = true;
    } else if (model == "boss_magnate") {
        look = {{0.92f, 0.9f, 0.86f, 1}, {0.75f, 0.1f, 0.15f, 1}, skin,
                {0.3f, 0.2f, 0.12f, 1},  {0.85f, 0.83f, 0.8f, 1}, {0.1f, 0.08f, 0.08f, 1}};
        look.headwear = Look::Headwear::Cap;
        look.scale = 1.5f;
        look.bulk = 1.2f;
    } else {
        return false;
    }
    return true;
}

// The mesh of one character part, built from its look.
void CharacterPart(const Look& L, std::string_view part, MeshBuilder& b) {
    // Bulk widens the torso and limbs in x and z but not in height, and the joint offsets in kRig
    // ignore it. At bulk 1 the torso ends at x = 0.22 and the arm starts at 0.29 - 0.065 = 0.225;
    // at 1.45 these become 0.319 and 0.196, so the arms sink into the torso.
    const float k = L.bulk;
    // Coordinates are relative to the part's joint, with +z as the front. Arms and legs hang below
    // their joint, so turning it swings the limb from the shoulder, elbow, hip or knee. A name
    // that matches no branch adds nothing, which GetMesh reports as no mesh.
    if (part == "Hips") {
        b.Box({0, 0, 0}, {0.36f * k, 0.2f, 0.22f * k}, L.legs);
        b.Box({0, 0.07f, 0}, {0.38f * k, 0.07f, 0.24f * k}, L.accent);
    } else if (part == "Spine") {
        b.Box({0, 0.26f, 0}, {0.44f * k, 0.5f, 0.26f * k}, L.body, Shade(L.body, 1.25f));
        b.Box({0, 0.3f, 0.13f * k}, {0.2f * k, 0.2f, 0.02f},
              Shade(L.body, 0.8f));  // chest plate marks the front
        if (L.shoulderPads) {
            b.Box({-0.3f * k, 0.5f, 0}, {0.2f, 0.1f, 0.3f}, L.accent);
            b.Box({0.3f * k, 0.5f, 0}, {0.2f, 0.1f, 0.3f}, L.accent);
        }
    } else if (part == "Head") {
        b.Box({0, 0.16f, 0}, {0.3f, 0.3f, 0.3f}, L.head);
        b.Box({0, 0.15f, 0.165f}, {0.05f, 0.07f, 0.05f}, Shade(L.skin, 0.9f));  // nose: which way it faces
        switch (L.headwear) {
            case Look::Headwear::Hood:
                b.Box({0, 0.18f, 0.152f}, {0.26f, 0.08f, 0.02f}, L.skin);  // eye slit
                b.Box({0, 0.25f, 0}, {0.32f, 0.05f, 0.32f}, L.accent);     // headband
                b.Box({0.04f, 0.25f, -0.24f}, {0.06f, 0.04f, 0.2f}, L.accent);
                break;
            case Look::Headwear::Cap:
                b.Box({0, 0.33f, 0}, {0.32f, 0.08f, 0.32f}, Shade(L.body, 0.8f));
                b.Box({0, 0.3f, 0.22f}, {0.3f, 0.03f, 0.16f}, Shade(L.body, 0.6f));  // visor, forward
                break;
            case Look::Headwear::Helmet:
                b.Box({0, 0.32f, 0}, {0.36f, 0.12f, 0.36f}, Shade(L.body, 0.75f), Shade(L.body, 0.9f));
                b.Box({0, 0.27f, 0.19f}, {0.34f, 0.04f, 0.06f}, Shade(L.body, 0.5f));
                break;
            case Look::Headwear::Bald:
                b.Box({0, 0.18f, 0.152f}, {0.22f, 0.04f, 0.02f}, {0.1f, 0.08f, 0.06f, 1});  // brow
                break;
            case Look::Headwear::Crown:
                b.Box({0, 0.34f, 0}, {0.34f, 0.08f, 0.34f}, L.accent);
                b.Cone({-0.12f, 0.36f, 0}, {-0.22f, 0.6f, 0}, 0.05f, 5, L.accent);
                b.Cone({0.12f, 0.36f, 0}, {0.22f, 0.6f, 0}, 0.05f, 5, L.accent);
                break;
        }
    } else if (part == "ArmUpper.L" || part == "ArmUpper.R") {
        b.Box({0, -0.15f, 0}, {0.13f * k, 0.32f, 0.13f * k}, L.body, Shade(L.body, 1.2f));
    } else if (part == "ArmLower.L" || part == "ArmLower.R") {
        b.Box({0, -0.13f, 0}, {0.12f * k, 0.26f, 0.12f * k}, Shade(L.body, 0.9f));
        // The hand is part of the forearm mesh, centred on where kRig puts the Hand joint. A
        // hooded character gets its leg colour here in place of bare skin.
        b.Box({0, -0.3f, 0}, {0.13f * k, 0.1f, 0.13f * k},
              L.headwear == Look::Headwear::Hood ? L.legs : L.skin);
    } else if (part == "LegUpper.L" || part == "LegUpper.R") {
        b.Box({0, -0.2f, 0}, {0.16f * k, 0.42f, 0.16f * k}, L.legs);
    } else if (part == "LegLower.L" || part == "LegLower.R") {
        b.Box({0, -0.19f, 0}, {0.14f * k, 0.38f, 0.14f * k}, Shade(L.legs, 0.9f));
        // The sole ends up just above the floor: 0.92 - 0.06 - 0.42 puts the knee at 0.44, and the
        // boot reaches 0.43 below it, which leaves 0.01 before scaling.
        b.Box({0, -0.38f, 0.04f}, {0.16f * k, 0.1f, 0.26f}, L.boots);
    }
}

const Color kSteel{0.8f, 0.83f, 0.88f, 1}, kDark{0.12f, 0.12f, 0.13f, 1}, kWood{0.55f, 0.36f, 0.2f, 1},
    kGold{1.0f, 0.8f, 0.2f, 1};

// Single-part models and weapons. Sub-mesh 1 (when used) takes the model's second material.
bool PropMesh(std::string_view name, MeshBuilder& b) {
    // Adds the prop's solids to `b` and returns true, or returns false with `b` untouched for an
    // unknown name. Props that stand on the floor start at about y = 0, while guns and blades lie
    // along z, pointing towards +z.
    if (name == "wall") {
        b.Box({0, 0.8f, 0}, {1, 1.6f, 1}, {0.4f, 0.41f, 0.46f, 1}, {0.6f, 0.61f, 0.66f, 1});
    } else if (name == "floor") {
        // Sides and bottom of a 1 m tile, then its top as a lighter centre in a darker rim,
        // side by side rather than stacked, so the floor costs one layer of pixels.
        const Color side{0.28f, 0.29f, 0.32f, 1}, rim{0.33f, 0.34f, 0.37f, 1}, top{0.37f, 0.38f, 0.41f, 1};
        // A point in the middle of the 0.1 thick slab, from which the quads face away. It lets the
        // mirrored sides list their corners in the same order for s = -1 and s = 1.
        const Vector3 in{0, -0.05f, 0};
        for (float s : {-1.0f, 1.0f}) {
            b.Quad({0.5f * s, -0.1f, -0.5f}, {0.5f * s, 0, -0.5f}, {0.5f * s, 0, 0.5f},
                   {0.5f * s, -0.1f, 0.5f}, side, in);
            b.Quad({-0.5f, -0.1f, 0.5f * s}, {-0.5f, 0, 0.5f * s}, {0.5f, 0, 0.5f * s},
                   {0.5f, -0.1f, 0.5f * s}, side, in);
        }
        b.Quad({-0.5f, -0.1f, -0.5f}, {0.5f, -0.1f, -0.5f}, {0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, 0.5f}, side,
               in);
        // The five top quads tile the square with no overlap: 0.9 * 0.9 for the centre, two strips
        // of 1 * 0.05 and two of 0.05 * 0.9 give 0.81 + 0.1 + 0.09 = 1. They all lie at y = 0, so
        // an overlap of two colours would flicker.
        const float r = 0.45f;
        b.Quad({-r, 0, -r}, {r, 0, -r}, {r, 0, r}, {-r, 0, r}, top, in);
        b.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, -r}, {-0.5f, 0, -r}, rim, in);
        b.Quad({-0.5f, 0, r}, {0.5f, 0, r}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, rim, in);
        b.Quad({-0.5f, 0, -r}, {-r, 0, -r}, {-r, 0, r}, {-0.5f, 0, r}, rim, in);
        b.Quad({r, 0, -r}, {0.5f, 0, -r}, {0.5f, 0, r}, {r, 0, r}, rim, in);
    } else if (name == "table") {
        b.Box({0, 0.72f, 0}, {1.2f, 0.08f, 0.7f}, kWood, Shade(kWood, 1.2f));
        for (float x : {-0.52f, 0.52f})
            for (float z : {-0.28f, 0.28f}) b.Box({x, 0.34f, z}, {0.07f, 0.68f, 0.07f}, Shade(kWood, 0.7f));
    } else if (name == "crate") {
        const Color c{0.64f, 0.46f, 0.25f, 1};
        b.Box({0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, c, Shade(c, 1.15f));
        const Color f = Shade(c, 0.65f);
        b.Box({0, 0.81f, 0.36f}, {0.8f, 0.03f, 0.08f}, f);
        b.Box({0, 0.81f, -0.36f}, {0.8f, 0.03f, 0.08f}, f);
        b.Box({0.36f, 0.81f, 0}, {0.08f, 0.03f, 0.8f}, f);
        b.Box({-0.36f, 0.81f, 0}, {0.08f, 0.03f, 0.8f}, f);
        // The brace keeps within the lid: half its length and half its width, turned by 45
        // degrees, reach (0.525 + 0.04) * 0.707, just under the 0.4 available.
        b.Box({0, 0.81f, 0}, {0.08f, 0.03f, 1.05f}, f, f, QuaternionFromYaw(45));
    } else if (name == "plant") {
        b.Cylinder({0, 0, 0}, {0, 0.4f, 0}, 0.2f, 8, {0.72f, 0.36f, 0.2f, 1});
        b.Cylinder({0, 0.4f, 0}, {0, 0.42f, 0}, 0.18f, 8, {0.25f, 0.17f, 0.1f, 1});
        const Color leaf{0.2f, 0.6f, 0.25f, 1};
        b.Sphere({0, 0.72f, 0}, 0.28f, 6, leaf);
        // Five leaves spread evenly, 360 / 5 = 72 degrees apart. Each starts inside the ball and
        // ends outside it: the tip is 0.45 out and 0.18 above the centre, about 0.48 away against
        // a radius of 0.28.
        for (int i = 0; i < 5; ++i) {
            const Vector3 d = DirectionFromYaw(float(i) * 72.0f);
            b.Cone({0, 0.55f, 0}, Vector3(0, 0.9f, 0) + d * 0.45f, 0.09f, 4, Shade(leaf, 1.2f));
        }
    } else if (name == "barrel") {
        const Color red{0.82f, 0.16f, 0.1f, 1};
        b.Cylinder({0, 0, 0}, {0, 0.9f, 0}, 0.3f, 10, red);
        // The bands have the body's ten segments so that their flat sides line up, and their
        // radius is 0.01 larger so that they stay visible.
        b.Cylinder({0, 0.18f, 0}, {0, 0.24f, 0}, 0.31f, 10, kDark);
        b.Cylinder({0, 0.66f, 0}, {0, 0.72f, 0}, 0.31f, 10, kDark);
        b.Cylinder({0, 0.9f, 0}, {0, 0.91f, 0}, 0.18f, 10, {1.0f, 0.85f, 0.1f, 1});  // hazard mark on top
    } else if (name == "coin") {
        b.Cylinder({0, 0.28f, 0}, {0, 0.34f, 0}, 0.22f, 12, kGold);
        b.Cylinder({0, 0.34f, 0}, {0, 0.345f, 0}, 0.14f, 12, Shade(kGold, 1.15f));
    } else if (name == "key") {
        const Color k{1.0f, 0.86f, 0.25f, 1};
        for (int i = 0; i < 8; ++i) {
            const float yaw = float(i) * 45.0f;
            b.Box(Vector3(0, 0.3f, -0.12f) + DirectionFromYaw(yaw) * 0.09f, {0.06f, 0.05f, 0.05f}, k, k,
                  QuaternionFromYaw(yaw));
        }
        b.Box({0, 0.3f, 0.1f}, {0.05f, 0.05f, 0.32f}, k);
        b.Box({0.05f, 0.3f, 0.2f}, {0.07f, 0.05f, 0.04f}, k);
        b.Box({0.05f, 0.3f, 0.25f}, {0.07f, 0.05f, 0.04f}, k);
    } else if (name == "door") {
        const Color d{0.45f, 0.3f, 0.18f, 1};
        b.Box({0, 1.0f, 0}, {1.0f, 2.0f, 0.15f}, d, Shade(d, 1.3f));
        b.Box({0, 2.01f, 0}, {0.3f, 0.02f, 0.16f}, {0.9f, 0.15f, 0.15f, 1});  // lock mark, seen from above
        b.Box({0.35f, 1.0f, 0}, {0.12f, 0.2f, 0.19f}, {0.9f, 0.15f, 0.15f, 1});
    } else if (name == "laser_emitter") {
        b.Box({0, 0.5f, 0}, {0.25f, 1.0f, 0.25f}, {0.25f, 0.26f, 0.3f, 1}, {0.4f, 0.41f, 0.45f, 1});
        // What follows takes the second material in Build's list, the glow, while the housing
        // keeps the lit one.
        b.SetSubMesh(1);
        b.Box({0, 0.6f, 0.14f}, {0.12f, 0.12f, 0.05f}, {1.0f, 0.15f, 0.1f, 1});
        b.Box({0, 1.01f, 0}, {0.12f, 0.02f, 0.12f}, {1.0f, 0.15f, 0.1f, 1});
    } else if (name == "laser_beam") {
        // Runs from z = 0 to 1 rather than being centred, so scaling z by a length stretches it
        // away from its origin. The cable is laid out the same way.
        b.Box({0, 0, 0.5f}, {0.06f, 0.06f, 1.0f}, Color::White());
    } else if (name == "button_base") {
        b.Box({0, 0.03f, 0}, {0.8f, 0.06f, 0.8f}, {0.25f, 0.26f, 0.3f, 1}, {0.45f, 0.46f, 0.5f, 1});
        b.Box({0, 0.061f, 0}, {0.62f, 0.002f, 0.62f}, {0.95f, 0.75f, 0.1f, 1});  // warning ring
    } else if (name == "button_cap") {
        b.Cylinder({0, -0.05f, 0}, {0, 0.05f, 0}, 0.22f, 12, {0.85f, 0.12f, 0.1f, 1});
    } else if (name == "cable") {
        b.Box({0, 0.02f, 0.5f}, {0.08f, 0.04f, 1.0f}, {0.12f, 0.12f, 0.14f, 1});
    } else if (name == "security_camera/Base") {
        b.Box({0, 0, -0.05f}, {0.22f, 0.22f, 0.1f}, {0.3f, 0.31f, 0.34f, 1});
        b.Box({0, -0.05f, 0.06f}, {0.06f, 0.06f, 0.16f}, {0.3f, 0.31f, 0.34f, 1});
    } else if (name == "security_camera/Head") {
        b.Box({0, 0, 0.22f}, {0.22f, 0.22f, 0.5f}, {0.86f, 0.87f, 0.9f, 1}, {0.95f, 0.95f, 0.97f, 1});
        // Sub-meshes 0, 1 and 2 are shell, lens and lamp; Build's list has to name three materials
        // in that order.
        b.SetSubMesh(1);
        b.Cylinder({0, 0, 0.47f}, {0, 0, 0.53f}, 0.08f, 8, {0.08f, 0.08f, 0.1f, 1});
        b.SetSubMesh(2);
        b.Box({0, 0.13f, 0.05f}, {0.06f, 0.05f, 0.06f}, {0.9f, 0.1f, 0.1f, 1});
    } else if (name == "bell") {
        b.Cylinder({0, 0, 0}, {0, 0.05f, 0}, 0.3f, 10, {0.35f, 0.36f, 0.4f, 1});
        b.Sphere({0, 0.22f, 0}, 0.22f, 8, {0.88f, 0.15f, 0.1f, 1});
        b.Cylinder({0, 0.42f, 0}, {0, 0.48f, 0}, 0.06f, 6, kGold);
    } else if (name == "bulb") {
        b.Sphere({0, 0, 0}, 0.2f, 8, {1.0f, 0.25f, 0.15f, 1});
        b.Sphere({0, 0, 0}, 0.42f, 8, {1.0f, 0.2f, 0.1f, 0.35f});
    } else if (name == "sword") {
        // The grip spans z = -0.1 to 0.1, so the origin lies in its middle and the blade runs on
        // to 0.83.
        b.Cylinder({0, 0, -0.1f}, {0, 0, 0.1f}, 0.025f, 6, {0.3f, 0.15f, 0.08f, 1});
        b.Box({0, 0, 0.11f}, {0.18f, 0.03f, 0.04f}, kGold);
        b.Box({0, 0, 0.48f}, {0.05f, 0.015f, 0.7f}, kSteel, Shade(kSteel, 1.15f));
    } else if (name == "heavy_blade") {
        b.Cylinder({0, 0, -0.2f}, {0, 0, 0.12f}, 0.035f, 6, {0.2f, 0.12f, 0.08f, 1});
        b.Box({0, 0, 0.14f}, {0.28f, 0.05f, 0.06f}, kDark);
        b.Box({0, 0, 0.62f}, {0.17f, 0.03f, 0.9f}, Shade(kSteel, 0.75f), Shade(kSteel, 0.9f));
    } else if (name == "pistol") {
        b.Box({0, 0.04f, 0.08f}, {0.06f, 0.09f, 0.26f}, kDark, Shade(kDark, 1.6f));
        b.Box({0, -0.04f, -0.02f}, {0.05f, 0.13f, 0.07f}, Shade(kDark, 1.3f));
    } else if (name == "rifle") {
        b.Box({0, 0.03f, 0.25f}, {0.07f, 0.1f, 0.7f}, kDark, Shade(kDark, 1.6f));
        b.Box({0, 0.0f, -0.22f}, {0.06f, 0.12f, 0.26f}, {0.3f, 0.2f, 0.12f, 1});
        b.Box({0, -0.08f, 0.2f}, {0.05f, 0.14f, 0.07f}, Shade(kDark, 1.3f));
        b.Cylinder({0, 0.05f, 0.6f}, {0, 0.05f, 0.78f}, 0.02f, 6, kDark);
    } else if (name == "shotgun") {
        b.Cylinder({-0.025f, 0.04f, 0.05f}, {-0.025f, 0.04f, 0.75f}, 0.025f, 6, kDark);
        b.Cylinder({0.025f, 0.04f, 0.05f}, {0.025f, 0.04f, 0.75f}, 0.025f, 6, kDark);
        b.Box({0, 0.0f, -0.1f}, {0.08f, 0.12f, 0.34f}, kWood, Shade(kWood, 1.2f));
    } else if (name == "shuriken") {
        b.Star({0, 0, 0}, 0.16f, 0.05f, 4, 0.02f, {0.6f, 0.62f, 0.66f, 1});
    } else if (name == "oil_drum") {
        const Color blue{0.15f, 0.32f, 0.6f, 1};
        b.Cylinder({0, 0, 0}, {0, 0.95f, 0}, 0.32f, 10, blue);
        b.Cylinder({0, 0.3f, 0}, {0, 0.34f, 0}, 0.33f, 10, Shade(blue, 0.6f));
        b.Cylinder({0, 0.62f, 0}, {0, 0.66f, 0}, 0.33f, 10, Shade(blue, 0.6f));
        b.Cylinder({0.12f, 0.95f, 0.08f}, {0.12f, 0.97f, 0.08f}, 0.05f, 6, kDark);
    } else if (name == "cargo_crate") {
        const Color g{0.24f, 0.45f, 0.3f, 1};
        b.Box({0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}, g, Shade(g, 1.2f));
        for (float x : {-0.3f, 0.0f, 0.3f}) b.Box({x, 0.45f, 0}, {0.06f, 0.92f, 0.92f}, Shade(g, 0.7f));
        // Must top out above the ribs, whose upper edge is at 0.91: this box ends at 0.915.
        b.Box({0, 0.91f, 0}, {0.5f, 0.01f, 0.2f}, {0.95f, 0.85f, 0.2f, 1});  // stencil, seen from above
    } else if (name == "vase") {
        const Color blue{0.2f, 0.35f, 0.75f, 1}, white{0.92f, 0.92f, 0.95f, 1};
        b.Cylinder({0, 0, 0}, {0, 0.15f, 0}, 0.14f, 10, white);
        b.Sphere({0, 0.35f, 0}, 0.24f, 8, white);
        b.Cylinder({0, 0.3f, 0}, {0, 0.4f, 0}, 0.245f, 10, blue);
        b.Cylinder({0, 0.55f, 0}, {0, 0.75f, 0}, 0.1f, 8, white);
        b.Cylinder({0, 0.75f, 0}, {0, 0.8f, 0}, 0.14f, 8, blue);
    } else if (name == "bookshelf") {
        const Color w{0.4f, 0.24f, 0.13f, 1};
        b.Box({0, 0.9f, 0}, {1.0f, 1.8f, 0.4f}, w, Shade(w, 1.2f));
        const Color books[] = {
            {0.7f, 0.15f, 0.15f, 1}, {0.15f, 0.4f, 0.2f, 1}, {0.2f, 0.25f, 0.6f, 1}, {0.8f, 0.65f, 0.2f, 1}};
        // Adding the shelf number to the colour index shifts the sequence by one per row, so books
        // above each other differ: the last book of shelf 1 gets (3 + 1) % 4 = 0, the first
        // colour. The books end at z = 0.225 and the case at 0.2, so they stick out a little.
        for (int shelf = 0; shelf < 3; ++shelf)
            for (int i = 0; i < 4; ++i)
                b.Box({-0.33f + 0.22f * float(i), 0.35f + 0.55f * float(shelf), 0.1f}, {0.18f, 0.38f, 0.25f},
                      books[(i + shelf) % 4]);
    } else if (name == "rivet") {
        b.Cylinder({0, 0, -0.25f}, {0, 0, 0.25f}, 0.12f, 6, {0.95f, 0.55f, 0.15f, 1});
        b.Cone({0, 0, 0.25f}, {0, 0, 0.45f}, 0.12f, 6, Shade(kSteel, 0.9f));
    } else if (name == "gold_shot") {
        b.Sphere({0, 0, 0}, 0.22f, 6, kGold);
        b.Star({0, 0, 0}, 0.32f, 0.12f, 5, 0.04f, Shade(kGold, 1.2f));
    } else if (name == "throwing_knife") {
        b.Box({0, 0, -0.06f}, {0.03f, 0.02f, 0.12f}, kDark);
        b.Box({0, 0, 0.1f}, {0.05f, 0.01f, 0.22f}, kSteel, Shade(kSteel, 1.15f));
    } else if (name == "laser_pistol") {
        const Color c{0.85f, 0.88f, 0.95f, 1};
        b.Box({0, 0.04f, 0.08f}, {0.07f, 0.1f, 0.28f}, c, Shade(c, 1.1f));
        b.Box({0, -0.04f, -0.02f}, {0.05f, 0.13f, 0.07f}, kDark);
        b.Cylinder({0, 0.04f, 0.22f}, {0, 0.04f, 0.3f}, 0.03f, 8, {0.2f, 0.9f, 1.0f, 1});
    } else if (name == "crossbow") {
        b.Box({0, 0, 0.1f}, {0.06f, 0.06f, 0.6f}, kWood, Shade(kWood, 1.2f));
        b.Box({0, 0.02f, 0.35f}, {0.6f, 0.03f, 0.05f}, kDark);
        b.Box({0, 0.05f, 0.15f}, {0.58f, 0.01f, 0.01f}, {0.85f, 0.85f, 0.8f, 1});  // string
    } else if (name == "bolt") {
        b.Cylinder({0, 0, -0.25f}, {0, 0, 0.2f}, 0.02f, 5, kWood);
        b.Cone({0, 0, 0.2f}, {0, 0, 0.3f}, 0.04f, 5, kSteel);
        b.Box({0, 0, -0.22f}, {0.12f, 0.01f, 0.08f}, {0.9f, 0.2f, 0.15f, 1});  // fletching
    } else if (name == "grenade_launcher") {
        const Color olive{0.33f, 0.38f, 0.2f, 1};
        b.Cylinder({0, 0.04f, 0.0f}, {0, 0.04f, 0.55f}, 0.07f, 8, olive);
        b.Box({0, -0.02f, -0.2f}, {0.07f, 0.12f, 0.3f}, kDark, Shade(kDark, 1.5f));
        // The drum lies across the barrel, along x, and is wider than it: radius 0.1 against 0.07.
        b.Cylinder({-0.05f, 0.04f, 0.1f}, {0.05f, 0.04f, 0.1f}, 0.1f, 8, Shade(olive, 0.7f));  // drum
    } else if (name == "grenade") {
        b.Sphere({0, 0, 0}, 0.12f, 6, {0.3f, 0.36f, 0.18f, 1});
        b.Cylinder({0, 0.1f, 0}, {0, 0.15f, 0}, 0.04f, 5, kDark);
    } else if (name == "uzi") {
        b.Box({0, 0.04f, 0.06f}, {0.06f, 0.09f, 0.22f}, kDark, Shade(kDark, 1.6f));
        b.Box({0, -0.08f, 0.02f}, {0.04f, 0.16f, 0.05f}, Shade(kDark, 1.3f));
        b.Cylinder({0, 0.04f, 0.17f}, {0, 0.04f, 0.24f}, 0.015f, 5, kSteel);
    } else if (name == "light_mg") {
        b.Box({0, 0.04f, 0.2f}, {0.09f, 0.11f, 0.8f}, kDark, Shade(kDark, 1.6f));
        b.Box({0, -0.06f, 0.05f}, {0.12f, 0.1f, 0.16f}, {0.35f, 0.3f, 0.2f, 1});  // ammunition box
        b.Cylinder({0, 0.05f, 0.6f}, {0, 0.05f, 0.85f}, 0.03f, 6, kDark);
        b.Box({0, -0.1f, 0.55f}, {0.2f, 0.02f, 0.02f}, Shade(kDark, 1.3f));  // bipod
    } else if (name == "silenced_smg") {
        b.Box({0, 0.04f, 0.05f}, {0.07f, 0.1f, 0.36f}, kDark, Shade(kDark, 1.6f));
        b.Cylinder({0, 0.04f, 0.23f}, {0, 0.04f, 0.48f}, 0.035f, 8, {0.25f, 0.25f, 0.27f, 1});
        b.Box({0, -0.08f, 0.0f}, {0.04f, 0.14f, 0.05f}, Shade(kDark, 1.3f));
    } else if (name == "revolver") {
        b.Cylinder({0, 0.05f, 0.05f}, {0, 0.05f, 0.3f}, 0.025f, 6, kSteel);
        b.Cylinder({0, 0.04f, 0.0f}, {0, 0.04f, 0.08f}, 0.05f, 6, Shade(kSteel, 0.8f));
        b.Box({0, -0.04f, -0.05f}, {0.05f, 0.13f, 0.07f}, kWood);
    } else if (name == "sniper") {
        b.Box({0, 0.02f, 0.2f}, {0.06f, 0.08f, 0.8f}, {0.25f, 0.28f, 0.22f, 1}, {0.3f, 0.33f, 0.26f, 1});
        b.Cylinder({0, 0.03f, 0.6f}, {0, 0.03f, 1.0f}, 0.018f, 6, kDark);
        b.Cylinder({0, 0.11f, 0.05f}, {0, 0.11f, 0.3f}, 0.035f, 8, kDark);  // scope
        b.Box({0, -0.02f, -0.28f}, {0.06f, 0.12f, 0.25f}, kWood);
    } else if (name == "laser_bolt") {
        b.Box({0, 0, 0}, {0.05f, 0.05f, 0.45f}, {0.3f, 0.95f, 1.0f, 1});
    } else {
        // Character names end up here too, since their meshes exist only per part.
        return false;
    }
    return true;
}

// A function-local static is created on first use, so start-up order does not matter. std::less<>
// allows a find with a string_view without building a string first.
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> c;
    return c;
}

// Returns the mesh stored under `key`, or runs `build` and stores the result. A failed build gives
// null and is not remembered, so the next request tries again. The key must name everything that
// shapes the mesh, since a hit returns without running `build`. The cached mesh is shared by its
// users, so a change to it shows in each of them.
std::shared_ptr<Mesh> CachedMesh(std::string_view key, const std::function<bool(MeshBuilder&)>& build) {
    auto& c = Cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    MeshBuilder b;
    if (!build(b)) return nullptr;
    auto m = b.Build(std::string(key));
    c.emplace(std::string(key), m);
    return m;
}

// Gives the object its mesh and the materials, one per sub-mesh by position. The renderer's
// `shader` field stays empty, so its Awake makes no material of its own.
void Attach(GameObject& g, std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials) {
    g.AddComponent<MeshFilter>(std::move(mesh));
    g.AddComponent<MeshRenderer>().SetSharedMaterials(std::move(materials));
}

// Makes a new material on each call, so changing one model's glow leaves the others alone.
std::shared_ptr<Material> UnlitGlow(const Color& c, Material::Blend blend) {
    auto m = std::make_shared<Material>(Material::Shader::Unlit, "Glow");
    m->SetColor("_Tint", c);
    m->SetBlend(blend);
    return m;
}

// One joint: `position` is the offset from the parent joint before the character's scale, and an
// empty `parent` means the model's root.
struct JointSpec {
    std::string_view name, parent;
    Vector3 position;
};
// Parents must come before their children, because Build fills its joint map in this order and a
// parent not yet made would read as null. Offsets add up along the chain: the right hand rests at
// height 0.92 + 0.1 + 0.47 - 0.3 - 0.3 = 0.89.
const JointSpec kRig[] = {
    {"Hips", "", {0, 0.92f, 0}},
    {"Spine", "Hips", {0, 0.1f, 0}},
    {"Head", "Spine", {0, 0.52f, 0}},
    {"ArmUpper.L", "Spine", {-0.29f, 0.47f, 0}},
    {"ArmLower.L", "ArmUpper.L", {0, -0.3f, 0}},
    {"Hand.L", "ArmLower.L", {0, -0.3f, 0}},
    {"ArmUpper.R", "Spine", {0.29f, 0.47f, 0}},
    {"ArmLower.R", "ArmUpper.R", {0, -0.3f, 0}},
    {"Hand.R", "ArmLower.R", {0, -0.3f, 0}},
    {"LegUpper.L", "Hips", {-0.1f, -0.06f, 0}},
    {"LegLower.L", "LegUpper.L", {0, -0.42f, 0}},
    {"LegUpper.R", "Hips", {0.1f, -0.06f, 0}},
    {"LegLower.R", "LegUpper.R", {0, -0.42f, 0}},
};

}  // namespace

std::span<const std::string_view> Names() {
    return kAllNames;
}

std::span<const std::string_view> JointNames() {
    return kJoints;
}

// Built once, on the first call, and then handed to every caller, so changing its tint or other
// settings changes all models that use it.
std::shared_ptr<Material> LitMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Material::Shader::Lit, "Model Lit");
        mat->SetColor("_Tint", Color::White());
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> MakeFanMaterial(const Color& tint, float viewDistance) {
    auto m = std::make_shared<Material>(Material::Shader::FovFan, "Vision Fan");
    m->SetColor("_Tint", tint);
    m->SetFloat("_viewDistance", viewDistance);
    return m;
}

// Takes a prop name or "model/part" and returns null when nothing matches. "ninja/Head" splits
// into a look and a part; "security_camera/Head" also has a slash, but LookFor rejects its prefix,
// so the whole name goes to PropMesh. A bare "ninja" gives null as well, as a character has no
// single mesh.
std::shared_ptr<Mesh> GetMesh(std::string_view name) {
    const auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        Look look;
        const std::string_view model = name.substr(0, slash), part = name.substr(slash + 1);
        if (LookFor(model, look))
            return CachedMesh(name, [&](MeshBuilder& b) {
                CharacterPart(look, part, b);
                // No solids means an unknown part or a hand joint, and then nothing is cached.
                return !b.Empty();
            });
    }
    return CachedMesh(name, [&](MeshBuilder& b) { return PropMesh(name, b); });
}

// Creates the model under `parent`, which may be null, and returns its root; a null result means
// no world or an unknown name. A given `world` wins, then the parent's, then the current one.
GameObject* Build(std::string_view name, Transform* parent, World* world) {
    if (!world) world = parent ? &parent->GetGameObject().GetWorld() : World::Current();
    if (!world) {
        Log::Error("Models: no world to build model '" + std::string(name) + "' in");
        return nullptr;
    }
    Look look;
    const bool character = LookFor(name, look);
    // Characters and the camera have no mesh under their bare name and are tested first. For the
    // rest GetMesh builds the mesh now and caches it, so the later calls only look it up. Doing
    // this before CreateGameObject keeps an unknown name from leaving an empty root behind.
    const bool known = character || name == "security_camera" || GetMesh(name);
    if (!known) {
        Log::Error("Models: unknown model '" + std::string(name) + "'");
        return nullptr;
    }
    GameObject& root = world->CreateGameObject(std::string(name), parent);
    const auto lit = LitMaterial();

    if (character) {
        // Scaling the root enlarges meshes and joint offsets together, so kRig serves every size:
        // a brute's head joint goes from 1.54 to 1.54 * 1.3, about 2.0.
        root.GetTransform().SetLocalScale(Vector3(look.scale));
        // The keys are views of the names in kRig, which outlive this map.
        std::map<std::string_view, Transform*> joints;
        for (const JointSpec& j : kRig) {
            Transform* p = j.parent.empty() ? &root.GetTransform() : joints[j.parent];
            GameObject& g = world->CreateGameObject(std::string(j.name), p);
            g.GetTransform().SetLocalPosition(j.position);
            joints[j.name] = &g.GetTransform();
            std::string key = std::string(name) + "/" + std::string(j.name);
            if (auto mesh = GetMesh(key)) Attach(g, mesh, {lit});
        }
        return &root;
    }
    if (name == "security_camera") {
        Attach(root, GetMesh("security_camera/Base"), {lit});
        GameObject& head = world->CreateGameObject("Head", &root.GetTransform());
        head.GetTransform().SetLocalPosition({0, -0.08f, 0.14f});
        // Made anew for each camera, so one can change its light without the others.
        auto light = std::make_shared<Material>(Material::Shader::Lit, "Camera Light");
        light->SetColor("_Emission", {0.9f, 0.1f, 0.05f, 1});
        light->SetFloat("_Blink", 1.0f);
        Attach(head, GetMesh("security_camera/Head"), {lit, lit, light});
        return &root;
    }
    if (name == "laser_emitter") {
        Attach(root, GetMesh(name), {lit, UnlitGlow({1.0f, 0.25f, 0.2f, 1}, Material::Blend::Opaque)});
        return &root;
    }
    if (name == "laser_beam") {
        Attach(root, GetMesh(name), {UnlitGlow({1.0f, 0.12f, 0.08f, 0.85f}, Material::Blend::Additive)});
        return &root;
    }
    if (name == "bulb") {
        // Shines on its own: the ringing bell's light, drawn over whatever is under it.
        Attach(root, GetMesh(name), {UnlitGlow({1.0f, 0.3f, 0.15f, 0.9f}, Material::Blend::Additive)});
        return &root;
    }
    if (name == "cable") {
        // Its own material: a power button stops the blinking of one cable at a time.
        auto light = std::make_shared<Material>(Material::Shader::Lit, "Cable Light");
        light->SetColor("_Emission", {0.9f, 0.2f, 0.05f, 1});
        light->SetFloat("_Blink", 1.0f);
        Attach(root, GetMesh(name), {light});
        return &root;
    }
    // One material is enough here because these meshes use sub-mesh 0 alone. A new prop that calls
    // SetSubMesh needs a branch above with a material for each.
    Attach(root, GetMesh(name), {lit});
    return &root;
}

}  // namespace vantora::Models

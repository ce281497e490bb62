#pragma once
// The game's low-poly models, built in code. Build makes the object hierarchy with
// MeshFilter + MeshRenderer on each part. Characters are jointed: under the root sit
// the joints Hips > Spine > Head, Spine > ArmUpper.L/R > ArmLower.L/R > Hand.L/R (weapon
// sockets), Hips > LegUpper.L/R > LegLower.L/R, each a child object the animator turns.
// Meshes and materials are shared between copies of a model; tint one copy through
// its renderers' own materials (Renderer::GetMaterial).
#include <memory>
#include <span>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vantora {

class GameObject;
class Transform;
class World;

namespace Models {

// Every name Build knows: characters "ninja", "guard_pistol", "guard_burst", "guard_brute",
// "boss"; level pieces "wall", "floor", "table", "crate", "plant", "barrel", "coin", "key",
// "door", "laser_emitter", "laser_beam", "security_camera", "bell", "bulb" (the bell's glowing light),
// "button_base", "button_cap",
// "cable" (1 m along +Z, blinking); weapons "sword",
// "heavy_blade", "pistol", "rifle", "shotgun", "shuriken".
std::span<const std::string_view> Names();

// Builds model `name` under `parent` (a root object when null) in `world` (the current
// one when null). Returns the root, or null with an error naming the model when unknown.
GameObject* Build(std::string_view name, Transform* parent = nullptr, World* world = nullptr);

// The mesh of a single-part model or of one character part ("ninja/Head"), or null.
std::shared_ptr<Mesh> GetMesh(std::string_view name);

// The flat-lit material every model uses (per-vertex colours, white tint).
std::shared_ptr<Material> LitMaterial();

// The names of the humanoid rig's joints, parents before children.
std::span<const std::string_view> JointNames();

// A floor fan material: unlit, tinted, fading over `viewDistance`.
std::shared_ptr<Material> MakeFanMaterial(const Color& tint, float viewDistance);

}  // namespace Models

}  // namespace vantora

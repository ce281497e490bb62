#pragma once

#include <memory>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace vantora {

// The animation set of the game's characters: procedural keyframe clips for the humanoid rig that the
// model factory builds (child objects Hips, Spine, Head, ArmUpper/ArmLower/Hand.L/R,
// LegUpper/LegLower.L/R; limbs hanging along -Y in the rest pose, facing +Z), and the two controller
// definitions that play them.
//
// Rotations are Euler degrees relative to the rest pose: a negative X angle swings a hanging limb
// forward, a positive Z angle swings the right arm outward (negative the left).
//
// Parameters (both controllers): "Walking", "Attack", "Dead" (bools), "Attack_Index", "Idle_Index"
// (ints), "MoveSpeed" (float, walk-cycle speed factor, default 1). The ninja adds "IsBrute" and "Menu"
// (bools) and "Recoil" (trigger, the kick of a shot); guards add "Akimbo" (bool, two pistols).
// Sub-state machines with hooks: "Idle" (Idle_0..2, chosen by Idle_Index) and "Attack" (strikes or shots
// chosen by Attack_Index). Events: "Footstep" twice per walk cycle, "Hit" in every strike, "Shoot" in
// every guard shot.
namespace HumanoidAnimation {

std::vector<std::shared_ptr<const AnimationClip>> Clips();
// Layers "Base Layer", "Brute", "Melee", "ArmsRanged_Single", "ArmsRanged_2handed".
AnimatorControllerDef NinjaDefinition();
// Layers "Base Layer", "Attack".
AnimatorControllerDef GuardDefinition();
// Compiled once and shared.
std::shared_ptr<const AnimatorController> Ninja();
std::shared_ptr<const AnimatorController> Guard();

}  // namespace HumanoidAnimation
}  // namespace vantora

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"

namespace vantora {

// Clips and controller definitions as JSON, so characters and props are authored as data.
//
// Clip:
//   {"name": "open", "length": 0.5, "loop": false,
//    "tracks": [{"path": "Panel", "property": "position" | "rotation" | "scale",
//                "interpolation": "smooth" | "linear" | "step", "keys": [[time, x, y, z], ...]}],
//    "events": [{"time": 0.5, "function": "Opened", "string": "", "int": 0, "float": 0}]}
// Controller:
//   {"name": "Guard", "clipSet": "humanoid", "clips": [clip, ...],
//    "parameters": [{"name": "Walking", "type": "bool" | "int" | "float" | "trigger", "default": 0}],
//    "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle_0",
//                "states": [{"name": "Walk", "clip": "walk", "speed": 1, "speedParameter": "MoveSpeed",
//                            "group": ""}],
//                "transitions": [{"from": "Walk", "to": "Idle_0", "duration": 0.2, "exitTime": 1,
//                                 "canTransitionToSelf": false,
//                                 "conditions": [["Walking", "ifNot"], ["Idle_Index", "equals", 0]]}]}],
//    "behaviours": [{"group": "Attack", "type": "AttackCycle"}]}
// "clipSet": "humanoid" brings in HumanoidAnimation::Clips(); "exitTime" present means the transition
// waits for it; condition modes are if, ifNot, greater, less, equals, notEqual.
//
// Mistakes are logged naming the source, the place ("layers[0].states[2].clip") and what was expected;
// the faulty item is skipped and the rest is read.
namespace AnimationJson {

std::shared_ptr<AnimationClip> ParseClip(std::string_view text, const std::string& source);
std::optional<AnimatorControllerDef> ParseController(std::string_view text, const std::string& source);
// Reads a file and parses it; null / nothing (logged) when it cannot be read.
std::shared_ptr<AnimationClip> LoadClip(const std::string& path);
std::optional<AnimatorControllerDef> LoadController(const std::string& path);

// JSON text of a clip or a definition (clips of a definition written in full).
std::string ClipToJson(const AnimationClip& clip);
std::string ControllerToJson(const AnimatorControllerDef& def);

}  // namespace AnimationJson
}  // namespace vantora

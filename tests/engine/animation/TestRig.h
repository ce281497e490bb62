#pragma once
// The humanoid rig as the model factory builds it (limbs hanging along -Y, facing +Z), for the
// animation tests and benchmarks.
#include <string>

#include "engine/scene/World.h"

namespace vantora::test {

inline GameObject& BuildHumanoidRig(World& world, const std::string& name) {
    GameObject& root = world.CreateGameObject(name);
    auto add = [&](const std::string& n, GameObject& parent, Vector3 p) -> GameObject& {
        GameObject& g = world.CreateGameObject(n, &parent.GetTransform());
        g.GetTransform().SetLocalPosition(p);
        return g;
    };
    GameObject& hips = add("Hips", root, {0, 1.0f, 0});
    GameObject& spine = add("Spine", hips, {0, 0.2f, 0});
    add("Head", spine, {0, 0.45f, 0});
    for (const char* side : {"L", "R"}) {
        const float x = side[0] == 'L' ? -1.0f : 1.0f;
        GameObject& upper = add(std::string("ArmUpper.") + side, spine, {0.25f * x, 0.35f, 0});
        GameObject& lower = add(std::string("ArmLower.") + side, upper, {0, -0.3f, 0});
        add(std::string("Hand.") + side, lower, {0, -0.28f, 0});
        GameObject& leg = add(std::string("LegUpper.") + side, hips, {0.1f * x, 0, 0});
        add(std::string("LegLower.") + side, leg, {0, -0.45f, 0});
    }
    return root;
}

}  // namespace vantora::test

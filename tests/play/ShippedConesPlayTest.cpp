// Every shipped level, started through the game's start-up and played on its own (an item stop,
// played inside its contract, hands over to the next level as play starts), watched for a camera's
// whole sweep: each vision cone belongs to a guard, a boss or a camera, and looks out from floor the
// ninja can walk, never from inside a wall (where the index stops its rays at once and the cone
// shows nothing); a camera, all along its sweep, also looks over at least half its range of floor.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelAsset.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/FieldOfView.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

// Every level the catalogue lists but the engine's sample scenes, by address.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> out;
    AssetDatabase db(VANTORA_SOURCE_DIR "/assets");
    for (const CatalogueEntry& e : db.GetCatalogue().Entries())
        if (e.kind == AssetKind::Level && !e.HasLabel("Demo")) out.push_back(e.address);
    return out;
}

// The object's path from its root, for messages.
std::string PathOf(const GameObject& g) {
    std::string s = g.Name();
    for (const Transform* p = g.GetTransform().Parent(); p; p = p->Parent())
        s = p->GetGameObject().Name() + "/" + s;
    return s;
}

bool OnFloor(const LevelGeometry& geo, const Vector3& p) {
    const auto cell = geo.CellAt(p);
    return cell && geo.IsWalkable(cell->first, cell->second);
}

// Metres of walkable floor straight ahead of `from` along `forward`, up to `upTo`.
float FloorAhead(const LevelGeometry& geo, Vector3 from, Vector3 forward, float upTo) {
    forward.y = 0;
    if (glm::length(forward) < 1e-4f) return 0;
    forward = glm::normalize(forward);
    constexpr float kStep = 0.05f;
    float d = 0;
    while (d + kStep <= upTo && OnFloor(geo, from + forward * (d + kStep))) d += kStep;
    return d;
}

class ShippedCones : public PlayTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedCones, EveryConeLooksOutFromOpenFloorAndEveryCameraSweepsOverIt) {
    const std::string& address = GetParam();
    PlayRig rig(address);
    ASSERT_TRUE(rig.StartLevel()) << address << " did not start";
    AssetDatabase& db = rig.runtime->Assets().Database();
    auto level = db.LoadLevel(address);
    ASSERT_TRUE(level) << level.error;
    const LevelGeometry& geo = level->geometry;

    // The longest camera sweep there (both swings and both pauses), and a little more.
    float seconds = 1.0f;
    for (SecurityCamera* c : rig.GetWorld().FindObjectsOfType<SecurityCamera>())
        seconds = std::max(seconds, 2.0f * (c->rotationDuration + c->rotationWait) + 0.5f);

    // One line per cone and fault, with where its owner stood and the first frame it was seen.
    std::set<std::pair<const FieldOfView*, std::string>> faults;
    std::vector<std::string> report;
    auto fault = [&](const FieldOfView& cone, const std::string& what, const Vector3& at) {
        if (!faults.insert({&cone, what}).second) return;
        const Transform* root = &cone.GetTransform();
        while (root->Parent()) root = root->Parent();
        std::ostringstream line;
        line << PathOf(cone.GetGameObject()) << " of the object at (" << root->Position().x << ", "
             << root->Position().z << "): " << what << ", seen at (" << at.x << ", " << at.z << "), frame "
             << rig.frame;
        report.push_back(line.str());
    };
    int camerasSeen = 0;
    rig.Frames(static_cast<int>(seconds * 60), [&] {
        for (FieldOfView* cone : rig.GetWorld().FindObjectsOfType<FieldOfView>()) {
            if (!cone->GetGameObject().ActiveInHierarchy()) continue;
            const GameObject& g = cone->GetGameObject();
            SecurityCamera* camera = g.GetComponentInParent<SecurityCamera>();
            if (!camera && !g.GetComponentInParent<Enemy>() && !g.GetComponentInParent<MovementAI>() &&
                !g.GetComponentInParent<Boss>())
                fault(*cone, "a cone with no guard, boss or camera", cone->GetTransform().Position());
            const Vector3 eye = cone->GetTransform().Position();
            if (!OnFloor(geo, eye)) fault(*cone, "looks out from inside a wall or off the floor", eye);
            if (!camera || camera->currentState != SecurityCamera::State::patrolling) continue;
            camerasSeen += 1;
            const float range = cone->memScale > 0 ? cone->memScale : cone->viewDistance;
            if (FloorAhead(geo, eye, cone->GetTransform().Forward(), range * 0.5f) < range * 0.5f - 0.05f)
                fault(*cone, "sweeps to within half its range of a wall", eye);
        }
        return false;
    });
    std::string all;
    for (const std::string& line : report) all += "\n  " + line;
    EXPECT_TRUE(report.empty()) << address << ":" << all;
    // Cameras were watched sweeping, not jammed, alarmed or switched off from the start.
    EXPECT_EQ(camerasSeen > 0, !rig.GetWorld().FindObjectsOfType<SecurityCamera>().empty()) << address;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedCones, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& level) {
                             std::string name = level.param.substr(level.param.find('/') + 1);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

/*
 * Sets the bullet's position and yaw before handing over the settings, so the flight starts from
 * the right pose.
 */
#include "game/combat/ShotSettings.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace vantora::game {

bool LaunchShot(GameObject& bullet, Vector3 origin, const ShotSettings& settings) {
    Transform& t = bullet.GetTransform();
    t.SetPosition(origin);
    t.SetRotation(QuaternionFromYaw(YawFromDirection(settings.direction)));
    IShotReceiver* receiver = bullet.GetComponent<IShotReceiver>();
    if (!receiver) {
        // Shared by all calls for the life of the process, so bullets with equal names warn once
        // between them.
        static std::set<std::string> warned;
        if (warned.insert(bullet.Name()).second)
            Log::Warning("Bullet object '" + bullet.Name() +
                         "' has no bullet component; the shot does not fly");
        // The object has already been moved and turned by now.
        return false;
    }
    receiver->SetShot(settings);
    return true;
}

}  // namespace vantora::game

#pragma once
// A trigger volume in a level that reports how long the ninja spends inside it.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora {
class GameObject;
}

namespace vantora::game {

class AnalyticsArea : public Component {
  public:
    std::string areaName = "puzzle_area";
    // Seconds the ninja has spent inside, over all visits.
    float playerInsideCounter = 0;

    // Maps a collider to the ninja's object when it is a non-trigger collider of the ninja,
    // else null. Installed by the player code (the physics types stay out of this file).
    static inline std::function<GameObject*(Collider&)> ninjaFromCollider;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    std::string TypeName() const override { return "AnalyticsArea"; }

    // The rules, apart from collider look-ups.
    void PlayerEntered(GameObject& ninja);
    // One physics step of `dt` seconds with the ninja inside.
    void PlayerStayed(float dt);
    void PlayerLeft();
    GameObject* Player() const { return player_.Get(); }

  private:
    void Report(const char* event) const;
    Handle<GameObject> player_;
    // The same sum in double: float steps of 0.02 s add up to 2.99999 s after 3 s.
    double insideSeconds_ = 0;
};

}  // namespace vantora::game

#pragma once
// Marks its object's box on the world's navigation mesh while it is enabled: carved out (a solid
// prop agents walk around) or, with `gate`, a passage agents cross only while it is open (a door).
// A prop that is pushed away is marked again where it comes to rest.
#include "engine/core/Math.h"
#include "engine/physics/StaticWallIndex.h"
#include "engine/scene/Component.h"

namespace vantora {

class NavMeshObstacle : public Component {
  public:
    Vector3 size{1.0f};    // box size in the object's frame
    Vector3 center{0.0f};  // box centre in the object's frame
    bool gate = false;
    bool closed = true;  // a gate's state; change it through SetClosed

    // Closes or opens the gate (no rebuild of the mesh).
    void SetClosed(bool value);
    // The box in world space, upright, turned by the object's yaw.
    WallBox WorldBox() const;

    std::string TypeName() const override { return "NavMeshObstacle"; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Metres a prop must move, and seconds it must then rest, before it is marked again.
    static constexpr float kMoveToRemark = 0.25f;
    static constexpr float kRestToRemark = 0.5f;

  private:
    int id_ = -1;                 // the navigation system's volume while enabled
    WallBox marked_;              // the box as registered
    Vector3 lastPosition_{0.0f};  // where the object was last frame
    float resting_ = 0;           // seconds it has not moved
};

}  // namespace vantora

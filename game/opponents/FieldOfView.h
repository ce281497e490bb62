#pragma once
// A vision volume: decides a few times a second whether the ninja is seen (seesPlayer), draws
// what it covers, and animates its range (the cones unfold when a level starts).
#include <cstdint>
#include <string>

#include <memory>
#include "engine/assets/Fields.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace vantora::game {

class FieldOfView : public Component {
  public:
    FieldOfView();

    // Distance that maps to texture coordinate 1 in the view mesh.
    static constexpr float MAXFOVLENGTH = 20.0f;

    // The fields every vision volume has, for the cones' and circles' registrations.
    template <typename T>
    static void RegisterFields(Fields<T>& f) {
        f.Field("isStatic", &T::isStatic);
        f.Field("checkForWalls", &T::checkForWalls);
        f.Field("viewDistance", &T::viewDistance);
        f.Field("viewWidth", &T::viewWidth);
        f.Field("timeBetweenChecks", &T::timeBetweenChecks);
        f.Field("introScaling", &T::introScaling);
        f.Field("introScalingSpeed", &T::introScalingSpeed);
        f.Field("viewMeshFilter", &T::viewMeshFilter);
        f.Field("createViewMesh", &T::createViewMesh);
        f.Field("normalColor", &T::normalColor);
        f.Field("detectedColor", &T::detectedColor);
        f.Field("scaleVisibleTolerance", &T::scaleVisibleTolerance);
    }

    // --- configuration (level data) ---
    bool isStatic = false;           // build the view mesh once and leave it
    bool checkForWalls = true;       // walls block sight
    float viewDistance = 0;          // current range; animated by scaling
    float viewWidth = 0;             // full opening angle in degrees (cones)
    float timeBetweenChecks = 0.2f;  // real seconds between two target searches
    std::uint32_t obstacleMask = 0;  // layers that block sight; "Obstacle" unless set
    bool introScaling = true;        // the range grows from 0 when the level starts
    float introScalingSpeed = 4;
    Handle<MeshFilter> viewMeshFilter;  // where the mesh is shown; may be empty
    bool createViewMesh = false;        // without viewMeshFilter, show the fan on this object
    Color normalColor = Color::Green();
    Color detectedColor = Color::Red();
    float scaleVisibleTolerance = 0.2f;  // a range animation ending at or below this switches off

    // --- state ---
    float count = 0;  // real time since the last search
    bool seesPlayer = false;
    bool seesDeadBody = false;  // a dead guard is being reported
    bool meshGenerated = false;
    bool scale = false;  // a range animation runs
    float scaleTarget = 0;
    float memScale = 0;  // the configured range, to return to
    float scaleSpeed = 2;
    std::shared_ptr<Mesh> viewMesh;  // the fan, "View Mesh", made on the first frame

    // Raised with the position of a newly noticed dead guard.
    Event<Vector3> OnDeadBodyDetected;

    bool Visible() const { return visible_; }
    // Also switches the view mesh's renderer on or off.
    void SetVisible(bool v);
    // Tints the view ("_Tint" of the mesh's material, or the sprite's colour).
    void SetColor(const Color& c);
    Color CurrentColor() const { return color_; }
    void ScaleTo(float targetScale, float speed);
    void ResetScale(float speed);
    void ScaleInstantlyTo(float targetScale);
    void ResetScaleInstantly();
    void RefreshMesh() { meshGenerated = false; }
    void IgnoreDeadBody() { seesDeadBody = false; }
    void DeadBodyDetected(const Vector3& point) { OnDeadBodyDetected.Invoke(point); }
    // Forgets a sighting at once (a camera going dark must not come back seeing).
    virtual void ClearSighting() { seesPlayer = false; }

    virtual void FindTargets() = 0;
    virtual void DrawFieldOfView() = 0;

    std::string TypeName() const override { return "FieldOfView"; }
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  protected:
    virtual void ApplyColor(const Color& c);
    // The renderer beside viewMeshFilter, or null.
    Renderer* ViewMeshRenderer() const { return viewMeshRenderer_.Get(); }

  private:
    bool visible_ = true;
    Color color_ = Color::Green();
    Handle<Renderer> viewMeshRenderer_;
};

}  // namespace vantora::game

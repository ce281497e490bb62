/*
 * Runs the shared part of a vision volume, while subclasses supply the search and the drawing.
 * Awake stores the configured range, Start prepares the mesh and may begin the intro, and
 * LateUpdate then draws, searches at intervals and moves the range. The scaling methods only set
 * targets and flags that LateUpdate acts on. Clearing meshGenerated asks for the mesh to be
 * rebuilt.
 */
#include "game/opponents/FieldOfView.h"

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"

namespace vantora::game {

FieldOfView::FieldOfView() : obstacleMask(Layers::GetMask({"Obstacle"})) {}

void FieldOfView::SetVisible(bool v) {
    visible_ = v;
    if (Renderer* r = ViewMeshRenderer()) r->SetEnabled(v);
}

// The colour is remembered even when there is no renderer to tint yet.
void FieldOfView::SetColor(const Color& c) {
    color_ = c;
    ApplyColor(c);
}

void FieldOfView::ApplyColor(const Color& c) {
    if (Renderer* r = ViewMeshRenderer())
        if (Material* m = r->GetMaterial()) m->SetColor("_Tint", c);
}

void FieldOfView::ScaleTo(float targetScale, float speed) {
    scaleTarget = targetScale;
    scaleSpeed = speed;
    scale = true;
}

void FieldOfView::ResetScale(float speed) {
    visible_ = true;
    ScaleTo(memScale, speed);
}

// Setting the target too lets a running animation end at this range instead of pulling away from
// it.
void FieldOfView::ScaleInstantlyTo(float targetScale) {
    viewDistance = scaleTarget = targetScale;
    meshGenerated = false;
}

void FieldOfView::ResetScaleInstantly() {
    // A zero memScale means Awake has not stored a range yet, or none was configured, so the
    // current one stays.
    if (memScale == 0) return;
    viewDistance = scaleTarget = memScale;
    visible_ = true;
    meshGenerated = false;
}

void FieldOfView::Awake() {
    // Must happen before Start, which sets viewDistance to 0 for the intro.
    memScale = viewDistance;
}

void FieldOfView::Start() {
    viewMesh = std::make_shared<Mesh>("View Mesh");
    if (!viewMeshFilter && createViewMesh) {
        GameObject& g = GetGameObject();
        MeshFilter* filter = g.GetComponent<MeshFilter>();
        if (!filter) filter = &g.AddComponent<MeshFilter>();
        if (!g.GetComponent<Renderer>()) {
            auto fan = std::make_shared<Material>(Material::Shader::FovFan, "View Fan");
            fan->SetBlend(Material::Blend::Alpha);
            g.AddComponent<MeshRenderer>(fan);
        }
        viewMeshFilter.Reset(filter);
    }
    if (MeshFilter* filter = viewMeshFilter.Get()) {
        filter->SetMesh(viewMesh);
        viewMeshRenderer_.Reset(filter->GetComponent<Renderer>());
        // Passed on before the intro zeroes viewDistance, so the material gets the full range.
        if (Renderer* r = ViewMeshRenderer())
            if (Material* m = r->GetMaterial()) m->SetFloat("_viewDistance", viewDistance);
    }
    // Without wall checks, obstacles cannot change the shape, so one build is enough.
    if (GetGameObject().IsStatic() || !checkForWalls) isStatic = true;
    if (introScaling) {
        viewDistance = 0;
        visible_ = true;
        ScaleTo(memScale, introScalingSpeed);
    }
    SetColor(normalColor);
}

void FieldOfView::LateUpdate() {
    if (visible_) {
        DrawFieldOfView();
        if (count >= timeBetweenChecks) {
            FindTargets();
            count = 0;
        } else {
            // Unscaled time keeps the search interval in real seconds, even in slow motion.
            count += Time::UnscaledDeltaTime();
        }
    } else {
        seesPlayer = false;
    }
    if (scale) {
        const float step = Time::DeltaTime() * scaleSpeed;
        const float before = viewDistance;
        const float diff = scaleTarget - viewDistance;
        // Moves by at most one step and never overshoots. With target 5 and step 0.2, 4.7 becomes
        // 4.9, and the check below then snaps it to 5.
        viewDistance += std::abs(diff) <= step ? diff : (diff > 0 ? step : -step);
        if (std::abs(scaleTarget - viewDistance) < step) {
            if (scaleTarget <= scaleVisibleTolerance) visible_ = false;
            viewDistance = scaleTarget;
            scale = false;
        }
        // A static volume builds once; a range change must still reach the drawing.
        if (viewDistance != before) meshGenerated = false;
    }
}

void FieldOfView::OnDestroy() {
    // Detaches the mesh only if the filter still shows this one; a mesh set by other code stays.
    if (MeshFilter* filter = viewMeshFilter.Get())
        if (viewMesh && filter->SharedMesh() == viewMesh) filter->SetMesh(nullptr);
}

}  // namespace vantora::game

/*
 * Turns a scene object's transform and lens settings into view and projection matrices, and
 * converts points between world and screen pixels with them. Enabling and disabling add and remove
 * the camera in a shared registry, which the main-camera lookup scans. Both pixel conversions use
 * the same matrix product and pixel rectangle, so they must change together.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/Registry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora {

VANTORA_COMPONENT(Camera) {
    f.Field("fieldOfView", &Camera::fieldOfView);
    f.Field("nearClipPlane", &Camera::nearClipPlane);
    f.Field("farClipPlane", &Camera::farClipPlane);
    f.Field("backgroundColor", &Camera::backgroundColor);
    f.Field("clearColor", &Camera::clearColor);
    f.Field("rendererIndex", &Camera::rendererIndex);
    f.Field("depth", &Camera::depth);
    f.Field("cullingMask", &Camera::cullingMask);
}

// Also removed here, so the registry keeps no dangling pointer if destruction comes without a
// disable.
Camera::~Camera() {
    RenderRegistry<Camera>::Remove(this);
}

void Camera::OnEnable() {
    RenderRegistry<Camera>::Add(this);
}

void Camera::OnDisable() {
    RenderRegistry<Camera>::Remove(this);
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Vector3 p = t.Position();
    return glm::lookAtLH(p, p + t.Forward(), t.Up());
}

// Clamps keep the matrix finite: near 1 with far 0.5 gives far 1.001, and an aspect of zero or
// less becomes 1.
Matrix4 Camera::ProjectionMatrix(float aspect) const {
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n * 1.001f, farClipPlane);
    const float fov = std::clamp(fieldOfView, 0.1f, 179.0f);
    return glm::perspectiveLH(fov * kDeg2Rad, aspect > 0 ? aspect : 1.0f, n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 clip = ProjectionMatrix(Aspect()) * ViewMatrix() * Vector4(world, 1.0f);
    const Vector3 local = GetTransform().InverseTransformPoint(world);
    // A point in the camera's own plane has no projection; dividing by w would give infinities.
    if (clip.w == 0.0f) return {0, 0, local.z};
    const Vector3 ndc = Vector3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * float(pixelRect_.width), (ndc.y * 0.5f + 0.5f) * float(pixelRect_.height),
            local.z};
}

ViewRay Camera::ScreenPointToRay(const Vector2& pixel) const {
    const float w = float(std::max(1, pixelRect_.width)), h = float(std::max(1, pixelRect_.height));
    // Pixel x 600 of 800 gives 0.5, which WorldToScreenPoint maps back to 600.
    const Vector2 ndc{pixel.x / w * 2.0f - 1.0f, pixel.y / h * 2.0f - 1.0f};
    const Matrix4 inv = glm::inverse(ProjectionMatrix(Aspect()) * ViewMatrix());
    Vector4 a = inv * Vector4(ndc, -1.0f, 1.0f);
    Vector4 b = inv * Vector4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    return {Vector3(a), SafeNormalize(Vector3(b - a))};
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : RenderRegistry<Camera>::All()) {
        if (c->IsDestroyed() || !c->IsActiveAndEnabled() || c->targetTexture) continue;
        if (World::Current() && &c->GetWorld() != World::Current()) continue;
        // Lowest depth wins; on a tie the earlier registry entry stays.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

}  // namespace vantora

#pragma once
// A 30 x 30 m test level (floor, border walls and scattered wall boxes, some turned), and
// Bullet's own ray test against the same walls merged into one triangle-mesh BVH, used as
// the reference for the fast wall index in tests and benchmarks.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/StaticWallIndex.h"
#include "tests/support/BoxTriangles.h"

namespace vantora::testlevel {

// 40 upright boxes 2.5 m high (4 border walls, 36 inner walls 0.2-0.6 m thick, a third
// of them turned), plus the floor slab whose top is y = 0.
inline std::vector<WallBox> MakeLevel(unsigned seed = 7, int innerWalls = 36, bool turned = true) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-13.0f, 13.0f), len(0.8f, 4.0f), thick(0.1f, 0.3f),
        yaw(0.0f, 180.0f);
    std::vector<WallBox> boxes;
    boxes.push_back({{0, -0.5f, 0}, {15.0f, 0.5f, 15.0f}, 0});  // floor
    boxes.push_back({{0, 1.25f, 15.1f}, {15.2f, 1.25f, 0.1f}, 0});
    boxes.push_back({{0, 1.25f, -15.1f}, {15.2f, 1.25f, 0.1f}, 0});
    boxes.push_back({{15.1f, 1.25f, 0}, {0.1f, 1.25f, 15.0f}, 0});
    boxes.push_back({{-15.1f, 1.25f, 0}, {0.1f, 1.25f, 15.0f}, 0});
    for (int i = 0; i < innerWalls; ++i) {
        const bool alongX = (i % 2) == 0;
        Vector3 half = alongX ? Vector3{len(rng), 1.25f, thick(rng)} : Vector3{thick(rng), 1.25f, len(rng)};
        boxes.push_back({{pos(rng), 1.25f, pos(rng)}, half, turned && i % 3 == 0 ? yaw(rng) : 0.0f});
    }
    return boxes;
}

inline bool InsideAny(const std::vector<WallBox>& boxes, const Vector3& p) {
    for (const WallBox& b : boxes) {
        const float r = -b.yaw * kDeg2Rad;
        const Vector3 d = p - b.center;
        const float lx = d.x * std::cos(r) + d.z * std::sin(r), lz = -d.x * std::sin(r) + d.z * std::cos(r);
        if (std::abs(lx) <= b.halfExtents.x && std::abs(d.y) <= b.halfExtents.y &&
            std::abs(lz) <= b.halfExtents.z)
            return true;
    }
    return false;
}

// Bullet's rayTest against all boxes merged into one btBvhTriangleMeshShape.
class BulletMeshReference {
  public:
    explicit BulletMeshReference(const std::vector<WallBox>& boxes) {
        for (const WallBox& b : boxes) AddBoxTriangles(mesh_, b);
        shape_ = std::make_unique<btBvhTriangleMeshShape>(&mesh_, true);
        object_.setCollisionShape(shape_.get());
        world_.addCollisionObject(&object_);
        world_.updateAabbs();
    }
    bool Raycast(const Vector3& o, const Vector3& d, float maxDistance, WallHit& hit) {
        const btVector3 from(o.x, o.y, o.z),
            to(o.x + d.x * maxDistance, o.y + d.y * maxDistance, o.z + d.z * maxDistance);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return false;
        hit.distance = maxDistance * cb.m_closestHitFraction;
        hit.point = Vector3{cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z()};
        hit.normal = Vector3{cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z()};
        return true;
    }

  private:
    btTriangleMesh mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
    btCollisionObject object_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
};

// A random horizontal-ish sight ray from open floor at eye height.
struct Ray {
    Vector3 origin, direction;
};
inline std::vector<Ray> MakeRays(const std::vector<WallBox>& boxes, int count, unsigned seed = 11,
                                 bool tilted = true) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-14.5f, 14.5f), angle(0.0f, 360.0f), height(0.2f, 2.2f),
        tilt(-0.3f, 0.3f);
    std::vector<Ray> rays;
    while (static_cast<int>(rays.size()) < count) {
        Vector3 o{pos(rng), height(rng), pos(rng)};
        if (InsideAny(boxes, o)) continue;
        Vector3 d = DirectionFromYaw(angle(rng));
        if (tilted) d.y = tilt(rng);
        rays.push_back({o, glm::normalize(d)});
    }
    return rays;
}

}  // namespace vantora::testlevel

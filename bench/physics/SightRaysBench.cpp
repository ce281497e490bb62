// Sight rays on every shipped level, walls and props as the level loads them: the physics
// world's ray (the wall index plus the props on the sight layer) against Bullet's own rayTest
// on the same shapes, the walls merged into one BVH mesh, with the same rays in the same run.
// The speed is Bullet's with its primitives for the props; the hits are checked against
// Bullet's exact triangle test on every shape (its primitives' convex cast is approximate).
// Rays: every cone of the level swept round in 10-degree turns at its own height and range,
// and a tilted set from the same origins.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ShippedLevel.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Layers.h"
#include "game/opponents/SectorFOV.h"

using namespace vantora;

namespace {

struct SightRay {
    Vector3 origin, direction;
    float range;
};

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Bullet's collision world with the sight layer's shapes: the walls merged into one triangle
// BVH, and the props either as Bullet's primitives or as triangles in the same BVH.
class BulletReference {
  public:
    // `tessellated`: props go into the mesh as triangles (the exact reference for the hits);
    // else each prop is Bullet's own primitive (what a Bullet user would cast against, for speed).
    explicit BulletReference(bool tessellated) : tessellated_(tessellated) {}
    void AddWalls(const std::vector<WallBox>& boxes) {
        for (const WallBox& b : boxes) {
            const Quaternion q = QuaternionFromYaw(b.yaw);
            btVector3 c[8];
            for (int k = 0; k < 8; ++k) {
                const Vector3 l{(k & 1) ? b.halfExtents.x : -b.halfExtents.x,
                                (k & 2) ? b.halfExtents.y : -b.halfExtents.y,
                                (k & 4) ? b.halfExtents.z : -b.halfExtents.z};
                c[k] = Bt(b.center + q * l);
            }
            AddCube(c);
            ++wallBoxes_;
        }
    }
    void AddCube(const btVector3 (&c)[8]) {
        static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& f : faces) {
            mesh_.addTriangle(c[f[0]], c[f[1]], c[f[2]]);
            mesh_.addTriangle(c[f[0]], c[f[2]], c[f[3]]);
        }
    }
    // A prop's shape into the same mesh: a box exactly, a capsule or sphere finely tessellated
    // (512 segments round, 128 rings per cap: within 0.015 mm of the true surface, outside it).
    void AddProp(const ShapeDesc& s, const Vector3& position, const Quaternion& rotation) {
        if (!tessellated_) {
            AddPrimitive(s, position, rotation);
            return;
        }
        auto world = [&](const Vector3& local) { return Bt(position + rotation * (s.center + local)); };
        if (s.type == ShapeDesc::Type::Box) {
            const Vector3 h = glm::abs(s.size) * 0.5f;
            btVector3 c[8];
            for (int k = 0; k < 8; ++k)
                c[k] = world({(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z});
            AddCube(c);
        } else {
            const float r = s.radius;
            const float half =
                s.type == ShapeDesc::Type::Capsule ? std::max(s.height * 0.5f - r, 0.0f) : 0.0f;
            constexpr int kRound = 512, kRings = 128;
            // Vertices slightly outside the radius so chords both ways stay outside the surface.
            const float out = r / std::cos(3.14159265f / kRound) / std::cos(0.7853982f / kRings);
            const float outY = r / std::cos(0.7853982f / kRings);
            auto ring = [&](float y, float radius, int k) {
                const float a = 6.2831853f * static_cast<float>(k) / kRound;
                return world({radius * std::sin(a), y, radius * std::cos(a)});
            };
            std::vector<std::pair<float, float>> rows;  // (y, radius) from bottom to top
            for (int i = 0; i <= kRings; ++i) {
                const float t = -1.5707963f + 1.5707963f * static_cast<float>(i) / kRings;
                rows.push_back({-half + outY * std::sin(t), out * std::cos(t)});
            }
            for (int i = 0; i <= kRings; ++i) {
                const float t = 1.5707963f * static_cast<float>(i) / kRings;
                rows.push_back({half + outY * std::sin(t), out * std::cos(t)});
            }
            for (std::size_t j = 0; j + 1 < rows.size(); ++j)
                for (int k = 0; k < kRound; ++k) {
                    const btVector3 a = ring(rows[j].first, rows[j].second, k),
                                    b = ring(rows[j].first, rows[j].second, k + 1),
                                    c = ring(rows[j + 1].first, rows[j + 1].second, k),
                                    d = ring(rows[j + 1].first, rows[j + 1].second, k + 1);
                    mesh_.addTriangle(a, b, d);
                    mesh_.addTriangle(a, d, c);
                }
        }
        ++props_;
    }
    void AddPrimitive(const ShapeDesc& s, const Vector3& position, const Quaternion& rotation) {
        std::unique_ptr<btCollisionShape> shape;
        switch (s.type) {
            case ShapeDesc::Type::Box:
                shape = std::make_unique<btBoxShape>(Bt(glm::abs(s.size) * 0.5f));
                break;
            case ShapeDesc::Type::Sphere:
                shape = std::make_unique<btSphereShape>(s.radius);
                break;
            case ShapeDesc::Type::Capsule:
                shape = std::make_unique<btCapsuleShape>(s.radius, std::max(s.height - 2 * s.radius, 0.0f));
                break;
        }
        shape->setMargin(0);
        auto object = std::make_unique<btCollisionObject>();
        btTransform t;
        t.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        t.setOrigin(Bt(position + rotation * s.center));
        object->setWorldTransform(t);
        object->setCollisionShape(shape.get());
        world_.addCollisionObject(object.get());
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(object));
        ++props_;
    }
    void Finish() {
        if (mesh_.getNumTriangles() > 0) {
            // Unquantized: the quantized tree crashed Bullet's ray walk on one shipped map (w2-10).
            wallShape_ = std::make_unique<btBvhTriangleMeshShape>(&mesh_, false);
            walls_.setCollisionShape(wallShape_.get());
            world_.addCollisionObject(&walls_);
        }
        world_.updateAabbs();
    }
    bool Raycast(const Vector3& o, const Vector3& d, float maxDistance, float& distance) {
        const btVector3 from = Bt(o), to = Bt(o + d * maxDistance);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return false;
        distance = maxDistance * cb.m_closestHitFraction;
        return true;
    }
    int Props() const { return props_; }
    int WallBoxes() const { return wallBoxes_; }

  private:
    btTriangleMesh mesh_;
    bool tessellated_;
    int wallBoxes_ = 0, props_ = 0;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::unique_ptr<btBvhTriangleMeshShape> wallShape_;
    btCollisionObject walls_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
};

void BM_SightRays(benchmark::State& state, const std::string& level) {
    bench::ShippedLevel run(level);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    World& world = run.GetWorld();
    const int sightLayer = Layers::NameToLayer("Obstacle");
    const std::uint32_t mask = 1u << sightLayer;
    BulletReference bullet(false), exact(true);
    // Each prop's bounding sphere: grid origins stay clear of props as they do of walls.
    std::vector<std::pair<Vector3, float>> propBounds;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        const GameObject& g = c->GetGameObject();
        if (!c->IsActiveAndEnabled() || g.Layer() != sightLayer || c->isTrigger) continue;
        if (auto* walls = dynamic_cast<StaticWallsCollider*>(c)) {
            bullet.AddWalls(walls->Boxes());
            exact.AddWalls(walls->Boxes());
            if (std::getenv("VANTORA_BENCH_SHOW"))
                for (const WallBox& b : walls->Boxes())
                    std::fprintf(stderr, "wall (%g %g %g) h (%g %g %g) yaw %g\n", b.center.x, b.center.y,
                                 b.center.z, b.halfExtents.x, b.halfExtents.y, b.halfExtents.z, b.yaw);
        } else {
            bullet.AddProp(c->Shape(), c->GetTransform().Position(), c->GetTransform().Rotation());
            const auto& shape = c->Shape();
            const float reach = shape.type == decltype(shape.type)::Box
                                    ? glm::length(shape.size * 0.5f)
                                    : shape.radius + shape.height * 0.5f;
            propBounds.emplace_back(c->GetTransform().Position() + c->GetTransform().Rotation() * shape.center,
                                    reach + 0.05f);
            exact.AddProp(c->Shape(), c->GetTransform().Position(), c->GetTransform().Rotation());
            if (std::getenv("VANTORA_BENCH_SHOW")) {
                const Vector3 p = c->GetTransform().Position();
                const Quaternion q = c->GetTransform().Rotation();
                std::fprintf(stderr,
                             "prop %s %s at (%g %g %g) q=(%g %g %g %g) type %d size (%g %g %g) r %g h %g c "
                             "(%g %g %g)\n",
                             g.Name().c_str(), c->TypeName().c_str(), p.x, p.y, p.z, q.w, q.x, q.y, q.z,
                             static_cast<int>(c->Shape().type), c->Shape().size.x, c->Shape().size.y,
                             c->Shape().size.z, c->Shape().radius, c->Shape().height, c->Shape().center.x,
                             c->Shape().center.y, c->Shape().center.z);
            }
        }
    }
    bullet.Finish();
    exact.Finish();

    std::vector<SightRay> rays;
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> yaw(0.0f, 360.0f), tilt(-0.3f, 0.3f);
    const auto cones = world.FindObjectsOfType<game::SectorFOV>();
    for (const game::SectorFOV* cone : cones) {
        const Vector3 o = cone->GetTransform().Position();
        const float range = cone->memScale > 0 ? cone->memScale : cone->viewDistance;
        const int n = std::max(1, RoundToInt(cone->viewWidth * cone->meshResolution));
        const float step = cone->viewWidth / static_cast<float>(n);
        for (int turn = 0; turn < 36; ++turn) {
            const float base = cone->GetTransform().Yaw() + static_cast<float>(turn) * 10.0f;
            for (int i = 0; i <= n; ++i)
                rays.push_back(
                    {o, DirectionFromYaw(base - cone->viewWidth * 0.5f + step * static_cast<float>(i)),
                     range});
        }
        for (int i = 0; i < 256; ++i) {
            Vector3 d = DirectionFromYaw(yaw(rng));
            d.y = tilt(rng);
            rays.push_back({o, glm::normalize(d), range});
        }
    }
    // Guard-height origins on a 2 m grid over the walls' extent, outside every wall box and clear
    // of every prop (an origin on a crate's corner is no guard's eye), 36 rays each
    // at a guard's range: levels without cones get rays too.
    std::vector<WallBox> boxes;
    for (const StaticWallsCollider* w : world.FindObjectsOfType<StaticWallsCollider>())
        if (w->GetGameObject().Layer() == sightLayer)
            boxes.insert(boxes.end(), w->Boxes().begin(), w->Boxes().end());
    Vector3 lo{1e9f}, hi{-1e9f};
    for (const WallBox& b : boxes)
        lo = glm::min(lo, b.center - b.halfExtents), hi = glm::max(hi, b.center + b.halfExtents);
    auto inside = [&](const Vector3& p) {
        for (const WallBox& b : boxes)
            if (glm::all(glm::lessThanEqual(glm::abs(p - b.center), b.halfExtents))) return true;
        for (const auto& [centre, reach] : propBounds)
            if (glm::distance(p, centre) <= reach) return true;
        return false;
    };
    for (float x = lo.x + 1; x < hi.x; x += 2)
        for (float z = lo.z + 1; z < hi.z; z += 2) {
            const Vector3 o{x, 0.5f, z};
            if (inside(o)) continue;
            for (int k = 0; k < 36; ++k)
                rays.push_back({o, DirectionFromYaw(static_cast<float>(k) * 10.0f + 0.5f), 6.0f});
        }
    if (rays.empty()) {
        state.SkipWithError("the level has no walls");
        return;
    }

    const PhysicsWorld& physics = PhysicsSystem::Get(world).GetPhysicsWorld();
    if (std::getenv("VANTORA_BENCH_SHOW"))
        for (const SightRay& r : rays)
            if (!std::isfinite(r.origin.x + r.origin.y + r.origin.z + r.direction.x + r.direction.y +
                               r.direction.z + r.range))
                std::fprintf(stderr, "non-finite ray o=(%g %g %g) d=(%g %g %g) r=%g\n", r.origin.x,
                             r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z, r.range);
    int mismatches = 0, nativeMismatches = 0;
    for (const SightRay& r : rays) {
        PhysicsHit h;
        float d = 0;
        const bool a =
            physics.Raycast(r.origin, r.direction, r.range, mask, QueryTriggerInteraction::Ignore, h);
        const bool b = exact.Raycast(r.origin, r.direction, r.range, d);
        float dn = 0;
        const bool n = bullet.Raycast(r.origin, r.direction, r.range, dn);
        nativeMismatches += a != n || (a && std::abs(h.distance - dn) > 1e-4f);
        const bool bad = a != b || (a && std::abs(h.distance - d) > 1e-4f);
        if (bad && std::getenv("VANTORA_BENCH_SHOW") && mismatches < 5)
            std::fprintf(stderr, "mismatch o=(%g %g %g) d=(%g %g %g) r=%g index=%d %g bullet=%d %g\n",
                         r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z,
                         r.range, a, a ? h.distance : 0.f, b, d);
        mismatches += bad;
    }

    std::size_t i = 0, count = rays.size();
    int hits = 0;
    PhysicsHit h;
    for (auto _ : state) {
        const SightRay& r = rays[i];
        if (++i == count) i = 0;
        hits += physics.Raycast(r.origin, r.direction, r.range, mask, QueryTriggerInteraction::Ignore, h);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Bullet over the same rays, timed here so both figures come from the same run.
    const std::size_t bulletRays = std::max<std::size_t>(count * 4, 200000);
    const auto t0 = std::chrono::steady_clock::now();
    float d = 0;
    for (std::size_t k = 0; k < bulletRays; ++k) {
        const SightRay& r = rays[k % count];
        hits += bullet.Raycast(r.origin, r.direction, r.range, d);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(hits);
    state.counters["bullet_rays_per_s"] = static_cast<double>(bulletRays) / seconds;
    // Against Bullet's ray test on the triangles of every shape; and against its primitives,
    // whose convex cast is only approximate (millimetres on capsules, misses near boxes).
    state.counters["mismatches"] = mismatches;
    state.counters["bullet_primitive_disagreements"] = nativeMismatches;
    state.counters["rays"] = static_cast<double>(count);
    state.counters["cones"] = static_cast<double>(cones.size());
    state.counters["props"] = bullet.Props();
    state.counters["wall_boxes"] = bullet.WallBoxes();
}

const bool registered = [] {
    for (const std::string& address : bench::ShippedLevelAddresses()) {
        const std::string name = "BM_SightRays/" + address.substr(address.find('/') + 1);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [address](benchmark::State& s) { BM_SightRays(s, address); });
    }
    return true;
}();

}  // namespace

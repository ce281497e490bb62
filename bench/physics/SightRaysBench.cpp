// Sight rays on every shipped level, walls and props as the level loads them: the physics
// world's ray (the wall index plus the props on the sight layer) against Bullet's own rayTest
// on the same shapes (the walls merged into one BVH mesh, the props as Bullet's primitives)
// with the same rays in the same run. The hits are checked against an exact answer worked out
// in double precision on every shape (Bullet's convex cast of its primitives is approximate,
// and its triangle test takes or drops a ray through an edge by rounding).
// Rays: every cone of the level swept round in 10-degree turns at its own height and range,
// and a tilted set from the same origins.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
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
#include "tests/support/BoxTriangles.h"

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
// BVH, the props as Bullet's own primitives (what a Bullet user would cast against).
class BulletReference {
  public:
    void AddWalls(const std::vector<WallBox>& boxes) {
        for (const WallBox& b : boxes) {
            testlevel::AddBoxTriangles(mesh_, b);
            ++wallBoxes_;
        }
    }
    void AddProp(const ShapeDesc& s, const Vector3& position, const Quaternion& rotation) {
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

// The exact answer in double precision. Boxes are closed and met within the index's skin; a
// wall that holds the origin stops the ray there, a prop that holds it is passed; spheres and
// upright capsules are solved exactly.
class ExactReference {
  public:
    void AddWalls(const std::vector<WallBox>& boxes) {
        for (const WallBox& b : boxes) {
            const double yaw = static_cast<double>(b.yaw) * 3.14159265358979323846 / 180.0;
            shapes_.push_back({ShapeDesc::Type::Box, true, glm::dvec3(b.center),
                               glm::conjugate(glm::angleAxis(yaw, glm::dvec3(0, 1, 0))),
                               glm::dvec3(b.halfExtents), 0, 0});
        }
    }
    void AddProp(const ShapeDesc& s, const Vector3& position, const Quaternion& rotation) {
        const glm::dquat q(rotation.w, rotation.x, rotation.y, rotation.z);
        const glm::dvec3 centre = glm::dvec3(position) + q * glm::dvec3(s.center);
        shapes_.push_back({s.type, false, centre, glm::conjugate(q), glm::abs(glm::dvec3(s.size)) * 0.5,
                           s.radius, std::max(s.height * 0.5 - s.radius, 0.0)});
    }
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, float& distance) const {
        double best = static_cast<double>(maxDistance) + 1;
        for (const Shape& s : shapes_) {
            const double t = Entry(s, glm::dvec3(origin), glm::dvec3(direction));
            if (t >= 0 && t < best) best = t;
        }
        if (best > maxDistance) return false;
        distance = static_cast<float>(best);
        return true;
    }

  private:
    struct Shape {
        ShapeDesc::Type type;
        bool wall;
        glm::dvec3 centre;
        glm::dquat toLocal;
        glm::dvec3 half;            // a box's half extents
        double radius, halfHeight;  // a sphere's or capsule's; halfHeight: the capsule's core
    };
    // Where the ray meets the shape, or -1.
    static double Entry(const Shape& s, const glm::dvec3& o, const glm::dvec3& d) {
        const glm::dvec3 lo = s.toLocal * (o - s.centre), ld = s.toLocal * d;
        switch (s.type) {
            case ShapeDesc::Type::Box: {
                const double skin = StaticWallIndex::kBoxSkin;
                double tNear = -1e300, sNear = -1e300, sFar = 1e300;
                for (int a = 0; a < 3; ++a) {
                    if (std::abs(ld[a]) < 1e-12) {
                        if (std::abs(lo[a]) > s.half[a] + skin) return -1;
                        continue;
                    }
                    double t0 = (-s.half[a] - lo[a]) / ld[a], t1 = (s.half[a] - lo[a]) / ld[a];
                    if (t0 > t1) std::swap(t0, t1);
                    const double grow = skin / std::abs(ld[a]);
                    tNear = std::max(tNear, t0);
                    sNear = std::max(sNear, t0 - grow), sFar = std::min(sFar, t1 + grow);
                }
                if (sNear > sFar || sFar < 0) return -1;
                if (sNear < 0) return s.wall ? 0 : -1;
                return tNear;
            }
            case ShapeDesc::Type::Sphere:
                return Ball(lo, ld, s.radius);
            case ShapeDesc::Type::Capsule: {
                const double h = s.halfHeight, r = s.radius;
                const glm::dvec3 axis{0, std::clamp(lo.y, -h, h), 0};
                if (glm::dot(lo - axis, lo - axis) < r * r) return -1;  // starts inside
                double best = -1;
                const double a = ld.x * ld.x + ld.z * ld.z;
                if (a > 1e-18) {
                    const double b = lo.x * ld.x + lo.z * ld.z, c = lo.x * lo.x + lo.z * lo.z - r * r;
                    const double disc = b * b - a * c;
                    if (disc >= 0) {
                        const double t = (-b - std::sqrt(disc)) / a;
                        if (t >= 0 && std::abs(lo.y + ld.y * t) <= h) best = t;
                    }
                }
                for (const double cap : {-h, h}) {
                    const double t = Ball(lo - glm::dvec3{0, cap, 0}, ld, r);
                    if (t >= 0 && (best < 0 || t < best)) best = t;
                }
                return best;
            }
        }
        return -1;
    }
    // A ball of radius r round the local origin; -1 when missed or the ray starts inside.
    static double Ball(const glm::dvec3& lo, const glm::dvec3& ld, double r) {
        const double a = glm::dot(ld, ld), b = glm::dot(lo, ld), c = glm::dot(lo, lo) - r * r;
        if (c < 0) return -1;
        const double disc = b * b - a * c;
        if (disc < 0) return -1;
        const double t = (-b - std::sqrt(disc)) / a;
        return t >= 0 ? t : -1;
    }
    std::vector<Shape> shapes_;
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
    BulletReference bullet;
    ExactReference exact;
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
            const float reach = shape.type == decltype(shape.type)::Box ? glm::length(shape.size * 0.5f)
                                                                        : shape.radius + shape.height * 0.5f;
            propBounds.emplace_back(
                c->GetTransform().Position() + c->GetTransform().Rotation() * shape.center, reach + 0.05f);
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
            std::fprintf(stderr,
                         "mismatch o=(%.9g %.9g %.9g) d=(%.9g %.9g %.9g) r=%g index=%d %.7g n=(%g %g %g) "
                         "bullet=%d %.7g\n",
                         r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z,
                         r.range, a, a ? h.distance : 0.f, h.normal.x, h.normal.y, h.normal.z, b, d);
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
    // Against the exact answer; and Bullet's own answers against the index's, which differ where
    // its primitives' convex cast is approximate (millimetres on capsules, misses near boxes).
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

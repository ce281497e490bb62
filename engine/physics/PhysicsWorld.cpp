/*
 * Simulates colliders, bodies and joints with Bullet and answers ray, box and sphere queries.
 * Callers hold ids made of a slot index and a generation, so an id whose slot was freed or reused
 * finds nothing. Setters change a record, then bring its Bullet object in line and wake or unlink
 * what touched it. Step sweeps the kinematic moves, runs Bullet, gathers the touching pairs and
 * compares them with the last step's to make events. Rays ask the wall index first and test other
 * colliders only up to the wall hit. Some const queries fill shared caches, so they must not run
 * on several threads at once.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/ChangeGrid.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace vantora {

namespace {
// Stands for "no collider" or "no body" in the links between records. It equals the index of a
// default PhysicsId, so such an id lies outside the slot lists and finds nothing.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr float kContactOffset = 0.01f;  // shapes this close count as touching
constexpr float kSweepSkin = 0.002f;     // a swept body stops this far short of a wall

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    // The order changes here: this constructor takes w first, while Bullet's takes x, y, z, w.
    // Mixing them up still compiles and gives a wrong rotation.
    return Quaternion{q.w(), q.x(), q.y(), q.z()};
}
btTransform MakeTransform(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}
// Bullet keeps (1 - damping)^dt of a body's speed each step; a drag that leaves e^-drag of it
// after one second is damping 1 - e^-drag.
btScalar DampingOf(float drag) {
    // A drag of 1 leaves e^-1, about 0.37, of the speed after one second, so the damping is about
    // 0.63. Zero and negative drags give none.
    return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f;
}
}  // namespace

// Exact entry of a ray into a box, sphere or upright capsule posed at `pose`, within
// [0, maxT]. A ray that starts inside passes out unseen (unlike a wall's, which stops it).
bool ExactRay(const ShapeDesc& shape, const btTransform& pose, const Vector3& origin, const Vector3& dir,
              float maxT, float& tOut, Vector3& normalOut) {
    // The ray is taken into the shape's own frame, so the cases below deal with a shape that is
    // upright and centred. A rotation keeps lengths, so a t found here also holds along the world
    // ray; only the normal has to be turned back at the end.
    const Quaternion q = FromBt(pose.getRotation());
    const Quaternion qi = glm::conjugate(q);
    const Vector3 lo = qi * (origin - FromBt(pose.getOrigin())) - shape.center;
    const Vector3 ld = qi * dir;
    float t = 0;
    Vector3 n{0};
    switch (shape.type) {
        case ShapeDesc::Type::Box: {
            // As in the wall index: closed, met within its skin, entered on the box itself.
            const Vector3 h = glm::abs(shape.size) * 0.5f;
            // Two spans are followed: sNear to sFar on the box grown by its skin decides whether
            // it is met, and tNear on the true box gives the distance. A unit box at the origin
            // and a ray from x = -2 along +x give tNear = (-0.5 + 2) / 1 = 1.5 on axis 0, with the
            // normal facing -x.
            float tNear = -1e30f, sNear = -1e30f, sFar = 1e30f;
            int axis = -1;
            for (int a = 0; a < 3; ++a) {
                // The ray runs parallel to this pair of faces, where dividing would give
                // infinities or NaN. It only has to lie between the grown faces.
                if (std::abs(ld[a]) < 1e-12f) {
                    if (std::abs(lo[a]) > h[a] + StaticWallIndex::kBoxSkin) return false;
                    continue;
                }
                float t0 = (-h[a] - lo[a]) / ld[a], t1 = (h[a] - lo[a]) / ld[a];
                if (t0 > t1) std::swap(t0, t1);
                // The skin's thickness turned into length along the ray: with a direction
                // component of 0.5 the ray needs twice the skin's depth to cross it.
                const float grow = StaticWallIndex::kBoxSkin / std::abs(ld[a]);
                if (t0 > tNear) tNear = t0, axis = a;
                sNear = std::max(sNear, t0 - grow), sFar = std::min(sFar, t1 + grow);
                if (sNear > sFar) return false;
            }
            if (axis < 0 || sNear < 0) return false;  // behind, or starting in it: passed
            t = tNear;
            n[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
            break;
        }
        case ShapeDesc::Type::Sphere: {
            // Solves t*t + 2bt + c = 0, which needs a direction of unit length. From 5 units
            // before the centre of a sphere of radius 1: b = -5, c = 24, disc = 1 and t = 5 - 1 =
            // 4. A negative c means the start is inside.
            const float r = shape.radius, b = glm::dot(lo, ld), c = glm::dot(lo, lo) - r * r;
            if (c < 0) return false;
            const float disc = b * b - c;
            if (disc < 0) return false;
            t = -b - std::sqrt(disc);
            if (t < 0) return false;
            n = (lo + ld * t) / r;
            break;
        }
        case ShapeDesc::Type::Capsule: {
            // Half the length of the line between the two cap centres. Height 2 and radius 0.5
            // give 1 - 0.5 = 0.5; a height below the diameter gives 0, which leaves a sphere.
            const float r = shape.radius, h = std::max(shape.height * 0.5f - r, 0.0f);
            // The point on that line nearest to the start; a start closer to it than the radius is
            // inside the capsule.
            const float cy = std::clamp(lo.y, -h, h);
            if (glm::dot(lo - Vector3{0, cy, 0}, lo - Vector3{0, cy, 0}) < r * r) return false;  // inside
            float best = 1e30f;
            const float a = ld.x * ld.x + ld.z * ld.z;
            // Meets the endless cylinder in x and z only, then keeps the hit when its height lies
            // between the cap centres. A ray along the axis has no sideways part and can enter
            // only through a cap.
            if (a > 1e-12f) {  // the side
                const float b = lo.x * ld.x + lo.z * ld.z, c = lo.x * lo.x + lo.z * lo.z - r * r;
                const float disc = b * b - a * c;
                if (disc >= 0) {
                    const float tc = (-b - std::sqrt(disc)) / a;
                    const float y = lo.y + ld.y * tc;
                    if (tc >= 0 && std::abs(y) <= h)
                        best = tc, n = Vector3{lo.x + ld.x * tc, 0, lo.z + ld.z * tc} / r;
                }
            }
            // Each cap is tested as a whole sphere. An entry on the half hidden inside the
            // cylinder does no harm, because the ray then entered the capsule earlier and the
            // smaller t wins.
            for (float capY : {-h, h}) {  // the two caps
                const Vector3 oc = lo - Vector3{0, capY, 0};
                const float b = glm::dot(oc, ld), c = glm::dot(oc, oc) - r * r, disc = b * b - c;
                if (disc < 0) continue;
                const float ts = -b - std::sqrt(disc);
                if (ts >= 0 && ts < best) best = ts, n = (oc + ld * ts) / r;
            }
            if (best > 1e29f) return false;
            t = best;
            break;
        }
    }
    // A hit exactly at maxT counts. Raycast relies on this to see equal hits and choose between
    // them by rank.
    if (t > maxT) return false;
    tOut = t;
    normalOut = q * n;
    return true;
}

// Bullet keeps raw pointers to the shapes and objects owned here through unique_ptr, so records
// may move when their lists grow while those objects stay where they are. References to the
// records themselves go stale when a collider, body or joint is added.
struct PhysicsWorld::Impl {
    struct ColliderRec {
        std::uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        bool trigger = false;
        bool isWalls = false;
        int layer = 0;
        void* user = nullptr;
        ShapeDesc shape;
        std::unique_ptr<btConvexShape> convex;     // the shape itself, around its centre
        // Kept even while a body carries the shape, only out of the world, so the collider can
        // stand on its own again without a new object.
        std::unique_ptr<btCollisionObject> plain;  // own object when it is not a body's shape
        std::uint32_t body = kNone;
        bool plainInWorld = false;
        // static walls: one object per box
        std::vector<std::unique_ptr<btBoxShape>> wallShapes;
        std::vector<std::unique_ptr<btCollisionObject>> wallObjects;
        std::vector<WallBox> wallBoxes;
        // Where it was last recorded for ray reuse (see Touch).
        bool hasBounds = false;
        int boundsLayer = 0;
        Vector3 boundsLo{0}, boundsHi{0};
        btTransform boundsPose = btTransform::getIdentity();
        ShapeDesc boundsShape;
        btCollisionShape* Shape() const { return convex.get(); }
    };
    struct BodyRec {
        std::uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        bool inWorld = false;
        bool continuous = true;
        BodyDesc desc;
        std::unique_ptr<btRigidBody> rb;
        std::uint32_t collider = kNone;
        void* user = nullptr;
        // A pending MovePosition, used up by the next step's sweep. Position already reports the
        // target in the meantime; hasTurn does the same for rotation.
        bool hasMove = false;
        Vector3 moveTarget{0};
        bool hasTurn = false;
        Quaternion turnTarget{1, 0, 0, 0};
    };
    struct JointRec {
        std::uint32_t generation = 0;
        bool alive = false;
        std::uint32_t a = kNone, b = kNone;
        std::unique_ptr<btTypedConstraint> constraint;
    };
    struct Pair {
        // Made by AddCurrent from both slots and the trigger flag. Side a has the lower slot, so
        // one touching pair has one key whichever way round Bullet reports it.
        std::uint64_t key;
        ColliderId a, b;
        bool trigger;
        Vector3 point, normal, relVel;
    };

    struct Filter : btOverlapFilterCallback {
        Impl* impl;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (!impl->PairAllowed(o0, o1)) return false;
            // Solid pairs without a dynamic body never push each other: no contacts (a swept
            // kinematic move still reports what it runs into).
            const bool solid0 = !(o0->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const bool solid1 = !(o1->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // A pair with a trigger on either side passes even when neither body is dynamic, so
            // triggers still notice kinematic bodies.
            return !(solid0 && solid1 && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Built from pointers to the members above, so those must stay declared before it: they are
    // made earlier and destroyed later.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;
    Filter filter;
    btVector3 gravity{0, -9.81f, 0};
    // Kept symmetric by IgnoreLayerCollision, which lets PairAllowed read a single row.
    std::array<std::uint32_t, 32> layerMatrix;  // bit b of row a: layers a and b collide

    std::vector<ColliderRec> colliders;
    std::vector<BodyRec> bodies;
    std::vector<JointRec> joints;
    std::vector<std::uint32_t> freeColliders, freeBodies, freeJoints;

    StaticWallIndex wallIndex;
    std::vector<std::uint32_t> wallOwner;  // collider index of each box in wallIndex
    std::vector<std::uint32_t> wallBits;   // layer bit of each box in wallIndex
    std::uint32_t wallLayersBefore = 0;    // layers the walls were on at the last rebuild
    ChangeGrid changes;                    // where colliders changed, for reusing ray results
    std::vector<WallBox> wallScratch;
    std::array<int, 32> movingPerLayer{};  // enabled colliders per layer that are not walls
    std::uint32_t movingLayers = 0;
    // Objects in the world that are not walls, for rays that test a few candidates directly.
    struct Candidate {
        std::uint32_t layerBit;
        bool trigger;
        btCollisionObject* object;
        std::uint32_t collider;
    };
    mutable std::array<std::vector<Candidate>, 32> candidates;  // by layer
    mutable bool candidatesDirty = true;
    std::uint64_t structureSerial = 0;            // grows when colliders join, leave or switch
    std::array<std::uint64_t, 32> layerSerial{};  // grows when a collider on the layer moves or changes
    void Restructured() {
        candidatesDirty = true;
        ++structureSerial;
    }
    // The bounds of one layer's colliders (walls aside), four to a block, for rays that test
    // them all; made again on the first ray after one of them changed.
    struct LayerBlocks {
        // Starts at a value the serials, counted up from 0, have not reached, so the first ray on
        // a layer builds its blocks.
        std::uint64_t structure = ~0ull, serial = ~0ull;  // what they were made from
        BoxTree bounds;
        std::vector<Candidate> items;
    };
    mutable std::array<LayerBlocks, 32> layerBlocks;
    static constexpr float kBlockPad = 1e-3f;  // the bounds' margin round the shapes (metres)
    // Blocks hold as long as no collider anywhere joined, left or switched and none on this layer
    // changed. Movement on other layers does not make them stale.
    const LayerBlocks& BlocksOf(int layer) const {
        const LayerBlocks& lb = layerBlocks[static_cast<std::size_t>(layer)];
        if (lb.structure == structureSerial && lb.serial == layerSerial[static_cast<std::size_t>(layer)])
            return lb;
        return MakeBlocks(layer);
    }
    // The collider's Bullet object while it is in the Bullet world, else null.
    btCollisionObject* InWorldObject(const ColliderRec& r) const {
        // A collider carried by a body is represented by the body's object. A parked body still
        // sits in Bullet's world, so its enabled flag has to be checked as well.
        if (r.body != kNone) {
            const BodyRec& b = bodies[r.body];
            return b.inWorld && b.enabled ? b.rb.get() : nullptr;
        }
        return r.plainInWorld ? r.plain.get() : nullptr;
    }
    const LayerBlocks& MakeBlocks(int layer) const {
        LayerBlocks& lb = layerBlocks[static_cast<std::size_t>(layer)];
        lb.structure = structureSerial, lb.serial = layerSerial[static_cast<std::size_t>(layer)];
        lb.bounds.Clear();
        lb.items.clear();
        for (const ColliderRec& r : colliders) {
            if (!r.alive || !r.enabled || r.isWalls || (r.layer & 31) != layer) continue;
            btCollisionObject* o = InWorldObject(r);
            if (!o) continue;
            btVector3 lo, hi;
            o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
            // The number given to Add is the item's place in `items`; Raycast uses it to get back
            // from a box to its candidate, so the two lists must grow together.
            lb.bounds.Add(FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f) + Vector3{kBlockPad},
                          static_cast<std::uint32_t>(lb.items.size()));
            lb.items.push_back(
                {1u << (r.layer & 31), r.trigger, o, static_cast<std::uint32_t>(&r - colliders.data())});
        }
        lb.bounds.Finish();
        return lb;
    }
    // A gathered collider with its broadphase bounds as they were when gathered (colliders do
    // not change while a focus is set), so a ray reads them without visiting the collider.
    struct FocusItem {
        Candidate c;
        float lo[3], hi[3];
    };
    // The ray focus (SetRayFocus): the colliders on focusMask whose bounds meet the disc.
    mutable std::vector<FocusItem> focus;
    mutable bool focusActive = false;
    mutable std::uint32_t focusMask = 0;
    mutable QueryTriggerInteraction focusTriggers = QueryTriggerInteraction::Ignore;
    mutable Vector3 focusCenter{0};
    mutable float focusRadius = 0;
    // The focus by direction round its centre: bin k holds the colliders whose floor-plan bounds
    // a ray from the very centre may meet when its heading falls in the k-th slice of the circle
    // (every bin, for bounds round the centre). A sweep's rays all start there.
    static constexpr int kFocusBins = 64;
    mutable std::array<std::vector<FocusItem>, kFocusBins> focusBins;
    // A monotonic stand-in for a floor-plan heading, in [0, 4): cheaper than an angle.
    static float PseudoAngle(float x, float z) {
        // Walks round the diamond |x| + |z| = 1: (1, 0) gives 0, (0, 1) gives 1, (-1, 0) gives 2
        // and (0, -1) gives 3. Order round the circle is kept though equal steps are not equal
        // angles, which is enough for sorting into slices.
        const float sum = std::abs(x) + std::abs(z);
        if (!(sum > 0)) return 0;
        const float p = x / sum;
        return z >= 0 ? 1 - p : 3 + p;
    }
    static int BinOf(float pseudoAngle) {
        // Sixteen slices to a unit, so 1.5 falls in bin 24. A heading just below the +x axis may
        // round up to 4, which gives 64 and wraps to bin 0.
        const int b = static_cast<int>(pseudoAngle * (kFocusBins / 4.0f));
        return ((b % kFocusBins) + kFocusBins) % kFocusBins;
    }
    // Calls `file(bin)` for each slice a floor-plan box [x0, x1] x [z0, z1] covers as seen from
    // the centre (every slice when it holds the centre).
    template <typename F>
    void ForFocusBins(float x0, float z0, float x1, float z1, F&& file) const {
        constexpr float kPad = 0.02f;  // pseudo-angle units (about a degree): rounding stays inside
        const float cx = focusCenter.x, cz = focusCenter.z;
        // A centre within a millimetre of the box counts as inside. So close to an edge the
        // corners' headings could not be relied on, so the box goes into each slice.
        if (cx >= x0 - 1e-3f && cx <= x1 + 1e-3f && cz >= z0 - 1e-3f && cz <= z1 + 1e-3f) {
            for (int b = 0; b < kFocusBins; ++b) file(static_cast<std::size_t>(b));
            return;
        }
        // Seen from outside, a box's floor plan spans less than half the circle between corners.
        const float xs[2] = {x0 - cx, x1 - cx}, zs[2] = {z0 - cz, z1 - cz};
        const float first = PseudoAngle(xs[0], zs[0]);
        float a0 = first, a1 = first;
        for (int k = 1; k < 4; ++k) {
            float a = PseudoAngle(xs[k & 1], zs[k >> 1]);
            // Headings jump from 4 back to 0, so each corner is brought to within 2 of the first
            // one. With the first at 0.1, a corner at 3.9 becomes -0.1 and the range is -0.1 to
            // 0.1 instead of almost the whole circle.
            if (a - first > 2) a -= 4;
            if (first - a > 2) a += 4;
            a0 = std::min(a0, a), a1 = std::max(a1, a);
        }
        // Uses floor because the range may start below zero, where a plain cast would round the
        // wrong way: -0.1 less the padding is -0.12, times 16 is -1.92, so slice -2, which wraps
        // to bin 62.
        const int b0 = static_cast<int>(std::floor((a0 - kPad) * (kFocusBins / 4.0f)));
        const int b1 = static_cast<int>(std::floor((a1 + kPad) * (kFocusBins / 4.0f)));
        // The second condition stops after one full turn, so no bin gets the same collider twice.
        for (int b = b0; b <= b1 && b < b0 + kFocusBins; ++b)
            file(static_cast<std::size_t>(((b % kFocusBins) + kFocusBins) % kFocusBins));
    }
    // Files a gathered collider by the slices its floor-plan bounds cover as seen from the centre.
    void BinFocus(const FocusItem& c) const {
        ForFocusBins(c.lo[0], c.lo[2], c.hi[0], c.hi[2], [&](std::size_t b) { focusBins[b].push_back(c); });
    }
    // The wall boxes near the focus (StaticWallIndex::BoxesNear), and by slice as focusBins.
    mutable std::vector<StaticWallIndex::Footprint> focusWallsNear;
    mutable std::vector<std::uint32_t> focusWallList;
    mutable std::array<std::vector<std::uint32_t>, kFocusBins> focusWallBins;
    mutable bool focusWalls = false;            // the focus holds the walls on focusMask
    static constexpr int kBlockRayLimit = 256;  // more candidates than this: Bullet's broadphase

    // The movers on the focus layers bucketed by floor-plan cell, so that gathering a focus looks
    // only near its disc (and costs the same however large the level). Rebuilt when a collider on
    // the mask's layers changed, the candidates changed or another mask is asked for.
    static constexpr float kFocusCell = 4.0f;             // metres
    static constexpr std::uint32_t kFocusBuckets = 1024;  // hashed cells, a power of two
    static constexpr int kFocusMaxCells = 8;              // wider bounds go to focusWide
    mutable std::vector<Candidate> focusMovers;           // candidates on the mask
    mutable std::vector<std::uint32_t> focusBucketStart;  // kFocusBuckets + 1 offsets
    mutable std::vector<std::uint32_t> focusBucketItems;  // indices into focusMovers
    mutable std::vector<std::uint32_t> focusWide;         // movers too large for cells
    mutable std::vector<std::uint32_t> focusStamp;        // last gather that took each mover
    mutable std::uint32_t focusGather = 0;
    // What the buckets were made from: the colliders' structure and the mask's layers' serials
    // (movers elsewhere, such as guards walking on their own layer, leave them standing).
    mutable std::uint64_t focusGridStructure = ~0ull, focusGridLayers = ~0ull;
    mutable std::uint32_t focusGridMask = 0;
    static std::uint32_t FocusBucket(int ix, int iz) {
        // Cells far apart may share a bucket. That only costs a further test, since SetRayFocus
        // checks the bounds of what it finds.
        return (static_cast<std::uint32_t>(ix) * 73856093u ^ static_cast<std::uint32_t>(iz) * 19349663u) &
               (kFocusBuckets - 1);
    }
    // The cells [c0, c1] that [lo, hi] covers; false for bounds the cells cannot hold (too wide,
    // too far out, NaN).
    static bool FocusCells(float lo, float hi, int& c0, int& c1) {
        // Written so that NaN fails as well. A span below 28 metres (4 times 7) touches at most 8
        // cells wherever it starts.
        if (!(lo <= hi && lo > -1e6f && hi < 1e6f && hi - lo < kFocusCell * (kFocusMaxCells - 1)))
            return false;
        c0 = static_cast<int>(std::floor(lo / kFocusCell)),
        c1 = static_cast<int>(std::floor(hi / kFocusCell));
        return true;
    }
    // Grows whenever a collider on a layer of `mask` changes (the sum of growing serials).
    std::uint64_t MaskSerial(std::uint32_t mask) const {
        // Each serial only grows, so an equal sum for the same mask means that none of those
        // layers changed. Sums of different masks say nothing about each other, which is why
        // callers compare the mask too.
        std::uint64_t sum = 0;
        // `l &= l - 1` clears the lowest set bit and ctz names it, so the mask 0b1010 visits layer
        // 1 and then layer 3.
        for (std::uint32_t l = mask; l; l &= l - 1)
            sum += layerSerial[static_cast<std::size_t>(__builtin_ctz(l))];
        return sum;
    }
    // Puts every mover on `mask` in the buckets its floor-plan bounds cover.
    void BucketFocusMovers(std::uint32_t mask) const {
        if (candidatesDirty) RebuildCandidates();
        focusMovers.clear();
        focusWide.clear();
        for (std::uint32_t l = mask & movingLayers; l; l &= l - 1)
            for (const Candidate& c : candidates[static_cast<std::size_t>(__builtin_ctz(l))])
                if (c.object->getBroadphaseHandle()) focusMovers.push_back(c);
        // The buckets are one flat list filled in two passes: count the entries per bucket, turn
        // the counts into offsets, then write each mover's index into its cells. Nothing is
        // allocated per bucket.
        focusBucketStart.assign(kFocusBuckets + 1, 0);
        auto cells = [&](const Candidate& c, int& x0, int& z0, int& x1, int& z1) {
            const btBroadphaseProxy* p = c.object->getBroadphaseHandle();
            return FocusCells(p->m_aabbMin.x(), p->m_aabbMax.x(), x0, x1) &&
                   FocusCells(p->m_aabbMin.z(), p->m_aabbMax.z(), z0, z1);
        };
        int x0, z0, x1, z1;
        for (std::size_t i = 0; i < focusMovers.size(); ++i) {
            if (!cells(focusMovers[i], x0, z0, x1, z1)) continue;
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) ++focusBucketStart[FocusBucket(x, z) + 1];
        }
        // The counts were stored one place up, so after this sum bucket b's items lie from
        // start[b] up to start[b + 1]. Counts of 2, 0 and 3 give the offsets 0, 2, 2, 5.
        for (std::uint32_t b = 0; b < kFocusBuckets; ++b) focusBucketStart[b + 1] += focusBucketStart[b];
        focusBucketItems.resize(focusBucketStart[kFocusBuckets]);
        std::vector<std::uint32_t>& fill = focusStamp;  // scratch: next free slot per bucket
        fill.assign(focusBucketStart.begin(), focusBucketStart.end() - 1);
        for (std::size_t i = 0; i < focusMovers.size(); ++i) {
            if (!cells(focusMovers[i], x0, z0, x1, z1)) {
                focusWide.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    focusBucketItems[fill[FocusBucket(x, z)]++] = static_cast<std::uint32_t>(i);
        }
        // Turned back from scratch space into one stamp per mover. Zero means not taken yet,
        // because SetRayFocus raises focusGather to at least 1 before it compares.
        focusStamp.assign(focusMovers.size(), 0);
        focusGather = 0;
        focusGridStructure = structureSerial, focusGridLayers = MaskSerial(mask);
        focusGridMask = mask;
    }

    void RebuildCandidates() const {
        // The lists hold plain pointers to Bullet objects, so they must not be read after
        // Restructured until they have been made again.
        for (auto& list : candidates) list.clear();
        for (const ColliderRec& r : colliders) {
            if (!r.alive || !r.enabled || r.isWalls) continue;
            btCollisionObject* o = InWorldObject(r);
            if (o)
                candidates[static_cast<std::size_t>(r.layer & 31)].push_back(
                    {1u << (r.layer & 31), r.trigger, o, static_cast<std::uint32_t>(&r - colliders.data())});
        }
        candidatesDirty = false;
    }

    // Contacts of the last step and of the one being worked out. `prev` stays sorted by key, also
    // when DropPairs takes entries out, because Diff merges the two lists in order.
    std::vector<Pair> prev, cur;
    // removalOut does two jobs: it backs the span from TakeRemovalEvents and is scratch space for
    // Diff. Such a span therefore ends with the next take or the next step.
    std::vector<ContactEvent> events, removalEvents, removalOut;
    mutable std::vector<PhysicsHit> scratchHits;
    mutable std::vector<ColliderId> scratchIds;
    mutable std::vector<WallHit> wallScratchHits;

    Impl() {
        // Room for a busy focus up front, so sweeps do not grow the lists while a level plays.
        focus.reserve(64);
        for (auto& bin : focusBins) bin.reserve(16);
        focusWallsNear.reserve(128);
        focusWallList.reserve(128);
        for (auto& bin : focusWallBins) bin.reserve(32);
        layerMatrix.fill(0xFFFFFFFFu);
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(gravity);
        // Bullet then refreshes the bounds of active objects only. Code that places an object
        // calls updateSingleAabb itself, so queries made before the next step find it in its new
        // place.
        world.setForceUpdateAllAabbs(false);
        world.getDispatchInfo().m_allowedCcdPenetration = 0.0f;
    }
    ~Impl() {
        // Constraints go first, while the bodies they join still exist. The objects then leave the
        // world before the members that own them are destroyed, and the loop runs backwards so
        // that a removal does not disturb the places still to visit.
        for (auto& j : joints)
            if (j.alive) world.removeConstraint(j.constraint.get());
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    // --- record helpers -------------------------------------------------------------
    ColliderRec* Col(ColliderId id) {
        // Gives null for a slot that is out of range, free or reused. An id with slot 3 and
        // generation 1 finds nothing once slot 3 holds a collider of generation 2.
        if (id.index >= colliders.size()) return nullptr;
        ColliderRec& r = colliders[id.index];
        return r.alive && r.generation == id.generation ? &r : nullptr;
    }
    const ColliderRec* Col(ColliderId id) const { return const_cast<Impl*>(this)->Col(id); }
    BodyRec* Bod(BodyId id) {
        if (id.index >= bodies.size()) return nullptr;
        BodyRec& r = bodies[id.index];
        return r.alive && r.generation == id.generation ? &r : nullptr;
    }
    const BodyRec* Bod(BodyId id) const { return const_cast<Impl*>(this)->Bod(id); }
    ColliderId IdOf(std::uint32_t index) const { return {index, colliders[index].generation}; }

    // Bullet objects lead back to their records through two numbers: the user index is the
    // collider's slot and the second user index the body's slot, with -1 for none. Filters and
    // callbacks depend on both being kept right.
    bool IsBodyObject(const btCollisionObject* o) const { return o->getUserIndex2() >= 0; }

    // Takes part in contacts and queries: enabled, and its body (if any) enabled. Switched-off
    // colliders and bodies stay in Bullet's world, parked, so switching them on and off again
    // allocates nothing; these checks keep them out of everything meanwhile.
    bool Live(const ColliderRec& r) const {
        return r.alive && r.enabled && (r.body == kNone || bodies[r.body].enabled);
    }

    bool PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const int c0 = o0->getUserIndex(), c1 = o1->getUserIndex();
        // An object without a collider, such as a shapeless body, meets nothing. The boxes of one
        // wall collider share its slot, so they do not pair with each other.
        if (c0 < 0 || c1 < 0 || c0 == c1) return false;
        const int b0 = o0->getUserIndex2(), b1 = o1->getUserIndex2();
        if (b0 < 0 && b1 < 0) return false;  // two colliders without bodies never meet
        if (b0 >= 0 && b0 == b1) return false;
        const ColliderRec& r0 = colliders[static_cast<std::size_t>(c0)];
        const ColliderRec& r1 = colliders[static_cast<std::size_t>(c1)];
        if (!Live(r0) || !Live(r1)) return false;
        if (r0.body != kNone && r0.body == r1.body) return false;
        // One row is enough, since the matrix is symmetric.
        return (layerMatrix[static_cast<std::size_t>(r0.layer & 31)] >> (r1.layer & 31)) & 1u;
    }

    bool QueryAccepts(const btCollisionObject* o, std::uint32_t mask, QueryTriggerInteraction triggers,
                      bool skipWalls) const {
        const int c = o->getUserIndex();
        if (c < 0) return false;
        const ColliderRec& r = colliders[static_cast<std::size_t>(c)];
        if (!Live(r) || (skipWalls && r.isWalls)) return false;
        if (!((mask >> (r.layer & 31)) & 1u)) return false;
        return !r.trigger || triggers == QueryTriggerInteraction::Collide;
    }

    // Counts from the records again instead of adjusting, so a caller need not say what changed.
    // Run it after a change of layer or of an enabled flag: Raycast passes over a layer that is
    // missing from movingLayers.
    void RecountLayers() {
        Restructured();
        movingPerLayer.fill(0);
        movingLayers = 0;
        for (const ColliderRec& r : colliders)
            if (Live(r) && !r.isWalls) {
                ++movingPerLayer[static_cast<std::size_t>(r.layer & 31)];
                movingLayers |= 1u << (r.layer & 31);
            }
    }

    // The hull of `count` spheres of one radius. The radius is all margin, as in Bullet's own
    // sphere and capsule, so contacts are found on the centres (cheap) rather than by the
    // penetration solver.
    static std::unique_ptr<btConvexShape> RoundHull(const btVector3* centres, btScalar radius, int count) {
        // Room for two spheres, the most a caller asks for: one for a sphere and two for the ends
        // of a capsule.
        btScalar radii[2] = {radius, radius};
        auto hull = std::make_unique<btMultiSphereShape>(centres, radii, count);
        hull->setMargin(radius);
        // The shape caches its bounds with the margin included, so they have to be worked out
        // again after the margin was set.
        hull->recalcLocalAabb();
        return hull;
    }

    // Frees the previous shape, so no Bullet object in use may still point at it. SetColliderShape
    // sees to that by switching the collider off first.
    void BuildShape(ColliderRec& r, const ShapeDesc& s) {
        r.shape = s;
        // A shape off its object's origin is built around its centre (a hull of points or of
        // spheres), not wrapped in a compound shape: Bullet allocates for every pair a compound
        // meets, which a pooled shot would pay on each hit.
        const btVector3 c = ToBt(s.center);
        const bool offset = s.center != Vector3{0};
        switch (s.type) {
            case ShapeDesc::Type::Box: {
                const btVector3 h = ToBt(glm::abs(s.size) * 0.5f);
                if (!offset) {
                    r.convex = std::make_unique<btBoxShape>(h);
                    break;
                }
                // Inset by the margin and rounded by it, as Bullet's own box is.
                const btScalar margin =
                    std::max(btScalar(1e-4f), std::min({btScalar(0.04f), h.x(), h.y(), h.z()}));
                // A thin box gets a smaller margin: half sizes of 0.5, 0.5 and 0.02 give a margin
                // of 0.02 and a flat inner hull, which the margin then fills out to the full
                // thickness.
                const btVector3 inner = h - btVector3(margin, margin, margin);
                auto hull = std::make_unique<btConvexHullShape>();
                // The three low bits of i choose the corner's signs. Only the last point makes the
                // hull work out its bounds, so that happens once and not eight times.
                for (int i = 0; i < 8; ++i)
                    hull->addPoint(
                        c + btVector3(i & 1 ? inner.x() : -inner.x(), i & 2 ? inner.y() : -inner.y(),
                                      i & 4 ? inner.z() : -inner.z()),
                        i == 7);
                hull->setMargin(margin);
                r.convex = std::move(hull);
                break;
            }
            case ShapeDesc::Type::Sphere: {
                const btScalar rad = std::max(s.radius, 1e-4f);
                if (offset)
                    r.convex = RoundHull(&c, rad, 1);
                else
                    r.convex = std::make_unique<btSphereShape>(rad);
                break;
            }
            case ShapeDesc::Type::Capsule: {
                const btScalar rad = std::max(s.radius, 1e-4f);
                const btScalar half = std::max(s.height * 0.5f - rad, 0.0f);
                if (offset) {
                    const btVector3 ends[2] = {c - btVector3(0, half, 0), c + btVector3(0, half, 0)};
                    r.convex = RoundHull(ends, rad, 2);
                } else {
                    // Bullet takes the distance between the cap centres, not the full height:
                    // height 2 and radius 0.5 give half = 0.5 and a distance of 1.
                    r.convex = std::make_unique<btCapsuleShape>(rad, 2 * half);
                }
                break;
            }
        }
    }

    int CollisionFlagsFor(const ColliderRec& r, int base) const {
        return r.trigger ? (base | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                         : (base & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }

    void AddPlain(ColliderRec& r) {
        if (r.plainInWorld || !r.plain) return;
        r.plain->setCollisionFlags(CollisionFlagsFor(r, btCollisionObject::CF_STATIC_OBJECT));
        world.addCollisionObject(r.plain.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        r.plainInWorld = true;
    }
    void RemovePlain(ColliderRec& r) {
        if (!r.plainInWorld) return;
        world.removeCollisionObject(r.plain.get());
        r.plainInWorld = false;
    }

    // Puts a collider's objects into the world as its state asks (its own object, its walls,
    // or its body's shape).
    void Refresh(std::uint32_t ci) {
        // The objects come first, because Touch reads the pose and state they end up with.
        RefreshObjects(ci);
        Touch(ci, true);
    }
    void RefreshObjects(std::uint32_t ci) {
        Restructured();
        ColliderRec& r = colliders[ci];
        if (r.isWalls) {
            for (auto& o : r.wallObjects) {
                // Bullet gives an object a broadphase handle only while it is in the world, so no
                // separate flag is needed for each wall box.
                const bool in = o->getBroadphaseHandle() != nullptr;
                if (r.enabled && !in)
                    world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                             btBroadphaseProxy::AllFilter);
                else if (!r.enabled && in)
                    world.removeCollisionObject(o.get());
            }
            return;
        }
        if (r.body != kNone) {
            // A shape carried by a body must not also be there as an object of its own, or the
            // collider would be in the world twice.
            RemovePlain(r);
            RefreshBody(r.body);
        } else if (!r.plainInWorld) {
            AddPlain(r);
        } else {
            // In place: new flags, and pairs made again so layer or trigger changes count.
            r.plain->setCollisionFlags(CollisionFlagsFor(r, btCollisionObject::CF_STATIC_OBJECT));
            Repair(*r.plain);
        }
    }

    // Forgets the object's pairs and finds them again where it is now (none while it is parked:
    // the pair filter refuses them). Allocates nothing, unlike taking it out and back in.
    void Repair(btCollisionObject& o) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
        world.updateSingleAabb(&o);
        // An ordinary bounds update finds no new pairs for an object that has not moved, so the
        // update is forced. The pair filter is then asked about each neighbour with the present
        // flags and layers.
        broadphase.setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher);
    }

    void RemoveBodyFromWorld(BodyRec& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }

    void ApplyMass(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        btCollisionShape* shape = rb.getCollisionShape();
        if (b.desc.isKinematic) {
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Zero mass tells Bullet that forces and contacts do not move the body. It also marks
            // the body as static, which is why RefreshBodyObjects compares that state before and
            // after.
            rb.setMassProps(0, btVector3(0, 0, 0));
        } else {
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            const float m = std::max(b.desc.mass, 1e-4f);
            // The empty shape cannot work out an inertia, so a body without a shape uses its mass
            // on each axis and can still be turned.
            btVector3 inertia(m, m, m);
            if (shape != &emptyShape) shape->calculateLocalInertia(m, inertia);
            rb.setMassProps(m, inertia);
        }
        // setMassProps changes the inertia in the body's own frame; the world one that the solver
        // uses has to be derived from it again.
        rb.updateInertiaTensor();
        rb.setDamping(DampingOf(b.desc.drag), DampingOf(b.desc.angularDrag));
        ApplyConstraints(b);
    }
    void ApplyConstraints(BodyRec& b) {
        // Bullet multiplies the effect of forces and impulses by these factors, so 0 freezes an
        // axis. Speed the body already has along it is not touched, which is why SetConstraints
        // strips that itself.
        const std::uint32_t c = b.desc.constraints;
        b.rb->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                        c & kFreezePositionZ ? 0 : 1));
        b.rb->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                         c & kFreezeRotationZ ? 0 : 1));
    }
    void ApplyCcd(BodyRec& b) {
        float extent = 0;
        if (b.collider != kNone && colliders[b.collider].enabled) {
            const ShapeDesc& s = colliders[b.collider].shape;
            // Half the thinnest side of a box, or the radius. A box of 1 x 1 x 0.2 gives 0.1, so
            // the extra sweep starts once a step moves it more than 0.05, using a sphere of radius
            // 0.08. A threshold of 0 turns the sweep off.
            extent =
                s.type == ShapeDesc::Type::Box ? std::min({s.size.x, s.size.y, s.size.z}) * 0.5f : s.radius;
        }
        const bool on = b.continuous && !b.desc.isKinematic && extent > 0;
        b.rb->setCcdMotionThreshold(on ? extent * 0.5f : 0.0f);
        b.rb->setCcdSweptSphereRadius(on ? extent * 0.8f : 0.0f);
    }

    // Gives a body its shape, flags and mass as its records say. It stays in Bullet's world
    // (a switched-off body is parked there: not simulated, no pairs) unless it changes between
    // static and moving, which the world sorts out only when a body is added.
    void RefreshBody(std::uint32_t bi) {
        RefreshBodyObjects(bi);
        if (bodies[bi].collider != kNone) Touch(bodies[bi].collider, true);
    }
    void RefreshBodyObjects(std::uint32_t bi) {
        Restructured();
        BodyRec& b = bodies[bi];
        btRigidBody& rb = *b.rb;
        // Noted before ApplyMass can change it. If it differs afterwards, the body is taken out
        // and added again further down, still within this call.
        const bool wasStatic = rb.isStaticObject();
        ColliderRec* c = b.collider != kNone ? &colliders[b.collider] : nullptr;
        const bool shaped = c && c->enabled;
        // Without an enabled collider the body keeps moving with an empty shape and a user index
        // of -1, so the pair filter and the queries turn it away.
        rb.setCollisionShape(shaped ? c->Shape() : &emptyShape);
        rb.setUserIndex(shaped ? static_cast<int>(b.collider) : -1);
        int flags = rb.getCollisionFlags();
        flags = shaped ? CollisionFlagsFor(*c, flags) : (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        rb.setCollisionFlags(flags);
        ApplyMass(b);
        ApplyCcd(b);
        if (b.inWorld && rb.isStaticObject() != wasStatic) RemoveBodyFromWorld(b);
        // Without this flag Bullet would give the body the world's gravity when it is added, and
        // bodies that opted out would fall. In return, SetGravity has to update the bodies one by
        // one.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(b.desc.useGravity && !b.desc.isKinematic ? gravity : btVector3(0, 0, 0));
        if (!b.inWorld) {
            world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            b.inWorld = true;
        }
        if (b.enabled) {
            // Dynamic bodies fall asleep once at rest (and are woken by what changes them);
            // kinematic ones are moved every frame and stay awake.
            rb.forceActivationState(b.desc.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            rb.setDeactivationTime(0);
        } else {
            // Parked: Bullet neither moves it nor brings it into contact with anything.
            rb.forceActivationState(DISABLE_SIMULATION);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.clearForces();
            b.hasMove = b.hasTurn = false;
        }
        // Done last: the pair filter reads the flags, the user index and the enabled state, and
        // must see their final values.
        Repair(rb);
    }

    // --- sleep ------------------------------------------------------------------------
    // A sleeping dynamic body is not simulated until woken: forces, velocities, poses and
    // changes of its own wake it; Bullet wakes it when an awake body or a moving kinematic one
    // meets it; WakeAround wakes it when a collider it may rest on or against changes.
    static void Wake(BodyRec& b) {
        if (b.enabled && !b.desc.isKinematic && b.rb) b.rb->activate(true);
    }
    // Wakes the sleeping bodies whose bounds come within a few centimetres of `o`'s (a solid in
    // the world; triggers and parked objects wake nothing).
    void WakeAround(const btCollisionObject& o) {
        if (!o.getBroadphaseHandle() || (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ||
            o.getActivationState() == DISABLE_SIMULATION)
            return;
        btVector3 lo, hi;
        // Worked out from the object's present pose instead of read from the broadphase, then
        // grown by 5 centimetres on each side.
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                auto* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
                if (rb && !rb->isStaticOrKinematicObject() && rb->getActivationState() == ISLAND_SLEEPING)
                    rb->activate(true);
                return true;
            }
        } cb;
        broadphase.aabbTest(lo - pad, hi + pad, cb);
    }
    // The object collider `ci` has in Bullet's world: its own, or its body's.
    btCollisionObject* ObjectOf(std::uint32_t ci) {
        ColliderRec& r = colliders[ci];
        if (r.body != kNone) return bodies[r.body].rb.get();
        return r.plainInWorld ? r.plain.get() : nullptr;
    }
    void WakeAroundCollider(std::uint32_t ci) {
        // A wall collider has one object per box and none of its own in the world, so there is no
        // single place to look around.
        if (colliders[ci].isWalls) {
            WakeAll();
            return;
        }
        if (btCollisionObject* o = ObjectOf(ci)) WakeAround(*o);
    }
    void WakeAll() {
        for (BodyRec& b : bodies)
            if (b.alive) Wake(b);
    }

    // Ends every contact of collider `ci` at once, queueing exit events.
    void DropPairs(std::uint32_t ci) {
        // Packs the pairs that remain to the front in their old order, which keeps `prev` sorted
        // for Diff. Since the pair is gone from `prev`, no second exit follows; if both still
        // touch in the next step, that counts as a new enter. Call it before the record is freed,
        // because the events take their owners from it.
        std::size_t w = 0;
        for (std::size_t i = 0; i < prev.size(); ++i) {
            const Pair& p = prev[i];
            if (p.a.index == ci || p.b.index == ci) {
                ContactEvent e;
                e.kind = p.trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit;
                e.a = p.a, e.b = p.b;
                e.userA = colliders[p.a.index].user, e.userB = colliders[p.b.index].user;
                e.point = p.point, e.normal = p.normal, e.relativeVelocity = p.relVel;
                removalEvents.push_back(e);
            } else {
                prev[w++] = p;
            }
        }
        prev.resize(w);
    }

    void RebuildWallIndex() {
        // The three lists run in parallel, one entry per box, so the box number in a WallHit leads
        // straight to the collider that owns it.
        wallScratch.clear();
        wallOwner.clear();
        wallBits.clear();
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            const ColliderRec& r = colliders[i];
            if (!r.alive || !r.isWalls || !r.enabled) continue;
            for (const WallBox& w : r.wallBoxes) {
                wallScratch.push_back(w);
                wallOwner.push_back(i);
                wallBits.push_back(1u << (r.layer & 31));
            }
        }
        wallIndex.Build(wallScratch, 2.0f, wallBits);
        // Rays may now meet other walls anywhere on those layers.
        std::uint32_t layers = 0;
        for (const std::uint32_t b : wallBits) layers |= b;
        // The layers from the last build are marked too. Walls that were removed or changed layer
        // would otherwise leave old ray results standing there.
        changes.MarkAll(layers | wallLayersBefore);
        wallLayersBefore = layers;
    }

    // Where a collider is while it is in the world: its object's pose, and the floor-plan
    // bounds of its shape's bounding sphere there.
    bool SightPose(const ColliderRec& r, btTransform& pose, Vector3& lo, Vector3& hi) const {
        if (!Live(r) || r.isWalls) return false;
        const btCollisionObject* o = r.body != kNone ? bodies[r.body].rb.get() : r.plain.get();
        if (!o || !o->getBroadphaseHandle()) return false;
        pose = o->getWorldTransform();
        const Vector3 c = FromBt(pose * ToBt(r.shape.center));
        float radius = 0;
        switch (r.shape.type) {
            case ShapeDesc::Type::Box:
                // Half the diagonal, which holds for any rotation: a 2 x 2 x 1 box has a diagonal
                // of 3 and so a radius of 1.5.
                radius = glm::length(glm::abs(r.shape.size)) * 0.5f;
                break;
            case ShapeDesc::Type::Sphere:
                radius = r.shape.radius;
                break;
            case ShapeDesc::Type::Capsule:
                radius = std::max(r.shape.height * 0.5f, r.shape.radius);
                break;
        }
        lo = c - Vector3{radius}, hi = c + Vector3{radius};
        return true;
    }
    static bool SamePose(const btTransform& a, const btTransform& b) {
        // An exact comparison on purpose: Touch has to mark any movement, however small.
        return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
    }
    // Records for ray reuse that collider `ci` may have moved, changed or left: marks where it
    // was and where it is now. Without `force`, the very pose last marked (same shape, same
    // layer) marks nothing; any other, however close, marks.
    void Touch(std::uint32_t ci, bool force) {
        ColliderRec& r = colliders[ci];
        if (r.isWalls) return;  // RebuildWallIndex marks walls
        Vector3 lo{0}, hi{0};
        btTransform pose;
        const bool now = SightPose(r, pose, lo, hi);
        if (!force && now == r.hasBounds &&
            (!now || (r.boundsLayer == r.layer && r.boundsShape == r.shape && SamePose(pose, r.boundsPose))))
            return;
        // Both the layer it was on and the one it is on now are out of date. When they are the
        // same the serial grows by two, which does no harm because only a difference matters.
        ++layerSerial[static_cast<std::size_t>(r.boundsLayer & 31)];
        ++layerSerial[static_cast<std::size_t>(r.layer & 31)];
        // Old place and new place are both marked: a ray that used to be blocked may now be free,
        // and a free one blocked.
        if (r.hasBounds) changes.Mark(r.boundsLayer, r.boundsLo.x, r.boundsLo.z, r.boundsHi.x, r.boundsHi.z);
        if (now) changes.Mark(r.layer, lo.x, lo.z, hi.x, hi.z);
        r.hasBounds = now, r.boundsLo = lo, r.boundsHi = hi, r.boundsLayer = r.layer;
        r.boundsPose = pose, r.boundsShape = r.shape;
    }

    // --- contacts -------------------------------------------------------------------
    void AddCurrent(std::uint32_t c0, std::uint32_t c1, const Vector3& point, Vector3 normal,
                    const Vector3& v0, const Vector3& v1) {
        // normal points from c1 toward c0 on entry
        Vector3 va = v0, vb = v1;
        // The lower slot becomes side a. Swapping the sides also swaps the velocities and turns
        // the normal, so it still points from b toward a.
        if (c0 > c1) std::swap(c0, c1), std::swap(va, vb), normal = -normal;
        const bool trig = colliders[c0].trigger || colliders[c1].trigger;
        Pair p;
        // Sorts by a, then b, then the trigger flag. Colliders 2 and 5 as a trigger pair give 2 <<
        // 33 plus 10 plus 1. With the flag in the key, a pair that turns from trigger to solid
        // gives a trigger exit and a collision enter, not a stay.
        p.key =
            (static_cast<std::uint64_t>(c0) << 33) | (static_cast<std::uint64_t>(c1) << 1) | (trig ? 1u : 0u);
        p.a = IdOf(c0), p.b = IdOf(c1);
        p.trigger = trig;
        p.point = point, p.normal = normal;
        p.relVel = va - vb;
        cur.push_back(p);
    }

    Vector3 BodyVelocityOf(std::uint32_t ci) const {
        const ColliderRec& r = colliders[ci];
        // A collider without a body counts as standing still, even when it is moved through its
        // transform.
        if (r.body == kNone) return Vector3{0};
        return FromBt(bodies[r.body].rb->getLinearVelocity());
    }

    void CollectManifolds() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int k = m->getNumContacts();
            if (k == 0) continue;
            // Picks the deepest point of the manifold. Bullet keeps points whose shapes have
            // drifted slightly apart, so one farther off than kContactOffset does not count, and a
            // manifold with only such points is no contact.
            int best = -1;
            float bestD = kContactOffset;
            for (int j = 0; j < k; ++j) {
                const float d = m->getContactPoint(j).getDistance();
                if (d <= bestD) bestD = d, best = j;
            }
            if (best < 0) continue;
            const int c0 = m->getBody0()->getUserIndex(), c1 = m->getBody1()->getUserIndex();
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            const btManifoldPoint& cp = m->getContactPoint(best);
            const auto u0 = static_cast<std::uint32_t>(c0), u1 = static_cast<std::uint32_t>(c1);
            // Halfway between the two surfaces, so the reported point does not depend on which
            // object Bullet listed first.
            const Vector3 p = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal on B points from B toward A.
            const Vector3 v0 = BodyVelocityOf(u0), v1 = BodyVelocityOf(u1);
            AddCurrent(u0, u1, p, FromBt(cp.m_normalWorldOnB), v0, v1);
        }
    }

    void Diff() {
        // The merge below needs both lists sorted by key. `prev` already is, being the list sorted
        // here a step earlier.
        std::sort(cur.begin(), cur.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        // one entry per pair (walls give one manifold per box)
        cur.erase(
            std::unique(cur.begin(), cur.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
            cur.end());
        events.clear();
        std::size_t i = 0, j = 0;
        auto emit = [&](const Pair& p, ContactEvent::Kind kind) {
            ContactEvent e;
            e.kind = kind;
            e.a = p.a, e.b = p.b;
            // The slots still belong to the colliders in the pair, because removing a collider
            // takes its pairs out through DropPairs first.
            e.userA = colliders[p.a.index].user, e.userB = colliders[p.b.index].user;
            e.point = p.point, e.normal = p.normal, e.relativeVelocity = p.relVel;
            events.push_back(e);
        };
        using K = ContactEvent::Kind;
        // Walks both sorted lists together. With keys 1 and 4 before and 4 and 7 now, 1 is an
        // exit, 4 a stay and 7 an enter. An exit reports the point and normal kept from the last
        // step in which the pair touched.
        while (i < prev.size() || j < cur.size()) {
            if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
                emit(prev[i], prev[i].trigger ? K::TriggerExit : K::CollisionExit);
                ++i;
            } else if (i == prev.size() || cur[j].key < prev[i].key) {
                emit(cur[j], cur[j].trigger ? K::TriggerEnter : K::CollisionEnter);
                ++j;
            } else {
                emit(cur[j], cur[j].trigger ? K::TriggerStay : K::CollisionStay);
                ++i, ++j;
            }
        }
        // Fixed order by kind, pair order kept inside each kind (in-place counting sort).
        std::array<std::size_t, 6> count{}, start{};
        for (const ContactEvent& e : events) ++count[static_cast<std::size_t>(e.kind)];
        // Each kind starts where the previous one ends: two trigger enters and one trigger stay
        // make the kinds start at 0, 2 and 3.
        for (std::size_t k = 1; k < 6; ++k) start[k] = start[k - 1] + count[k - 1];
        removalOut.resize(events.size());
        for (const ContactEvent& e : events) removalOut[start[static_cast<std::size_t>(e.kind)]++] = e;
        events.swap(removalOut);
        removalOut.clear();
        // What was found now is what the next step compares with. Swapping keeps the memory of
        // both lists.
        std::swap(prev, cur);
        cur.clear();
    }

    // --- swept kinematic moves --------------------------------------------------------
    struct SweepHit {
        std::uint32_t collider;
        float fraction;
        Vector3 point, normal;
        bool solid;
    };
    std::vector<SweepHit> sweepHits;

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        Impl* impl;
        const btCollisionObject* self;
        std::uint32_t selfCollider;
        SweepCallback(Impl* i, const btCollisionObject* s, std::uint32_t c)
            : impl(i), self(s), selfCollider(c) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Asks PairAllowed and not the broadphase filter, because that one refuses solid pairs
            // without a dynamic body, and those are what a kinematic sweep has to find.
            return o != self && impl->PairAllowed(self, o);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            const btCollisionObject* o = r.m_hitCollisionObject;
            const auto c = static_cast<std::uint32_t>(o->getUserIndex());
            btVector3 n =
                normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            const bool solid = !impl->colliders[c].trigger && !impl->colliders[selfCollider].trigger;
            impl->sweepHits.push_back({c, r.m_hitFraction, FromBt(r.m_hitPointLocal), FromBt(n), solid});
            return m_closestHitFraction;  // keep 1 so every object along the way reports
        }
    };

    // Carries out a pending move: sweeps the shape to its target, stops just short of the first
    // solid in the way and adds what it met to this step's contacts. The request is used up even
    // when the body was blocked, so a caller that wants to keep pushing must ask again before each
    // step.
    void SweepKinematic(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        btTransform from = rb.getWorldTransform();
        btTransform to = from;
        if (b.hasTurn) to.setRotation(ToBt(b.turnTarget));
        if (b.hasMove) to.setOrigin(ToBt(b.moveTarget));
        b.hasMove = b.hasTurn = false;
        const btVector3 delta = to.getOrigin() - from.getOrigin();
        const float len = delta.length();
        ColliderRec* c = b.collider != kNone ? &colliders[b.collider] : nullptr;
        // A pure turn, a tiny move or a body without an enabled shape goes straight to its target
        // without a sweep.
        if (c && c->enabled && len > 1e-6f) {
            // The sweep keeps the end rotation throughout (Bullet sweeps do not turn).
            btTransform f(to.getBasis(), from.getOrigin()), t(to.getBasis(), to.getOrigin());
            sweepHits.clear();
            SweepCallback cb(this, &rb, b.collider);
            world.convexSweepTest(c->convex.get(), f, t, cb, 0.0f);
            const Vector3 dir = FromBt(delta / len);
            float stop = 1.0f;
            // Only a surface that faces the move can stop it. A floor the body slides along has a
            // normal at right angles to the direction and is ignored; otherwise the body would
            // stick to it.
            for (const SweepHit& h : sweepHits)
                if (h.solid && glm::dot(h.normal, dir) < -1e-3f && h.fraction < stop) stop = h.fraction;
            // The speed the move asks for, over its whole length. Bullet has not derived the
            // body's velocity for this move yet, so the contact has to be given it.
            const Vector3 v = FromBt(delta) / std::max(1e-6f, Time());
            // Things beyond the stopping point were never reached and are dropped. Triggers passed
            // on the way count whichever way their surface faces.
            for (const SweepHit& h : sweepHits)
                if (h.fraction <= stop && (!h.solid || glm::dot(h.normal, dir) < -1e-3f))
                    AddCurrent(b.collider, h.collider, h.point, h.normal, v, BodyVelocityOf(h.collider));
            if (stop < 1.0f) {
                // A 2 metre move with a stop at fraction 0.5 travels 1 - 0.002 = 0.998 metres. The
                // max keeps a body that is already against the wall from being pushed backwards.
                const float travel = std::max(0.0f, stop * len - kSweepSkin);
                to.setOrigin(from.getOrigin() + delta * (travel / len));
            }
        }
        rb.setWorldTransform(to);  // the step derives the body's velocity from this move
        world.updateSingleAabb(&rb);
    }
    float stepDt = 0.02f;
    float Time() const { return stepDt; }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

namespace {
void* LibraryAlloc(std::size_t size) {
    return ::operator new(size);
}
void LibraryFree(void* p) {
    ::operator delete(p);
}
}  // namespace

void PhysicsWorld::RouteLibraryAllocationsThroughNew() {
    // Sets the allocator for all of Bullet, not for one world. Call it before Bullet has allocated
    // anything, or memory from the old allocator would be handed to LibraryFree.
    btAlignedAllocSetCustom(&LibraryAlloc, &LibraryFree);
}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = ToBt(g);
    impl_->world.setGravity(impl_->gravity);
    // The bodies are flagged to ignore the world's gravity, so each one that uses it gets the new
    // value directly. Sleeping ones are woken after this, since they would not react until
    // something else woke them.
    for (auto& b : impl_->bodies)
        if (b.alive && b.desc.useGravity && !b.desc.isKinematic) b.rb->setGravity(impl_->gravity);
    impl_->WakeAll();
}
Vector3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Layer numbers wrap into 0 to 31, so 33 means layer 1.
    a &= 31, b &= 31;
    auto& m = impl_->layerMatrix;
    // Both rows are written to keep the matrix symmetric. A pair that touches now and becomes
    // ignored gets its exit from the next step, not from this call.
    if (ignore) {
        m[static_cast<std::size_t>(a)] &= ~(1u << b);
        m[static_cast<std::size_t>(b)] &= ~(1u << a);
    } else {
        m[static_cast<std::size_t>(a)] |= 1u << b;
        m[static_cast<std::size_t>(b)] |= 1u << a;
    }
    // Existing pairs are filtered again when their objects re-enter the pair cache.
    for (std::uint32_t i = 0; i < impl_->colliders.size(); ++i)
        if (impl_->colliders[i].alive) {
            const int l = impl_->colliders[i].layer;
            if (l == a || l == b) impl_->Refresh(i);
        }
}
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !((impl_->layerMatrix[static_cast<std::size_t>(a & 31)] >> (b & 31)) & 1u);
}

ColliderId PhysicsWorld::AddCollider(const ShapeDesc& shape, const Vector3& position,
                                     const Quaternion& rotation, int layer, bool isTrigger, void* user) {
    Impl& m = *impl_;
    std::uint32_t i;
    if (!m.freeColliders.empty()) {
        i = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        i = static_cast<std::uint32_t>(m.colliders.size());
        m.colliders.emplace_back();
    }
    Impl::ColliderRec& r = m.colliders[i];
    // The generation outlives the reset of the record, so ids handed out for the slot's earlier
    // collider stay dead. The first collider in a new slot gets generation 1.
    const std::uint32_t gen = r.generation + 1;
    r = Impl::ColliderRec{};
    r.generation = gen;
    r.alive = true;
    r.trigger = isTrigger;
    r.layer = layer & 31;
    r.user = user;
    m.BuildShape(r, shape);
    r.plain = std::make_unique<btCollisionObject>();
    r.plain->setCollisionShape(r.Shape());
    r.plain->setWorldTransform(MakeTransform(position, rotation));
    r.plain->setUserIndex(static_cast<int>(i));
    r.plain->setUserIndex2(-1);
    m.AddPlain(r);
    m.Touch(i, true);
    m.RecountLayers();
    return {i, gen};
}

ColliderId PhysicsWorld::AddStaticWalls(std::span<const WallBox> boxes, int layer, void* user) {
    Impl& m = *impl_;
    // Starts as an ordinary collider to get its slot and record. Its own object is then taken out
    // of the world and one object per box stands in for it.
    ColliderId id = AddCollider(ShapeDesc{}, Vector3{0}, Quaternion{1, 0, 0, 0}, layer, false, user);
    Impl::ColliderRec& r = m.colliders[id.index];
    m.RemovePlain(r);
    r.isWalls = true;
    r.wallBoxes.assign(boxes.begin(), boxes.end());
    for (const WallBox& w : boxes) {
        auto shape = std::make_unique<btBoxShape>(ToBt(glm::abs(w.halfExtents)));
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape.get());
        obj->setWorldTransform(MakeTransform(w.center, QuaternionFromYaw(w.yaw)));
        // Each box carries the slot of the one wall collider, so contacts and queries report that
        // collider whichever box was met.
        obj->setUserIndex(static_cast<int>(id.index));
        obj->setUserIndex2(-1);
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        r.wallShapes.push_back(std::move(shape));
        r.wallObjects.push_back(std::move(obj));
    }
    m.Refresh(id.index);
    m.RebuildWallIndex();
    m.RecountLayers();
    return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    Impl& m = *impl_;
    Impl::ColliderRec* r = m.Col(id);
    if (!r) return;
    // The order matters: neighbours are woken while the object is still in place, and the contacts
    // end while the record can still name both owners.
    m.WakeAroundCollider(id.index);
    m.DropPairs(id.index);
    if (r->body != kNone) {
        Impl::BodyRec& b = m.bodies[r->body];
        b.collider = kNone;
        m.RefreshBody(r->body);
    }
    // From here the collider's objects leave Bullet's world, and its body, if it had one, already
    // has the empty shape. Only then may the shapes and objects below be freed.
    r->enabled = false;
    if (r->isWalls)
        m.Refresh(id.index);
    else
        m.RemovePlain(*r);
    m.Touch(id.index, true);
    const bool walls = r->isWalls;
    r->alive = false;
    r->plain.reset();
    r->wallObjects.clear();
    r->wallShapes.clear();
    r->convex.reset();
    m.freeColliders.push_back(id.index);
    if (walls) m.RebuildWallIndex();
    m.RecountLayers();
}

bool PhysicsWorld::IsAlive(ColliderId id) const {
    return impl_->Col(id) != nullptr;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& m = *impl_;
    Impl::ColliderRec* r = m.Col(id);
    if (!r || r->enabled == enabled) return;
    // Done while the collider still counts as present, so that a body resting on it wakes and
    // falls. When switching on, the waking comes after the refresh instead, with the collider back
    // in its place.
    if (!enabled) m.WakeAroundCollider(id.index), m.DropPairs(id.index);
    r->enabled = enabled;
    m.Refresh(id.index);
    if (enabled) m.WakeAroundCollider(id.index);
    if (r->isWalls) m.RebuildWallIndex();
    m.RecountLayers();
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl::ColliderRec* r = impl_->Col(id);
    if (!r || r->layer == (layer & 31)) return;
    // Neighbours are woken before and after the change: some may lose what they rested on, and
    // others may now touch something they used to ignore.
    impl_->WakeAroundCollider(id.index);
    r->layer = layer & 31;
    impl_->Refresh(id.index);
    impl_->WakeAroundCollider(id.index);
    if (r->isWalls) impl_->RebuildWallIndex();
    impl_->RecountLayers();
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Impl::ColliderRec* r = impl_->Col(id);
    if (!r || r->trigger == isTrigger || r->isWalls) return;
    impl_->WakeAroundCollider(id.index);
    r->trigger = isTrigger;
    impl_->Refresh(id.index);
    impl_->WakeAroundCollider(id.index);
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
    Impl& m = *impl_;
    Impl::ColliderRec* r = m.Col(id);
    if (!r || r->isWalls) return;
    // Take the old shape out of the world before it is freed.
    const bool wasEnabled = r->enabled;
    m.WakeAroundCollider(id.index);
    // Switched off for the exchange, so a body that carries the shape falls back to the empty one
    // and points at nothing that BuildShape frees.
    r->enabled = false;
    m.Refresh(id.index);
    m.BuildShape(*r, shape);
    // Needed even while a body carries the shape: the collider's own object is kept for later and
    // would otherwise point at the freed one.
    r->plain->setCollisionShape(r->Shape());
    r->enabled = wasEnabled;
    m.Refresh(id.index);
    m.WakeAroundCollider(id.index);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Vector3& position, const Quaternion& rotation) {
    Impl::ColliderRec* r = impl_->Col(id);
    // A collider carried by a body cannot be placed on its own; move the body with SetPose.
    if (!r || r->body != kNone || !r->plain) return;
    const btTransform pose = MakeTransform(position, rotation);
    if (Impl::SamePose(pose, r->plain->getWorldTransform())) return;  // followers ask every frame
    // Wakes what is near the old place and, after the move, what is near the new one.
    if (r->plainInWorld) impl_->WakeAround(*r->plain);
    r->plain->setWorldTransform(pose);
    if (r->plainInWorld) {
        impl_->world.updateSingleAabb(r->plain.get());
        impl_->WakeAround(*r->plain);
    }
    impl_->Touch(id.index, false);
}

int PhysicsWorld::ColliderLayer(ColliderId id) const {
    const auto* r = impl_->Col(id);
    return r ? r->layer : -1;
}
bool PhysicsWorld::ColliderIsTrigger(ColliderId id) const {
    const auto* r = impl_->Col(id);
    return r && r->trigger;
}
void* PhysicsWorld::ColliderUser(ColliderId id) const {
    const auto* r = impl_->Col(id);
    return r ? r->user : nullptr;
}
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const auto* r = impl_->Col(id);
    if (!r || r->body == kNone) return {};
    return {r->body, impl_->bodies[r->body].generation};
}

BodyId PhysicsWorld::AddBody(const BodyDesc& desc, ColliderId shapeFrom, const Vector3& position,
                             const Quaternion& rotation, void* user) {
    Impl& m = *impl_;
    std::uint32_t i;
    if (!m.freeBodies.empty()) {
        i = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        i = static_cast<std::uint32_t>(m.bodies.size());
        m.bodies.emplace_back();
    }
    Impl::BodyRec& b = m.bodies[i];
    const std::uint32_t gen = b.generation + 1;
    b = Impl::BodyRec{};
    b.generation = gen;
    b.alive = true;
    b.desc = desc;
    b.user = user;
    // No motion state is given, so poses are set on and read from the body directly. The mass and
    // inertia here are provisional; RefreshBody below sets the final ones.
    btRigidBody::btRigidBodyConstructionInfo info(desc.isKinematic ? 0.0f : desc.mass, nullptr,
                                                  &m.emptyShape);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setWorldTransform(MakeTransform(position, rotation));
    // Bullet derives a kinematic body's velocity from the change between this pose and the world
    // pose. With both the same, placing the body does not count as movement.
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.rb->setUserIndex(-1);
    b.rb->setUserIndex2(static_cast<int>(i));
    b.rb->setFriction(0.6f);
    // Asleep only when really at rest: a slow roll is not cut short.
    b.rb->setSleepingThresholds(0.05f, 0.05f);
    if (Impl::ColliderRec* c = m.Col(shapeFrom)) {
        // A collider can shape only one body, so the body that had it becomes shapeless first.
        if (c->body != kNone) {
            m.bodies[c->body].collider = kNone;
            m.RefreshBody(c->body);
        }
        c->body = i;
        b.collider = shapeFrom.index;
        m.RemovePlain(*c);
    }
    m.RefreshBody(i);
    return {i, gen};
}

void PhysicsWorld::RemoveBody(BodyId id) {
    Impl& m = *impl_;
    Impl::BodyRec* b = m.Bod(id);
    if (!b) return;
    m.WakeAround(*b->rb);
    // Constraints refer to both bodies directly, so the joints must go before the body is freed.
    for (std::uint32_t j = 0; j < m.joints.size(); ++j)
        if (m.joints[j].alive && (m.joints[j].a == id.index || m.joints[j].b == id.index))
            RemoveJoint({j, m.joints[j].generation});
    m.RemoveBodyFromWorld(*b);
    if (b->collider != kNone) {
        Impl::ColliderRec& c = m.colliders[b->collider];
        m.DropPairs(b->collider);
        c.body = kNone;
        // Left where the body was.
        c.plain->setWorldTransform(b->rb->getWorldTransform());
        m.Refresh(b->collider);
    }
    b->alive = false;
    b->rb.reset();
    m.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsBodyAlive(BodyId id) const {
    return impl_->Bod(id) != nullptr;
}

void PhysicsWorld::SetBodyCollider(BodyId id, ColliderId collider) {
    Impl& m = *impl_;
    Impl::BodyRec* b = m.Bod(id);
    if (!b) return;
    Impl::ColliderRec* c = m.Col(collider);
    const std::uint32_t newIndex = c ? collider.index : kNone;
    // Binding the same collider again ends no contacts, so callers may repeat it freely.
    if (newIndex == b->collider) return;
    m.WakeAround(*b->rb);
    if (b->collider != kNone) {
        // The collider given up returns to the world as an object of its own, at the place where
        // the body is now.
        Impl::ColliderRec& old = m.colliders[b->collider];
        m.DropPairs(b->collider);
        old.body = kNone;
        old.plain->setWorldTransform(b->rb->getWorldTransform());
        b->collider = kNone;
        m.Refresh(static_cast<std::uint32_t>(&old - m.colliders.data()));
    }
    if (c) {
        // Takes the collider from the body that has it now. Called with an empty id, the inner
        // call only releases, so it goes no deeper.
        if (c->body != kNone) SetBodyCollider({c->body, m.bodies[c->body].generation}, {});
        // Contacts the collider had before it joined this body end here. If it still touches
        // something in the next step, that is a new enter.
        m.DropPairs(collider.index);
        c->body = id.index;
        b->collider = collider.index;
        m.RemovePlain(*c);
    }
    m.RefreshBody(id.index);
}

ColliderId PhysicsWorld::BodyCollider(BodyId id) const {
    const auto* b = impl_->Bod(id);
    if (!b || b->collider == kNone) return {};
    return impl_->IdOf(b->collider);
}

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b || b->enabled == enabled) return;
    if (!enabled) impl_->WakeAround(*b->rb);
    if (!enabled && b->collider != kNone) impl_->DropPairs(b->collider);
    b->enabled = enabled;
    if (enabled) {  // back without the motion or pending moves it had before
        btRigidBody& rb = *b->rb;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b->hasMove = b->hasTurn = false;
    }
    impl_->RefreshBody(id.index);
    impl_->RecountLayers();
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b || b->desc.isKinematic == kinematic) return;
    // Read before RefreshBody, which changes mass and flags, so that a released body can be given
    // the same motion afterwards.
    const btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    b->desc.isKinematic = kinematic;
    b->hasMove = b->hasTurn = false;
    impl_->RefreshBody(id.index);
    if (!kinematic) {  // a released body keeps the motion it was animated with
        b->rb->setLinearVelocity(v);
        b->rb->setAngularVelocity(w);
    } else {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    }
}
bool PhysicsWorld::IsKinematic(BodyId id) const {
    const auto* b = impl_->Bod(id);
    return b && b->desc.isKinematic;
}
void PhysicsWorld::SetUseGravity(BodyId id, bool on) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    b->desc.useGravity = on;
    b->rb->setGravity(on && !b->desc.isKinematic ? impl_->gravity : btVector3(0, 0, 0));
    Impl::Wake(*b);
}
bool PhysicsWorld::UseGravity(BodyId id) const {
    const auto* b = impl_->Bod(id);
    return b && b->desc.useGravity;
}
void PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    // Kept above zero because Bullet takes a mass of 0 for a body that cannot move.
    b->desc.mass = std::max(mass, 1e-4f);
    impl_->ApplyMass(*b);
    Impl::Wake(*b);
}
float PhysicsWorld::Mass(BodyId id) const {
    const auto* b = impl_->Bod(id);
    return b ? b->desc.mass : 0.0f;
}
void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    b->desc.drag = drag, b->desc.angularDrag = angularDrag;
    b->rb->setDamping(DampingOf(drag), DampingOf(angularDrag));
    Impl::Wake(*b);
}
void PhysicsWorld::SetConstraints(BodyId id, std::uint32_t constraints) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    b->desc.constraints = constraints;
    impl_->ApplyConstraints(*b);
    // frozen axes also stop what is already moving along them
    btVector3 v = b->rb->getLinearVelocity() * b->rb->getLinearFactor();
    btVector3 w = b->rb->getAngularVelocity() * b->rb->getAngularFactor();
    b->rb->setLinearVelocity(v);
    b->rb->setAngularVelocity(w);
    Impl::Wake(*b);
}
std::uint32_t PhysicsWorld::Constraints(BodyId id) const {
    const auto* b = impl_->Bod(id);
    return b ? b->desc.constraints : 0u;
}
void PhysicsWorld::SetContinuous(BodyId id, bool on) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    b->continuous = on;
    impl_->ApplyCcd(*b);
}

Vector3 PhysicsWorld::Position(BodyId id) const {
    const auto* b = impl_->Bod(id);
    if (!b) return Vector3{0};
    // A kinematic body reports its pending target, so reading back right after MovePosition gives
    // the value just set. If the sweep is then blocked, the position after the step falls short of
    // it.
    if (b->hasMove) return b->moveTarget;
    return FromBt(b->rb->getWorldTransform().getOrigin());
}
Quaternion PhysicsWorld::Rotation(BodyId id) const {
    const auto* b = impl_->Bod(id);
    if (!b) return Quaternion{1, 0, 0, 0};
    if (b->hasTurn) return b->turnTarget;
    return FromBt(b->rb->getWorldTransform().getRotation());
}
// Places the body at once without a sweep, so it can pass through walls. Its velocities stay as
// they are, and a pending move is dropped because it was meant for the old place.
void PhysicsWorld::SetPose(BodyId id, const Vector3& position, const Quaternion& rotation) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    const btTransform t = MakeTransform(position, rotation);
    if (b->inWorld) impl_->WakeAround(*b->rb);  // what rested on it
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->hasMove = b->hasTurn = false;
    if (b->inWorld) impl_->world.updateSingleAabb(b->rb.get());
    if (b->collider != kNone) impl_->Touch(b->collider, false);
    Impl::Wake(*b);
}
void PhysicsWorld::MovePosition(BodyId id, const Vector3& position) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    // Only kinematic bodies are swept to their target in the next step; any other is placed
    // immediately through SetPose.
    if (!b->desc.isKinematic) {
        SetPose(id, position, Rotation(id));
        return;
    }
    b->hasMove = true;
    b->moveTarget = position;
}
void PhysicsWorld::MoveRotation(BodyId id, const Quaternion& rotation) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b) return;
    if (!b->desc.isKinematic) {
        SetPose(id, Position(id), rotation);
        return;
    }
    b->hasTurn = true;
    b->turnTarget = rotation;
}
Vector3 PhysicsWorld::Velocity(BodyId id) const {
    const auto* b = impl_->Bod(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{0};
}
void PhysicsWorld::SetVelocity(BodyId id, const Vector3& v) {
    if (auto* b = impl_->Bod(id)) {
        // The factor is 0 on a frozen axis, so a velocity along it is dropped rather than kept.
        b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
        Impl::Wake(*b);
    }
}
Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const auto* b = impl_->Bod(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{0};
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const Vector3& w) {
    if (auto* b = impl_->Bod(id)) {
        b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
        Impl::Wake(*b);
    }
}
void PhysicsWorld::AddForce(BodyId id, const Vector3& force, ForceMode mode) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b || b->desc.isKinematic) return;
    Impl::Wake(*b);
    btRigidBody& rb = *b->rb;
    const btVector3 f = ToBt(force);
    // The two modes that ignore mass are multiplied by it, as Bullet divides by it again: an
    // acceleration of 10 on a mass of 2 becomes a force of 20. Forces act over the next step,
    // while impulses change the velocity now.
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(f * b->desc.mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(f * b->desc.mass);
            break;
    }
}
void PhysicsWorld::AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& worldPoint,
                                      ForceMode mode) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b || b->desc.isKinematic) return;
    Impl::Wake(*b);
    btRigidBody& rb = *b->rb;
    // Bullet wants the offset from the centre of mass in world axes. A force whose line misses
    // that centre also makes the body spin.
    const btVector3 rel = ToBt(worldPoint) - rb.getCenterOfMassPosition();
    const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const btVector3 f = ToBt(force) * (perMass ? b->desc.mass : 1.0f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rb.applyForce(f, rel);
    else
        rb.applyImpulse(f, rel);
}
void PhysicsWorld::AddTorque(BodyId id, const Vector3& torque, ForceMode mode) {
    Impl::BodyRec* b = impl_->Bod(id);
    if (!b || b->desc.isKinematic) return;
    Impl::Wake(*b);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->rb->applyTorque(ToBt(torque));
    else
        b->rb->applyTorqueImpulse(ToBt(torque));
}

JointId PhysicsWorld::AddJoint(BodyId a, BodyId bId, const Vector3& worldAnchor, float swingLimit,
                               float twistLimit) {
    Impl& m = *impl_;
    Impl::BodyRec* ra = m.Bod(a);
    Impl::BodyRec* rb = m.Bod(bId);
    if (!ra || !rb || ra == rb) return {};
    std::uint32_t i;
    if (!m.freeJoints.empty()) {
        i = m.freeJoints.back();
        m.freeJoints.pop_back();
    } else {
        i = static_cast<std::uint32_t>(m.joints.size());
        m.joints.emplace_back();
    }
    Impl::JointRec& j = m.joints[i];
    const std::uint32_t gen = j.generation + 1;
    j = Impl::JointRec{};
    j.generation = gen;
    j.alive = true;
    j.a = a.index, j.b = bId.index;
    const btTransform anchor(btQuaternion::getIdentity(), ToBt(worldAnchor));
    // The same world point expressed in each body's own frame, as the bodies stand now. For an
    // unrotated body at x = 3 and an anchor at x = 5 it lies at x = 2. The present poses thus
    // become the joint's rest pose, and the bodies should be in place before this call.
    const btTransform fa = ra->rb->getWorldTransform().inverse() * anchor;
    const btTransform fb = rb->rb->getWorldTransform().inverse() * anchor;
    auto cone = std::make_unique<btConeTwistConstraint>(*ra->rb, *rb->rb, fa, fb);
    // The limits come in degrees and are held to at least one degree, so a zero or negative limit
    // leaves a little play.
    const float swing = std::max(swingLimit, 1.0f) * kDeg2Rad, twist = std::max(twistLimit, 1.0f) * kDeg2Rad;
    cone->setLimit(swing, swing, twist);
    j.constraint = std::move(cone);
    Impl::Wake(*ra), Impl::Wake(*rb);
    // The `true` turns off collisions between the two joined bodies, which often overlap at the
    // joint.
    m.world.addConstraint(j.constraint.get(), true);
    return {i, gen};
}

void PhysicsWorld::RemoveJoint(JointId id) {
    Impl& m = *impl_;
    if (id.index >= m.joints.size()) return;
    Impl::JointRec& j = m.joints[id.index];
    // A joint may already be gone because RemoveBody took it along with its body; its old id then
    // does nothing here.
    if (!j.alive || j.generation != id.generation) return;
    m.world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.alive = false;
    m.freeJoints.push_back(id.index);
}

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    if (dt <= 0) return;
    m.stepDt = dt;
    // Cleared before the sweeps, not before CollectManifolds, because both add to the same list.
    // Diff later merges a pair that was found by both.
    m.cur.clear();
    for (auto& b : m.bodies)
        if (b.alive && b.inWorld && b.enabled && b.desc.isKinematic && (b.hasMove || b.hasTurn))
            m.SweepKinematic(b);
    // With 0 substeps Bullet advances by exactly dt once and keeps no leftover time, so the events
    // below describe this one step.
    m.world.stepSimulation(dt, 0, dt);
    // Moved bodies, for ray reuse (unchanged bounds mark nothing).
    for (auto& b : m.bodies)
        if (b.alive && b.inWorld && b.enabled && b.collider != kNone && !b.rb->isStaticObject())
            m.Touch(b.collider, false);
    m.CollectManifolds();
    m.Diff();
}

// Gathers the walls and movers that a ray inside the disc could meet, so that many rays from there
// test only short lists. It is a snapshot: colliders must not change until ClearRayFocus or the
// next focus. Raycast goes back to the general search for a ray that may leave the disc or asks
// for further layers.
void PhysicsWorld::SetRayFocus(const Vector3& center, float radius, std::uint32_t mask,
                               QueryTriggerInteraction triggers) const {
    const Impl& m = *impl_;
    m.focus.clear();
    for (auto& bin : m.focusBins) bin.clear();
    m.focusActive = true;
    m.focusMask = mask, m.focusTriggers = triggers, m.focusCenter = center, m.focusRadius = radius;
    // The walls in reach, by slice: a sweep's ray then tests the two or three boxes ahead of it
    // instead of the level's.
    m.focusWallsNear.clear();
    m.focusWallList.clear();
    for (auto& bin : m.focusWallBins) bin.clear();
    m.focusWalls = !m.wallIndex.Empty();
    if (m.focusWalls) {
        m.wallIndex.BoxesNear(center, radius, mask, m.focusWallsNear);
        constexpr float kGrow = 1e-3f;  // metres round each footprint, so rounding stays inside
        for (const StaticWallIndex::Footprint& f : m.focusWallsNear) {
            m.focusWallList.push_back(f.box);
            m.ForFocusBins(f.x0 - kGrow, f.z0 - kGrow, f.x1 + kGrow, f.z1 + kGrow,
                           [&](std::size_t b) { m.focusWallBins[b].push_back(f.box); });
        }
    }
    if ((mask & m.movingLayers) == 0) return;
    // The buckets outlive a single focus and are made again only when the movers, their layers'
    // serials or the mask differ from what they were made from.
    if (m.candidatesDirty || m.focusGridStructure != m.structureSerial ||
        m.focusGridLayers != m.MaskSerial(mask) || m.focusGridMask != mask)
        m.BucketFocusMovers(mask);
    if (++m.focusGather == 0) {  // the stamps wrapped: start them afresh
        std::fill(m.focusStamp.begin(), m.focusStamp.end(), 0u);
        m.focusGather = 1;
    }
    // Every height: the disc is on the floor plan.
    const float x0 = center.x - radius, x1 = center.x + radius, z0 = center.z - radius,
                z1 = center.z + radius;
    auto take = [&](std::uint32_t i) {
        // A mover lies in each cell its bounds cover and may turn up several times. The stamp lets
        // it through once per gather without clearing a list of flags each time.
        if (m.focusStamp[i] == m.focusGather) return;
        m.focusStamp[i] = m.focusGather;
        const Impl::Candidate& c = m.focusMovers[i];
        const btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
        const btVector3 &lo = proxy->m_aabbMin, &hi = proxy->m_aabbMax;
        // Compared with the square round the disc, so a mover near a corner may get in without
        // need. That costs a test but cannot give a wrong hit.
        if (lo.x() > x1 || hi.x() < x0 || lo.z() > z1 || hi.z() < z0) return;
        const Impl::ColliderRec& r = m.colliders[c.collider];
        if (r.isWalls || !m.Live(r)) return;
        m.focus.push_back({c, {lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}});
        m.BinFocus(m.focus.back());
    };
    // These are in no bucket, so they are looked at for every focus.
    for (const std::uint32_t i : m.focusWide) take(i);
    int cx0, cx1, cz0, cz1;
    if (!Impl::FocusCells(x0, x1, cx0, cx1) || !Impl::FocusCells(z0, z1, cz0, cz1)) {
        // A disc wider than a few cells: every mover.
        for (std::uint32_t i = 0; i < m.focusMovers.size(); ++i) take(i);
        return;
    }
    for (int z = cz0; z <= cz1; ++z)
        for (int x = cx0; x <= cx1; ++x) {
            const std::uint32_t b = Impl::FocusBucket(x, z);
            for (std::uint32_t k = m.focusBucketStart[b]; k < m.focusBucketStart[b + 1]; ++k)
                take(m.focusBucketItems[k]);
        }
}

void PhysicsWorld::ClearRayFocus() const {
    impl_->focusActive = false;
    impl_->focusWalls = false;
    impl_->focus.clear();
    for (auto& bin : impl_->focusBins) bin.clear();
}

std::uint64_t PhysicsWorld::ChangeSerial() const {
    return impl_->changes.Serial();
}

bool PhysicsWorld::ChangedSince(std::uint64_t serial, const Vector3& center, float radius,
                                std::uint32_t mask) const {
    return impl_->changes.ChangedSince(serial, center, radius, mask);
}

bool PhysicsWorld::ChangesSince(std::uint64_t serial, const Vector3& center, float radius, std::uint32_t mask,
                                std::vector<ChangeGrid::Bounds>& out) const {
    return impl_->changes.ChangesSince(serial, center, radius, mask, out);
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

std::span<const ContactEvent> PhysicsWorld::TakeRemovalEvents() {
    Impl& m = *impl_;
    // The two buffers change places: the caller reads one while new removals collect in the other,
    // and neither gives up its memory. The span is good until the next call or the next step.
    m.removalOut.swap(m.removalEvents);
    m.removalEvents.clear();
    return m.removalOut;
}

// --- queries ----------------------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    std::uint32_t mask = 0;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
    bool skipWalls = false;
    const btCollisionObject* object = nullptr;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // The nearest fraction so far is returned to Bullet, which then looks no farther along the
        // ray than that.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        object = r.m_collisionObject;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};
}  // namespace

}  // namespace vantora

// RayCallback needs the private Impl; define its filter where Impl is complete.
namespace vantora {
namespace {
bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return impl->QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                              skipWalls);
}

struct AllRayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    std::uint32_t mask = 0;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
    btVector3 from, to;
    std::vector<PhysicsHit>* out = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Walls are skipped because RaycastAll has already taken them from the wall index.
        return impl->QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                                  triggers, true);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_collisionObject;
        const auto c = static_cast<std::uint32_t>(o->getUserIndex());
        PhysicsHit h;
        h.collider = impl->IdOf(c);
        h.user = impl->colliders[c].user;
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        h.normal = FromBt(normalInWorld ? r.m_hitNormalLocal
                                        : o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        h.distance = (to - from).length() * r.m_hitFraction;
        // Keeps one entry per collider, the nearest. The fraction returned to Bullet is never
        // lowered, so the ray goes on to its end and objects behind others are found too.
        for (PhysicsHit& e : *out)
            if (e.collider == h.collider) {
                if (h.distance < e.distance) e = h;
                return m_closestHitFraction;
            }
        out->push_back(h);
        return m_closestHitFraction;
    }
};
}  // namespace

bool PhysicsWorld::RaycastBullet(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 std::uint32_t mask, QueryTriggerInteraction triggers,
                                 PhysicsHit& hit) const {
    const Impl& m = *impl_;
    RayCallback cb;
    cb.impl = &m, cb.mask = mask, cb.triggers = triggers, cb.skipWalls = false;
    // Bullet takes two end points and answers in fractions of the way between them, so this needs
    // a finite maxDistance and a direction of unit length.
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
    m.world.rayTest(from, to, cb);
    if (!cb.object) return false;
    const auto c = static_cast<std::uint32_t>(cb.object->getUserIndex());
    hit.collider = m.IdOf(c);
    hit.user = m.colliders[c].user;
    hit.distance = maxDistance * cb.m_closestHitFraction;
    hit.point = origin + direction * hit.distance;
    hit.normal = FromBt(cb.normal.normalized());
    return true;
}

// Flattened: the sight rays' hottest query, its helpers inlined into one frame.
__attribute__((flatten)) bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                    float maxDistance, std::uint32_t mask,
                                                    QueryTriggerInteraction triggers, PhysicsHit& hit) const {
    const Impl& m = *impl_;
    bool found = false;
    // How far the ray still has to look: a wall hit shortens it, and nothing behind that wall is
    // tested.
    float reach = maxDistance;
    // One division per axis; the walls and the other colliders' bounds share the set-up.
    const Vector3 inv{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    const BlockRay ray(origin, direction, inv);
    // A ray that stays inside the focus disc can meet only the walls gathered for it; from the
    // very centre, only those in its heading's slice.
    const float fx = origin.x - m.focusCenter.x, fz = origin.z - m.focusCenter.z;
    // A ray of length L that starts d from the centre stays in the disc when d + L <= radius. It
    // is compared in squares to save a root: with radius 10 and length 6 the start may be up to 4
    // away.
    const bool inFocus = m.focusActive && (mask & ~m.focusMask) == 0 && maxDistance <= m.focusRadius &&
                         fx * fx + fz * fz <= (m.focusRadius - maxDistance) * (m.focusRadius - maxDistance);
    // The slices were made for rays from this very point, so the comparison is exact. A nearly
    // vertical ray has no heading to choose a slice by and uses the full lists.
    const bool fromCentre = fx == 0.0f && fz == 0.0f && std::abs(direction.x) + std::abs(direction.z) > 1e-6f;
    if (!m.wallIndex.Empty()) {
        WallHit w;
        const bool met = inFocus && m.focusWalls
                             ? m.wallIndex.RaycastAmong(
                                   fromCentre ? m.focusWallBins[static_cast<std::size_t>(
                                                    Impl::BinOf(Impl::PseudoAngle(direction.x, direction.z)))]
                                              : m.focusWallList,
                                   origin, direction, maxDistance, w, mask)
                             : m.wallIndex.Raycast(ray, maxDistance, w, mask);
        if (met) {
            const std::uint32_t owner = m.wallOwner[static_cast<std::size_t>(w.box)];
            const auto& r = m.colliders[owner];
            if ((mask >> r.layer) & 1u) {
                hit.collider = m.IdOf(owner);
                hit.user = r.user;
                hit.point = w.point, hit.normal = w.normal, hit.distance = w.distance;
                found = true;
                reach = w.distance;
            }
        }
    }
    // Bullet only for what is not a wall, and only up to the wall hit.
    if ((mask & m.movingLayers) == 0 || reach <= 0) return found;
    // The other colliders get exact ray tests; candidates come from the layers' bounds in
    // blocks when there are not too many, else from Bullet's broadphase.
    struct Best {
        float t;
        Vector3 normal{0};
        std::uint32_t collider = kNone;
        std::uint32_t rank = 0;  // of the collider kept, where candidates come out of order
    } best{reach};
    // `rank`: the candidate's place in the order that decides between equal hits (the first).
    auto test = [&](const btCollisionObject* o, std::uint32_t rank = 0) {
        const int ci = o->getUserIndex();
        if (ci < 0) return;
        const Impl::ColliderRec& r = m.colliders[static_cast<std::size_t>(ci)];
        if (r.isWalls || !m.Live(r) || !((mask >> r.layer) & 1u)) return;
        if (r.trigger && triggers == QueryTriggerInteraction::Ignore) return;
        float t;
        Vector3 n;
        // A hit as far away as the best one counts only with a lower rank: of two colliders met at
        // t = 3 with ranks 7 and 2, the second is kept whichever is tested first. While there is
        // no best collider yet, one at exactly the wall's distance takes the place of the wall.
        if (ExactRay(r.shape, o->getWorldTransform(), origin, direction, best.t, t, n) &&
            (t < best.t || best.collider == kNone || (t == best.t && rank < best.rank)))
            best = {t, n, static_cast<std::uint32_t>(ci), rank};
    };
    // The broadphase box first, up to the nearest hit so far, then the exact shape.
    auto testList = [&](const std::vector<Impl::FocusItem>& list) {
        for (const Impl::FocusItem& f : list) {
            const Impl::Candidate& c = f.c;
            if (!(mask & c.layerBit) || (c.trigger && triggers == QueryTriggerInteraction::Ignore)) continue;
            float t0 = 0, t1 = best.t;
            bool miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                const float lo = f.lo[a], hi = f.hi[a], o = origin[a];
                // The inverse is infinite on this axis, and infinity times zero would give NaN, so
                // the start is simply compared with the bounds.
                if (std::abs(direction[a]) < 1e-12f) {
                    miss = o < lo || o > hi;
                    continue;
                }
                float ta = (lo - o) * inv[a], tb = (hi - o) * inv[a];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta), t1 = std::min(t1, tb);
                miss = t0 > t1;
            }
            if (!miss) test(c.object);
        }
    };
    // A ray that stays inside the focus disc meets only the colliders gathered for it.
    const float fr = m.focusRadius - reach;
    if (m.focusActive && (mask & ~m.focusMask) == 0 && triggers == m.focusTriggers && fr >= 0 &&
        fx * fx + fz * fz <= fr * fr) {
        // From the very centre, only the colliders in the heading's slice.
        if (fromCentre)
            testList(m.focusBins[static_cast<std::size_t>(
                Impl::BinOf(Impl::PseudoAngle(direction.x, direction.z)))]);
        else
            testList(m.focus);
    } else {
        int count = 0;
        for (std::uint32_t l = mask & m.movingLayers; l; l &= l - 1)
            count += m.movingPerLayer[static_cast<std::size_t>(__builtin_ctz(l))];
        if (count <= Impl::kBlockRayLimit) {
            for (std::uint32_t l = mask & m.movingLayers; l; l &= l - 1) {
                const Impl::LayerBlocks& lb = m.BlocksOf(__builtin_ctz(l));
                // The layer sits above the place within the layer, so equal hits go to the lower
                // layer first: layer 3 and place 5 give 3 * 1048576 + 5 = 3145733. The limit on
                // candidates keeps the places far below the 20 bits left for them.
                const std::uint32_t layerRank = static_cast<std::uint32_t>(__builtin_ctz(l)) << 20;
                lb.bounds.Meet<false>(ray, best.t,
                                      [&](std::uint32_t k, std::uint32_t rank, const BlockMeet&, int) {
                                          const Impl::Candidate& c = lb.items[k];
                                          if (!(c.trigger && triggers == QueryTriggerInteraction::Ignore))
                                              test(c.object, layerRank | rank);
                                          return best.t;
                                      });
            }
        } else {
            struct Broad : btBroadphaseRayCallback {
                decltype(test)* fn;
                bool process(const btBroadphaseProxy* proxy) override {
                    (*fn)(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                    return true;
                }
            } cb;
            cb.fn = &test;
            for (int a = 0; a < 3; ++a) {
                // Bullet's broadphase expects the caller to fill in the inverse direction, the
                // signs and the length. A zero component gets a large number here, because an
                // infinite one could turn into NaN in its box test.
                cb.m_rayDirectionInverse[a] = direction[a] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[a];
                cb.m_signs[a] = cb.m_rayDirectionInverse[a] < 0.0f;
            }
            cb.m_lambda_max = reach;
            const_cast<btDiscreteDynamicsWorld&>(m.world).getBroadphase()->rayTest(
                ToBt(origin), ToBt(origin + direction * reach), cb);
        }
    }
    // Nothing was met before the wall, so `hit` still holds the wall's result, or was left
    // untouched if there was no wall either.
    if (best.collider == kNone) return found;
    hit.collider = m.IdOf(best.collider);
    hit.user = m.colliders[best.collider].user;
    hit.distance = best.t;
    hit.point = origin + direction * best.t;
    hit.normal = best.normal;
    return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              std::uint32_t mask, QueryTriggerInteraction triggers,
                              std::vector<PhysicsHit>& out) const {
    const Impl& m = *impl_;
    out.clear();
    m.wallScratchHits.clear();
    m.wallIndex.RaycastAll(origin, direction, maxDistance, m.wallScratchHits, mask);
    // A ray can cross several boxes of one wall collider. They are merged into one hit at the
    // nearest box, so each collider appears once in the result.
    for (const WallHit& w : m.wallScratchHits) {
        const std::uint32_t owner = m.wallOwner[static_cast<std::size_t>(w.box)];
        const auto& r = m.colliders[owner];
        if (!((mask >> r.layer) & 1u)) continue;
        const ColliderId id = m.IdOf(owner);
        bool merged = false;
        for (PhysicsHit& e : out)
            if (e.collider == id) {
                if (w.distance < e.distance) e.point = w.point, e.normal = w.normal, e.distance = w.distance;
                merged = true;
            }
        if (!merged) out.push_back({id, r.user, w.point, w.normal, w.distance});
    }
    if (mask & m.movingLayers) {
        AllRayCallback cb;
        cb.impl = &m, cb.mask = mask, cb.triggers = triggers, cb.out = &out;
        cb.from = ToBt(origin), cb.to = ToBt(origin + direction * maxDistance);
        m.world.rayTest(cb.from, cb.to, cb);
    }
    // Needed because the walls were put in first and Bullet reports the rest in no particular
    // order.
    std::sort(out.begin(), out.end(),
              [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t mask, QueryTriggerInteraction triggers,
                                  std::span<PhysicsHit> out) const {
    // Gathers and sorts the full list before cutting it, so what does not fit in `out` is the
    // farthest. The scratch list keeps its memory between calls.
    RaycastAll(origin, direction, maxDistance, mask, triggers, impl_->scratchHits);
    const std::size_t n = std::min(out.size(), impl_->scratchHits.size());
    std::copy_n(impl_->scratchHits.begin(), n, out.begin());
    return static_cast<int>(n);
}

namespace {
// Collects the objects a probe shape overlaps (touching counts), up to a fixed number.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    const btCollisionObject* probe = nullptr;
    std::uint32_t mask = 0;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
    std::array<const btCollisionObject*, 64> found{};
    int count = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && impl->QueryAccepts(o, mask, triggers, false);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points where the shapes are close but still apart; only a distance
        // of zero or less is an overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the probe is told apart by its
        // address.
        const btCollisionObject* o =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        // One object can report several contact points but is kept once. When the array is full,
        // further objects are left out.
        for (int i = 0; i < count; ++i)
            if (found[static_cast<std::size_t>(i)] == o) return 0;
        if (count < static_cast<int>(found.size())) found[static_cast<std::size_t>(count++)] = o;
        return 0;
    }
};

struct BoxSweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    const OverlapCallback* start = nullptr;
    std::uint32_t mask = 0;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
    const btCollisionObject* object = nullptr;
    btVector3 point, normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!impl->QueryAccepts(o, mask, triggers, false)) return false;
        // Compared by Bullet object and not by collider: of a wall collider, only the boxes that
        // overlap the start are passed over, and the sweep can still hit its other boxes.
        for (int i = 0; i < start->count; ++i)
            if (start->found[static_cast<std::size_t>(i)] == o) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        point = r.m_hitPointLocal;
        normal =
            normalInWorld ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                           const Vector3& direction, float maxDistance, std::uint32_t mask,
                           QueryTriggerInteraction triggers, PhysicsHit& hit) const {
    const Impl& m = *impl_;
    // Written this way round so that NaN is turned away along with zero and negative distances.
    if (!(maxDistance > 0)) return false;
    btBoxShape box(ToBt(glm::abs(halfExtents)));
    const btTransform from = MakeTransform(center, orientation);
    const btTransform to = MakeTransform(center + direction * maxDistance, orientation);
    // Lives on the stack and is never added to the world; contactTest only reads its shape and
    // pose.
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(from);
    OverlapCallback startCb;
    startCb.impl = &m, startCb.probe = &probe, startCb.mask = mask, startCb.triggers = triggers;
    auto& world = const_cast<btDiscreteDynamicsWorld&>(m.world);
    // Runs before the sweep, whose filter reads the list of objects found here.
    world.contactTest(&probe, startCb);
    BoxSweepCallback cb;
    cb.impl = &m, cb.start = &startCb, cb.mask = mask, cb.triggers = triggers;
    world.convexSweepTest(&box, from, to, cb, 0.0f);
    if (!cb.object) return false;
    const auto c = static_cast<std::uint32_t>(cb.object->getUserIndex());
    hit.collider = m.IdOf(c);
    hit.user = m.colliders[c].user;
    hit.distance = maxDistance * cb.m_closestHitFraction;
    hit.point = FromBt(cb.point);
    hit.normal = FromBt(cb.normal.normalized());
    return true;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                                 QueryTriggerInteraction triggers, std::vector<ColliderId>& out) const {
    const Impl& m = *impl_;
    out.clear();
    // Bullet gets a tiny sphere at least, so a radius of zero works as a test of a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.impl = &m, cb.probe = &probe, cb.mask = mask, cb.triggers = triggers;
    const_cast<btDiscreteDynamicsWorld&>(m.world).contactTest(&probe, cb);
    for (int i = 0; i < cb.count; ++i) {
        const ColliderId id =
            m.IdOf(static_cast<std::uint32_t>(cb.found[static_cast<std::size_t>(i)]->getUserIndex()));
        // Several boxes of one wall collider are separate objects with the same slot, so the id is
        // added only once.
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& center, float radius, std::uint32_t mask,
                                        QueryTriggerInteraction triggers, std::span<ColliderId> out) const {
    // The ids are not sorted by distance: when more are found than fit in `out`, the ones Bullet
    // reported first are kept.
    OverlapSphere(center, radius, mask, triggers, impl_->scratchIds);
    const std::size_t n = std::min(out.size(), impl_->scratchIds.size());
    std::copy_n(impl_->scratchIds.begin(), n, out.begin());
    return static_cast<int>(n);
}

const StaticWallIndex& PhysicsWorld::Walls() const {
    return impl_->wallIndex;
}

int PhysicsWorld::ColliderCount() const {
    int n = 0;
    // Freed slots stay in the list for reuse, so its size would count too many.
    for (const auto& c : impl_->colliders) n += c.alive ? 1 : 0;
    return n;
}

}  // namespace vantora

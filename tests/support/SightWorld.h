#pragma once
// Answers vision's queries from the level's own colliders: static axis-aligned wall boxes held
// in a uniform grid over the floor (a ray walks only the cells it crosses), and sphere colliders
// that follow objects (bodies, the ninja). A stand-in for tests and benchmarks that run guards
// without the physics engine; the game answers through PhysicsSightQueries.
#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"
#include "game/opponents/IVisionQueries.h"

namespace vantora::game {

class SightWorld : public IVisionQueries {
  public:
    explicit SightWorld(float cellSize = 2.0f) : cellSize_(cellSize) {}

    // A static wall box (centre, half-sizes) on `layer`; returns its index.
    int AddBox(const Vector3& center, const Vector3& halfExtents, int layer);
    // A sphere collider at `offset` from `object`'s position, on `layer`; returns its id.
    std::uint64_t AddSphere(GameObject& object, const Vector3& offset, float radius, int layer);
    void RemoveColliders(const GameObject& object);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                 SightHit& hit) override;
    void OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                       std::vector<SightCollider>& out) override;
    std::uint64_t ChangeSerial() const override { return revision_; }
    // Boxes count through the revision; spheres follow their objects unrecorded, so a mask
    // that meets a layer that ever held a sphere always counts as changed.
    bool ChangedSince(std::uint64_t serial, const Vector3& center, float radius,
                      std::uint32_t mask) const override;

    // Rays cast since construction (for benchmarks).
    std::uint64_t RayCount() const { return rayCount_; }
    std::size_t BoxCount() const { return boxes_.size(); }

  private:
    struct Box {
        Vector3 min, max;
        std::uint32_t layerBit;
    };
    struct Sphere {
        std::uint64_t id;
        Handle<GameObject> object;
        Vector3 offset;
        float radius;
        std::uint32_t layerBit;
    };
    void BuildGrid();
    bool RayBox(const Box& b, const Vector3& o, const Vector3& invD, float maxT, float& t) const;

    float cellSize_;
    std::vector<Box> boxes_;
    std::vector<Sphere> spheres_;
    std::uint64_t revision_ = 1;
    std::uint32_t sphereLayers_ = 0;  // layers that ever held a sphere
    std::uint64_t gridRevision_ = 0;
    std::uint64_t nextSphereId_ = 1;
    std::uint64_t rayCount_ = 0;
    // Grid over x and z: cell (cx, cz) lists box indices cellItems_[cellStart_[c] .. cellStart_[c+1]).
    float gridMinX_ = 0, gridMinZ_ = 0;
    int cellsX_ = 0, cellsZ_ = 0;
    std::vector<int> cellStart_;
    std::vector<int> cellItems_;
    std::vector<std::uint32_t> boxStamp_;  // last query that tested each box
    std::uint32_t stamp_ = 0;
};

}  // namespace vantora::game

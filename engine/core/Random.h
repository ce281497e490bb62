#pragma once
// A seeded random source. The process-wide one (Random::Global) is reseeded by
// tests and by --seed, so a run is reproducible.
#include <cstdint>

#include "engine/core/Math.h"

namespace vantora {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint64_t NextU64();
    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max] (both inclusive), like a game engine's float range.
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform point inside the unit disc (x, y).
    Vector2 InsideUnitCircle();
    // Uniform point inside the unit ball.
    Vector3 InsideUnitSphere();
    // Uniform point on the unit sphere.
    Vector3 OnUnitSphere();

    // The process-wide source.
    static Random& Global();

  private:
    std::uint64_t s_[4];
};

}  // namespace vantora

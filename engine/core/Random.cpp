/*
 * Produces repeatable random numbers from four words of state. Everything draws through NextU64,
 * so the same seed and the same order of calls give the same results, and an added or dropped call
 * shifts all that follow.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace vantora {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances `seed` on each pass, so the four words differ. They must not all be zero,
    // or the generator would return zero forever.
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so both ends are reachable.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int maxExclusive) {
    // An empty range returns without using up a draw.
    if (maxExclusive <= min) return min;
    // Widened first, because a span such as -2000000000 to 2000000000 overflows an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the square's corners are thrown away and redrawn, so the number of draws
        // varies per call.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p = InsideUnitSphere();
        const float l2 = glm::dot(p, p);
        // Points very near the centre are redrawn, since dividing by a tiny length is inaccurate
        // or impossible.
        if (l2 > 1e-6f) return p / std::sqrt(l2);
    }
}

Random& Random::Global() {
    static Random global(1);
    return global;
}

}  // namespace vantora

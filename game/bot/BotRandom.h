#pragma once
// The automatic player's own random source (splitmix64): its choices depend only on its seed,
// never on the game's random source, so the game's draws stay the same with and without it.
#include <cstdint>

namespace vantora::game {

class BotRandom {
  public:
    explicit BotRandom(std::uint64_t seed = 1) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // True with probability p.
    bool Chance(double p) { return Unit() < p; }

  private:
    std::uint64_t state_;
};

}  // namespace vantora::game

#pragma once
// CPU-simulated particles drawn as camera-facing squares. Play emits a burst (and keeps
// emitting at `emissionRate` while playing), Stop ends emission and lets live particles
// finish, Clear removes them all. Simulated in game time in Update; storage is sized
// once to `maxParticles`, so a running system allocates nothing.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

namespace vantora {

template <typename T>
class Fields;

struct ParticleSettings {
    int maxParticles = 128;
    int burstCount = 16;     // emitted at once by Play
    float emissionRate = 0;  // particles per second while playing, after the burst
    float duration = 1.0f;   // seconds of emission when not looping
    bool looping = false;
    float lifetime = 0.8f;        // seconds
    float lifetimeRandom = 0.3f;  // fraction of `lifetime` taken off at random
    float speed = 3.0f;           // metres per second at emission
    float speedRandom = 0.5f;     // fraction of `speed` taken off at random
    float startSize = 0.15f;      // metres
    float endSize = 0.05f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
    Vector3 gravity{0, -9.81f, 0};
    float drag = 0;              // fraction of velocity lost per second
    Vector3 direction{0, 1, 0};  // emission axis in the object's local space
    float spreadAngle = 180;     // half-angle of the emission cone in degrees (180: all around)
    float radius = 0;            // particles start within this distance of the object
    bool stopAtFloor = false;    // particles settle on the floor (y = 0) instead of falling through
    bool playOnAwake = false;
    Material::Blend blend = Material::Blend::Alpha;
    UiTextureId texture = 0;  // 0: soft round dots

    // The authored fields, for templates.
    static void DescribeFields(Fields<ParticleSettings>& f);
};

// Ready-made looks for the game's effects.
namespace ParticlePresets {
ParticleSettings Blood();
ParticleSettings Sparks();
ParticleSettings Explosion();
ParticleSettings JamSparks();
// A preset by name ("Blood", "Sparks", "Explosion", "JamSparks"); false when unknown.
bool ByName(std::string_view name, ParticleSettings& out);
}  // namespace ParticlePresets

class ParticleSystem : public Component {
  public:
    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleSettings& s) : settings(s) {}
    ~ParticleSystem() override;

    // What the emitter does; edit freely, a new capacity takes effect at the next Play or Emit.
    ParticleSettings settings;
    // A named look (ParticlePresets::ByName) that replaces `settings` when the component wakes.
    std::string preset;
    // Starts playing when the component wakes (as does settings.playOnAwake).
    bool playOnAwake = false;

    const ParticleSettings& Settings() const { return settings; }
    // Replaces the settings; live particles beyond the new capacity are dropped.
    void SetSettings(const ParticleSettings& s);

    void Play();
    // Stops emitting; with `clear` also removes the live particles.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now (up to the free capacity).
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    int ParticleCount() const { return count_; }

    // Advances the simulation by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);
    // Appends the live particles as billboards.
    void AppendBillboards(std::vector<Billboard>& out) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::string TypeName() const override { return "ParticleSystem"; }

  private:
    struct Particle {
        Vector3 position, velocity;
        float age, lifetime;
        float sizeScale;
    };
    void Reserve();

    std::vector<Particle> particles_;
    int count_ = 0;
    bool playing_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    Random random_{Random::Global().NextU64()};
};

}  // namespace vantora

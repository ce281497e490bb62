/*
 * Keeps a fixed pool of particles for each component, moves them on the CPU and hands them out as
 * billboards. Awake resolves the preset and sizes the pool, Play restarts the emission clock and
 * fires the burst, Update passes the frame's time to Simulate, and RenderSystem collects the
 * result through AppendBillboards. The first count_ entries of particles_ are the live ones: Emit
 * appends behind them and Simulate fills gaps from the end. Positions are in world space, so
 * particles already emitted do not follow the object. Settings are read anew at each step, so
 * edits also affect live particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace vantora {

namespace ParticlePresets {

ParticleSettings Blood() {
    ParticleSettings s;
    s.maxParticles = 48;
    s.burstCount = 36;
    s.lifetime = 1.4f;
    s.speed = 3.5f;
    s.startSize = 0.16f;
    s.endSize = 0.12f;
    s.startColor = {0.62f, 0.02f, 0.04f, 1.0f};
    s.endColor = {0.35f, 0.0f, 0.02f, 0.0f};
    s.gravity = {0, -12.0f, 0};
    s.direction = {0, 1, 0};
    s.spreadAngle = 70;
    s.stopAtFloor = true;
    return s;
}

// The default duration of 1 second stays in force, so IsPlaying remains true after the sparks,
// which live at most 0.35 seconds, are gone.
ParticleSettings Sparks() {
    ParticleSettings s;
    s.maxParticles = 40;
    s.burstCount = 24;
    s.lifetime = 0.35f;
    s.speed = 7.0f;
    s.startSize = 0.08f;
    s.endSize = 0.02f;
    s.startColor = {1.0f, 0.9f, 0.45f, 1.0f};
    s.endColor = {1.0f, 0.4f, 0.05f, 0.0f};
    s.gravity = {0, -6.0f, 0};
    s.spreadAngle = 180;
    s.blend = Material::Blend::Additive;
    return s;
}

// Gravity points upward here, so once drag has eaten the burst speed the particles drift up. With
// lifetimeRandom at 0.5 they live between 0.45 and 0.9 seconds.
ParticleSettings Explosion() {
    ParticleSettings s;
    s.maxParticles = 96;
    s.burstCount = 80;
    s.lifetime = 0.9f;
    s.lifetimeRandom = 0.5f;
    s.speed = 6.0f;
    s.startSize = 0.9f;
    s.endSize = 0.2f;
    s.startColor = {1.0f, 0.75f, 0.25f, 1.0f};
    s.endColor = {0.25f, 0.22f, 0.2f, 0.0f};
    s.gravity = {0, 1.5f, 0};
    s.drag = 2.5f;
    s.radius = 0.4f;
    s.spreadAngle = 180;
    return s;
}

// Loops until Stop is called. At 20 per second and at most 0.3 seconds of life, about 6 emitted
// particles are alive at once, plus the 6 of the opening burst, well under the pool of 32.
ParticleSettings JamSparks() {
    ParticleSettings s;
    s.maxParticles = 32;
    s.burstCount = 6;
    s.emissionRate = 20;
    s.looping = true;
    s.lifetime = 0.3f;
    s.speed = 2.5f;
    s.startSize = 0.07f;
    s.endSize = 0.02f;
    s.startColor = {0.55f, 0.85f, 1.0f, 1.0f};
    s.endColor = {0.3f, 0.4f, 1.0f, 0.0f};
    s.gravity = {0, -2.0f, 0};
    s.spreadAngle = 180;
    s.radius = 0.25f;
    s.blend = Material::Blend::Additive;
    return s;
}

// Leaves `out` untouched for an unknown name, so Awake then keeps the authored settings. The match
// is exact, including case, and a new preset must also be added to the list in Awake's error text.
bool ByName(std::string_view name, ParticleSettings& out) {
    if (name == "Blood")
        out = Blood();
    else if (name == "Sparks")
        out = Sparks();
    else if (name == "Explosion")
        out = Explosion();
    else if (name == "JamSparks")
        out = JamSparks();
    else
        return false;
    return true;
}

}  // namespace ParticlePresets

// `blend` and `texture` have no entry here; they are set from code or, for additive blending, by a
// preset.
void ParticleSettings::DescribeFields(Fields<ParticleSettings>& f) {
    f.Field("maxParticles", &ParticleSettings::maxParticles);
    f.Field("burstCount", &ParticleSettings::burstCount);
    f.Field("emissionRate", &ParticleSettings::emissionRate);
    f.Field("duration", &ParticleSettings::duration);
    f.Field("looping", &ParticleSettings::looping);
    f.Field("lifetime", &ParticleSettings::lifetime);
    f.Field("lifetimeRandom", &ParticleSettings::lifetimeRandom);
    f.Field("speed", &ParticleSettings::speed);
    f.Field("speedRandom", &ParticleSettings::speedRandom);
    f.Field("startSize", &ParticleSettings::startSize);
    f.Field("endSize", &ParticleSettings::endSize);
    f.Field("startColor", &ParticleSettings::startColor);
    f.Field("endColor", &ParticleSettings::endColor);
    f.Field("gravity", &ParticleSettings::gravity);
    f.Field("drag", &ParticleSettings::drag);
    f.Field("direction", &ParticleSettings::direction);
    f.Field("spreadAngle", &ParticleSettings::spreadAngle);
    f.Field("radius", &ParticleSettings::radius);
    f.Field("stopAtFloor", &ParticleSettings::stopAtFloor);
    f.Field("playOnAwake", &ParticleSettings::playOnAwake);
}

VANTORA_COMPONENT(ParticleSystem) {
    f.Field("preset", &ParticleSystem::preset);
    f.Field("settings", &ParticleSystem::settings);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
}

// The registry holds raw pointers, so the entry must go before the memory does. Removing a
// component that OnDisable already took out does nothing.
ParticleSystem::~ParticleSystem() {
    RenderRegistry<ParticleSystem>::Remove(this);
}

// Brings the pool to the current capacity and keeps count_ within it; a negative maxParticles
// counts as 0. Shrinking from 48 to 40 with 45 alive drops the last 5 in storage order, which is
// not necessarily the oldest.
void ParticleSystem::Reserve() {
    const auto cap = std::size_t(std::max(0, settings.maxParticles));
    if (particles_.size() != cap) particles_.resize(cap);
    count_ = std::min(count_, int(cap));
}

void ParticleSystem::SetSettings(const ParticleSettings& s) {
    settings = s;
    Reserve();
}

void ParticleSystem::Awake() {
    // A known preset overwrites the whole of `settings`, its playOnAwake included, so a component
    // with a preset starts by itself through its own playOnAwake field.
    if (!preset.empty() && !ParticlePresets::ByName(preset, settings))
        Log::Error("ParticleSystem on '" + GetGameObject().Name() + "': field 'preset': unknown preset '" +
                   preset + "' (Blood, Sparks, Explosion, JamSparks)");
    Reserve();
    if (playOnAwake || settings.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    RenderRegistry<ParticleSystem>::Add(this);
}

void ParticleSystem::OnDisable() {
    RenderRegistry<ParticleSystem>::Remove(this);
}

// Live particles from an earlier Play stay and take up room, so a quick second burst may come out
// smaller: Sparks has 40 slots, and 24 still alive leave 16 for the next 24.
void ParticleSystem::Play() {
    Reserve();
    playing_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
    Emit(settings.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    count_ = 0;
}

// Works whether or not the system is playing. When the pool is full the rest of the request is
// dropped, not postponed.
void ParticleSystem::Emit(int n) {
    Reserve();
    const Transform& t = GetTransform();
    const Vector3 origin = t.Position();
    Vector3 axis = SafeNormalize(t.TransformDirection(settings.direction));
    // A zero direction has no axis to build the cone on, so straight up in world space stands in.
    if (axis == Vector3(0)) axis = Vector3(0, 1, 0);
    // The cosine is the lower bound for cz below: 180 degrees gives -1 and the full sphere, 70
    // degrees about 0.34, and 0 gives 1, a single straight line.
    const float cosSpread = std::cos(std::clamp(settings.spreadAngle, 0.0f, 180.0f) * kDeg2Rad);
    // Two axes across the emission axis.
    const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    // The helper is switched for a nearly vertical axis because the cross product of two almost
    // parallel vectors is close to zero and has no usable direction. axisY needs no normalizing,
    // being the product of two perpendicular unit vectors.
    const Vector3 axisX = SafeNormalize(glm::cross(helper, axis));
    const Vector3 axisY = glm::cross(axis, axisX);
    while (n-- > 0 && count_ < int(particles_.size())) {
        Particle& p = particles_[std::size_t(count_++)];
        // Uniform direction inside the cone around the axis.
        const float cz = 1.0f - random_.Value() * (1.0f - cosSpread);
        // Rounding can push 1 - cz * cz slightly below zero, and its square root would then be
        // NaN.
        const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        const float phi = random_.Value() * 6.2831853f;
        const Vector3 d = axisX * (std::cos(phi) * sz) + axisY * (std::sin(phi) * sz) + axis * cz;
        const float speed = settings.speed * (1.0f - settings.speedRandom * random_.Value());
        p.position = origin + random_.InsideUnitSphere() * settings.radius;
        p.velocity = d * speed;
        p.age = 0;
        // The floor of 0.01 seconds keeps the division by lifetime in AppendBillboards valid even
        // when the settings come to zero.
        p.lifetime = std::max(0.01f, settings.lifetime * (1.0f - settings.lifetimeRandom * random_.Value()));
        p.sizeScale = 0.75f + 0.5f * random_.Value();
    }
}

// Emits first and then moves everything, so new particles already age and travel by this `dt`. A
// zero step, as in paused time, changes nothing.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        playTime_ += dt;
        if (settings.emissionRate > 0) {
            // Carries the fraction of a particle over to later steps, so low rates work at any
            // frame rate. At 20 per second and 0.016 seconds a step adds 0.32; the fourth reaches
            // 1.28, emits one and keeps 0.28.
            emitDebt_ += settings.emissionRate * dt;
            const int n = int(emitDebt_);
            emitDebt_ -= float(n);
            Emit(n);
        }
        if (!settings.looping && playTime_ >= settings.duration) playing_ = false;
    }
    // Clamped so that a long step cannot reverse the motion: drag 2.5 with a `dt` of 0.5 would
    // give -0.25.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    int i = 0;
    while (i < count_) {
        Particle& p = particles_[std::size_t(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_[std::size_t(--count_)];  // swap-remove keeps the live ones packed
            // `i` stays put because the particle just moved into this slot has not been advanced
            // yet.
            continue;
        }
        const bool resting = settings.stopAtFloor && p.position.y <= 0.0f;
        if (!resting) {
            // Velocity is updated before position, so the move below already uses the new speed.
            p.velocity = p.velocity * keep + settings.gravity * dt;
            p.position += p.velocity * dt;
            if (settings.stopAtFloor && p.position.y < 0.0f) {
                p.position.y = 0.01f * p.sizeScale;  // a splat just above the floor
                p.velocity = Vector3(0);
            }
        }
        ++i;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

// Colour and size run linearly from start to end over the particle's life. A Blood particle
// halfway through has size 0.14 times its own sizeScale, which was drawn once at emission.
void ParticleSystem::AppendBillboards(std::vector<Billboard>& out) const {
    const ParticleSettings& s = settings;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[std::size_t(i)];
        const float t = Clamp01(p.age / p.lifetime);
        Billboard b;
        b.position = p.position;
        b.size = (s.startSize + (s.endSize - s.startSize) * t) * p.sizeScale;
        b.color = {s.startColor.r + (s.endColor.r - s.startColor.r) * t,
                   s.startColor.g + (s.endColor.g - s.startColor.g) * t,
                   s.startColor.b + (s.endColor.b - s.startColor.b) * t,
                   s.startColor.a + (s.endColor.a - s.startColor.a) * t};
        out.push_back(b);
    }
}

}  // namespace vantora

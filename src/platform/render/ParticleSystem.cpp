/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Play resets the cycle;
 * each Simulate step then fires due bursts, adds the continuous emission, and ages and moves what
 * is alive. Spawn is the single way in and enforces maxParticles. The draw overload of Emit only
 * reads the particles, while Emit(int) adds some, whether or not the system is playing.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace engine {

float ParticleSystem::Random01() {
    if (!seeded_) {
        // Seeded once, on the first draw: a later change of randomSeed has no effect.
        rng_.seed(randomSeed ? randomSeed : unsigned(Random::Generator()()));
        seeded_ = true;
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::Awake() {
    particles_.reserve(size_t(std::max(maxParticles, 0)));
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (int(particles_.size()) >= maxParticles) return;
    // Direction inside a cone around up (uniform over the cap's area).
    const float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad);
    // Uniform in height means uniform in area: at 180 degrees cosMax is -1 and cz covers the whole
    // sphere.
    const float cz = 1 - Random01() * (1 - cosMax);
    const float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    const float phi = Random01() * 2 * math::kPi;
    Vector3 dir(sz * std::cos(phi), cz, sz * std::sin(phi));
    Vector3 offset(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
    offset *= shapeRadius;
    Vector3 pos = offset;
    // World-space particles take the object's pose once, here; local ones get it at each draw.
    if (worldSpace) {
        dir = transform().rotation() * dir;
        pos = transform().position() + transform().rotation() * offset;
    }
    particles_.push_back({pos, dir * startSpeed, 0, std::max(startLifetime, 1e-3f), startSize, startColor});
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_) {
        const float before = cycleTime_;
        cycleTime_ += dt;
        // Walks the list in order and stops at the first burst still to come, so bursts must be
        // sorted by time.
        for (; nextBurst_ < bursts.size(); ++nextBurst_) {
            if (bursts[nextBurst_].time > cycleTime_) break;
            if (bursts[nextBurst_].time >= before || before == 0) Emit(bursts[nextBurst_].count);
        }
        // Carries the fraction between steps: at rate 10 and dt 0.016 the debt grows by 0.16,
        // reaches 1.12 on the seventh step, spawns one and keeps 0.12.
        emitDebt_ += emissionRate * dt;
        const int n = int(emitDebt_);
        emitDebt_ -= float(n);
        Emit(n);
        if (cycleTime_ >= duration) {
            if (looping) {
                cycleTime_ = 0;
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    const Vector3 gravity(0, -9.81f * gravityModifier, 0);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put so that it is stepped too. Order is
            // not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(RenderContext& ctx) {
    if (particles_.empty()) return;
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    const Texture* tex = texture.get();
    if (!tex) {
        tex = &ShapeAtlas::Get();
        ShapeAtlas::Get().CellUv(shape, uvMin, uvMax);
    }
    // Spawn already put world-space particles in world coordinates, so they need no matrix.
    const Matrix4 local = worldSpace ? Matrix4(1.0f) : transform().localToWorldMatrix();
    const Color tint = activeMaterial().color;
    ctx.frame.BeginTriangles(tex, DrawState::Transparent);
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        const Color over = Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
        const Color c{p.color.r * over.r * tint.r, p.color.g * over.g * tint.g, p.color.b * over.b * tint.b,
                      p.color.a * over.a * tint.a};
        const float half = 0.5f * p.size * math::Lerp(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
        const Vector3 center = Vector3(local * Vector4(p.position, 1));
        const Vector3 r = ctx.cameraRight * half, u = ctx.cameraUp * half;
        const uint32_t rgba = PackColor(c);
        ctx.frame.AddQuad({center - r - u, {uvMin.x, uvMin.y}, rgba}, {center - r + u, {uvMin.x, uvMax.y}, rgba},
                          {center + r + u, {uvMax.x, uvMax.y}, rgba}, {center + r - u, {uvMax.x, uvMin.y}, rgba});
    }
}

}  // namespace engine

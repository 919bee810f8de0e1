#pragma once
// Simple particles: continuous emission and bursts from a cone or sphere,
// gravity, colour and size over each particle's life, drawn as soft discs
// (or a texture) facing the camera. Simulated in game time in Update.
#include <memory>
#include <random>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Shapes.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age;
    float lifetime;
    float size;
    Color color;
};

class ParticleSystem : public Renderer {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;
    float startLifetime = 1;
    float startSpeed = 3;
    float startSize = 0.3f;
    Color startColor = Color::White();
    float gravityModifier = 0;
    float emissionRate = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    float shapeRadius = 0.1f;   // particles start inside this sphere
    float spreadAngle = 25;     // cone half angle around the object's up, degrees; 180 = all directions
    bool worldSpace = true;     // false: particles move with the object
    Color colorOverLifetimeStart = Color::White();  // multiplies startColor
    Color colorOverLifetimeEnd = Color::White();
    float sizeOverLifetimeStart = 1;  // multiplies startSize
    float sizeOverLifetimeEnd = 1;
    std::shared_ptr<Texture> texture;  // null: soft disc
    Shape shape = Shape::SoftDisc;
    unsigned randomSeed = 0;            // 0: from the engine's generator

    void Play();
    void Stop(bool clear = false);  // stops emitting; live particles finish unless cleared
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation; Update calls it with the frame's deltaTime.
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    void Emit(RenderContext& ctx) override;

private:
    void Spawn();
    float Random01();
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace engine

// Physics step cost: 100 and 500 spheres poured into a walled box, measured over the
// same fixed number of steps after the pile has settled (300 steps), through our components and through
// the same world written in raw Bullet. Prints our time / raw time at the end.
// Target: at most 1.2x raw Bullet.
//
// Both sides: the same five static boxes and the same spheres (radius 0.25,
// mass 1) at the same places, gravity -9.81, one 0.02 s step per
// stepSimulation(dt, 0, dt), the same friction (ours averages 0.6 and 0.6;
// raw Bullet multiplies, so it gets sqrt(0.6)) and angular damping, Bullet's
// default solver, and the bounds of sleeping and static bodies left alone.
// Ours, each step: builds pending bodies, checks every body for edited
// collider and rigidbody fields, moved Transforms and queued forces (a
// sleeping body with none is not pushed into), steps, writes awake bodies'
// poses and velocities back, and walks the manifolds: the pile's objects hold
// nothing but their collider and rigidbody, so no one hears their contacts
// and no pair is followed (OurHeardWorldStep gives every sphere a listener,
// to time the pairs' enter/stay/exit as well); Bullet also calls our layer filter on
// new pairs and our material mixing on contact points. Raw: stepSimulation
// alone, Bullet's defaults but for the pools' sizes, which are our world's.
// On a busy machine run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// (scripts/bench.sh does) so both sides see the same load.
//   cmake --preset release && cmake --build --preset release -j4 --target bench_physics
//   build/release/bench/bench_physics
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Median.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// C++ operator new is counted by bench/AllocationCounter.h ("allocs/step"):
// the allocations around Bullet. Bullet allocates through its own allocator,
// counted here as "bullet allocs/step" on both sides.
namespace {

std::atomic<long> bulletAllocations{0};
void* CountedBulletAlloc(size_t size) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

constexpr float kRadius = 0.25f;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 300;  // six seconds

struct Block {
    btVector3 center, halfExtents;
};
// Floor and four walls of a 6 x 6 container, 8 m high.
const Block kContainer[] = {
    {{0, -0.5f, 0}, {4, 0.5f, 4}}, {{-3.5f, 4, 0}, {0.5f, 4, 4}}, {{3.5f, 4, 0}, {0.5f, 4, 4}},
    {{0, 4, -3.5f}, {4, 4, 0.5f}}, {{0, 4, 3.5f}, {4, 4, 0.5f}},
};

btVector3 SpherePosition(int i) {
    // 8 x 8 per layer with a small deterministic jitter so the pile does not stack perfectly.
    const int x = i % 8, z = (i / 8) % 8, y = i / 64;
    const float jitter = 0.05f * std::sin(static_cast<float>(i) * 1.7f);
    return {-2.45f + x * 0.7f + jitter, 1.0f + y * 0.7f, -2.45f + z * 0.7f - jitter};
}

// The container and the spheres poured into it, through our components.
void AddContainer() {
    using namespace engine;
    for (const Block& b : kContainer) {
        GameObject* o = GameObject::Create("Wall");
        o->transform().SetPosition({b.center.x(), b.center.y(), b.center.z()});
        o->AddComponent<BoxCollider>()->size = Vector3(b.halfExtents.x(), b.halfExtents.y(), b.halfExtents.z()) * 2.0f;
    }
}

void AddSpheres(int count) {
    using namespace engine;
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("Sphere");
        const btVector3 p = SpherePosition(i);
        o->transform().SetPosition({p.x(), p.y(), p.z()});
        o->AddComponent<SphereCollider>()->radius = kRadius;
        o->AddComponent<Rigidbody>();
    }
}

// Hears every contact of its object and does nothing with it.
class Listener : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& c) override { heard += c.contactCount(); }
    void OnCollisionStay(const engine::Collision& c) override { heard += c.contactCount(); }
    int heard = 0;
};

void StepPile(benchmark::State& state, bool heard) {
    using namespace engine;
    Runtime runtime(std::make_unique<FixedStepClock>(kStep));
    PhysicsWorld& world = runtime.Service<PhysicsWorld>();
    AddContainer();
    AddSpheres(int(state.range(0)));
    if (heard)
        for (const auto& root : runtime.scene().roots())
            if (root->GetComponent<Rigidbody>()) root->AddComponent<Listener>();
    std::vector<Rigidbody*> spheres;
    for (const auto& root : runtime.scene().roots())
        if (auto* rb = root->GetComponent<Rigidbody>()) spheres.push_back(rb);
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep);
    int awake = 0;
    for (Rigidbody* rb : spheres) awake += !rb->IsSleeping();
    state.counters["awake"] = awake;
    int manifolds = 0, points = 0;
    world.CountContacts(manifolds, points);
    state.counters["manifolds"] = manifolds;
    state.counters["points"] = points;
    const long before = bench::allocations.load();
    const long bulletBefore = bulletAllocations.load();
    long steps = 0;
    for (auto _ : state) {
        world.Step(kStep);
        ++steps;
    }
    state.counters["allocs/step"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(steps);
    state.counters["bullet allocs/step"] =
        static_cast<double>(bulletAllocations.load() - bulletBefore) / static_cast<double>(steps);
}

void OurWorldStep(benchmark::State& state) { StepPile(state, false); }
void OurHeardWorldStep(benchmark::State& state) { StepPile(state, true); }

// A settled pile beside a lone static block that changes its height every
// step (a pressed button, a tweened wall) and a ray cast every step, as the
// picking and a level's probes do: reports the allocations of all three.
void OurStepWithRayAndScaling(benchmark::State& state) {
    using namespace engine;
    Runtime runtime(std::make_unique<FixedStepClock>(kStep));
    PhysicsWorld& world = runtime.Service<PhysicsWorld>();
    AddContainer();
    GameObject* block = GameObject::Create("Block");
    block->transform().SetPosition({6, 0.5f, 0});
    block->AddComponent<BoxCollider>();
    AddSpheres(int(state.range(0)));
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep);
    const long before = bench::allocations.load();
    const long bulletBefore = bulletAllocations.load();
    long steps = 0;
    int hits = 0;
    for (auto _ : state) {
        block->transform().SetLocalScale({1, 1.0f + 0.5f * static_cast<float>(steps % 2), 1});
        const auto hit = world.Raycast({0.1f, 20, 0.1f}, {0, -1, 0}, 40, ~0u, QueryTriggerInteraction::UseGlobal);
        hits += hit.has_value();
        world.Step(kStep);
        ++steps;
    }
    // Read before the counters are set: each new counter allocates.
    const long allocations = bench::allocations.load() - before;
    const long bullet = bulletAllocations.load() - bulletBefore;
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(steps);
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["bullet allocs/step"] = static_cast<double>(bullet) / static_cast<double>(steps);
}

// The same container and spheres in raw Bullet.
struct RawPile {
    // Bullet's pools as large as our world's.
    btDefaultCollisionConfiguration config{engine::PhysicsWorld::CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawPile(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // As our world does: bounds of sleeping and static bodies are not refreshed
        // every step (Bullet's default refreshes all, which costs the raw side more).
        world.setForceUpdateAllAabbs(false);
        // Our colliders default to friction 0.6 combined by averaging; Bullet multiplies.
        const float friction = std::sqrt(0.6f);
        for (const Block& b : kContainer) {
            shapes.push_back(std::make_unique<btBoxShape>(b.halfExtents));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(b.center);
            info.m_friction = friction;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        shapes.push_back(std::make_unique<btSphereShape>(kRadius));
        btCollisionShape* sphere = shapes.back().get();
        btVector3 inertia;
        sphere->calculateLocalInertia(1, inertia);
        // The same angular drag our Rigidbody defaults to (0.05 per second at 0.02 s steps).
        const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
        for (int i = 0; i < count; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, sphere, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(SpherePosition(i));
            info.m_friction = friction;
            info.m_angularDamping = angularDamping;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~RawPile() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

void RawBulletStep(benchmark::State& state) {
    RawPile pile(int(state.range(0)));
    for (int i = 0; i < kSettleSteps; ++i) pile.Step();
    int awake = 0;
    for (auto& b : pile.bodies) awake += b->getInvMass() > 0 && b->isActive();
    state.counters["awake"] = awake;
    int manifolds = 0, points = 0;
    for (int i = 0; i < pile.dispatcher.getNumManifolds(); ++i) {
        const int n = pile.dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        manifolds += n > 0;
        points += n;
    }
    state.counters["manifolds"] = manifolds;
    state.counters["points"] = points;
    const long before = bench::allocations.load();
    const long bulletBefore = bulletAllocations.load();
    long steps = 0;
    for (auto _ : state) {
        pile.Step();
        ++steps;
    }
    state.counters["allocs/step"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(steps);
    state.counters["bullet allocs/step"] =
        static_cast<double>(bulletAllocations.load() - bulletBefore) / static_cast<double>(steps);
}

// Both sides in one run: the two piles settle, then take their timed steps
// in alternating chunks (the side that goes first alternates too), each
// timed on its own. A load that comes and goes on a shared machine then
// falls on both sides alike, which separate runs cannot promise.
void PairedSteps(benchmark::State& state) {
    using namespace engine;
    using Clock = std::chrono::steady_clock;
    const int count = int(state.range(0));
    const int timed = int(state.range(1));
    constexpr int kChunks = 20;
    Runtime runtime(std::make_unique<FixedStepClock>(kStep));
    PhysicsWorld& world = runtime.Service<PhysicsWorld>();
    AddContainer();
    AddSpheres(count);
    RawPile pile(count);
    for (int i = 0; i < kSettleSteps; ++i) {
        world.Step(kStep);
        pile.Step();
    }
    // Each side takes `steps` per chunk: the per-step figures divide by what ran.
    const int steps = timed / kChunks;
    const auto time = [steps](auto&& step) {
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) step();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    const auto stepOurs = [&world] { world.Step(kStep); };
    const auto stepRaw = [&pile] { pile.Step(); };
    double ours = 0, raw = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            if (chunk % 2) {
                ours += time(stepOurs);
                raw += time(stepRaw);
            } else {
                raw += time(stepRaw);
                ours += time(stepOurs);
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double stepped = static_cast<double>(steps) * kChunks * static_cast<double>(state.iterations());
    state.counters["ours ms/step"] = ours * 1e3 / stepped;
    state.counters["raw ms/step"] = raw * 1e3 / stepped;
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
}

// Both sides time the same stretch of the pile's life: a fixed number of steps
// after the settling ones. With a minimum time instead, the faster side would
// step further into a 500-sphere pile that is still moving, and be timed on
// a different pile.
constexpr int kTimedSteps100 = 20000;
constexpr int kTimedSteps500 = 400;
BENCHMARK(OurWorldStep)->Arg(100)->Iterations(kTimedSteps100)->Unit(benchmark::kMillisecond);
BENCHMARK(OurWorldStep)->Arg(500)->Iterations(kTimedSteps500)->Unit(benchmark::kMillisecond);
BENCHMARK(OurHeardWorldStep)->Arg(500)->Iterations(kTimedSteps500)->Unit(benchmark::kMillisecond);
BENCHMARK(RawBulletStep)->Arg(100)->Iterations(kTimedSteps100)->Unit(benchmark::kMillisecond);
BENCHMARK(RawBulletStep)->Arg(500)->Iterations(kTimedSteps500)->Unit(benchmark::kMillisecond);
BENCHMARK(PairedSteps)->Args({100, kTimedSteps100})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PairedSteps)->Args({500, kTimedSteps500})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OurStepWithRayAndScaling)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Remembers each run's time per iteration to print the ratios: of the
// medians, and the spread of the runs paired in order.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            // "OurWorldStep/500/iterations:400" files under "OurWorldStep/500".
            const std::string name = run.benchmark_name();
            const size_t cut = name.find('/', name.find('/') + 1);
            perIteration[name.substr(0, cut)].push_back(run.real_accumulated_time /
                                                        static_cast<double>(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    // Before Bullet allocates anything, so every free matches its allocator.
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* bodies : {"100", "500"}) {
        const auto ours = reporter.perIteration.find(std::string("OurWorldStep/") + bodies);
        const auto raw = reporter.perIteration.find(std::string("RawBulletStep/") + bodies);
        if (ours == reporter.perIteration.end() || raw == reporter.perIteration.end()) continue;
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(ours->second.size(), raw->second.size()); ++i)
            if (raw->second[i] > 0) ratios.push_back(ours->second[i] / raw->second[i]);
        const double o = bench::Median(ours->second), r = bench::Median(raw->second);
        if (ratios.empty() || r <= 0) continue;
        std::printf("%s spheres: our step / raw Bullet step = %.3f (medians %.4f ms / %.4f ms; %zu runs, %.3f-%.3f)\n",
                    bodies, o / r, o * 1e3, r * 1e3, ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    benchmark::Shutdown();
    return 0;
}

// What the physics system costs over stepping Box2D by hand: a street of 200 balls driving back
// and forth through 40 trigger volumes for 250 fixed steps (5 s), the scene built afresh for each
// run with the timer paused, so both sides simulate exactly the same motion. The baseline is the
// scene made directly in Box2D with a listener that only counts touches; the measured side is
// PhysicsWorld::step with its transform sync and its reports delivered to a component on every
// volume. Both turn the balls round at the ends of the street the same way.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/ratio.h"

namespace {

constexpr int kBalls = 200;
// With 200 balls, ten lanes make 20 rows. Lanes lie 2 apart and a ball is 1 across, so neighbours
// start clear of each other.
constexpr int kLanes = 10;
constexpr int kVolumes = 40;
constexpr float kStreetEnd = 50.0f;
constexpr float kSpeed = 8.0f;
// At kSpeed a ball covers 8 * 0.02 = 0.16 per step, far less than a volume's width of 1, so it
// cannot jump over one between steps.
constexpr float kStep = 0.02f;
constexpr int kSteps = 250;

float laneZ(int i) { return static_cast<float>(i % kLanes) * 2.0f; }
// Integer division fills a row of ten before starting the next: ball 37 is in row 3, at x = -50 +
// 15 = -35, and in lane 7, at z = 14.
float startX(int i) { return -kStreetEnd + static_cast<float>(i / kLanes) * 5.0f; }
// Centres run from -49 to 48.5. Volumes 1 wide and 2.5 apart leave gaps of 1.5, so a ball 1 across
// leaves one volume before it reaches the next.
float volumeX(int v) { return -kStreetEnd + 2.5f * static_cast<float>(v) + 1.0f; }

// Heads back into the street once past either end.
float turnedSpeed(float x, float speed) {
    // The sign test keeps a ball that is still outside from being flipped twice: at x = 50.12 a
    // speed of 8 becomes -8, and a further call past the end leaves -8 alone.
    if (x > kStreetEnd && speed > 0.0f) return -speed;
    if (x < -kStreetEnd && speed < 0.0f) return -speed;
    return speed;
}

class TouchCounter final : public b2ContactListener {
public:
    // Box2D reports solid contacts here as well as sensor overlaps, so balls that meet are counted
    // too.
    void BeginContact(b2Contact*) override { ++touches; }
    void EndContact(b2Contact*) override { ++touches; }
    long touches = 0;
};

struct HandScene {
    HandScene() : world(b2Vec2(0.0f, 0.0f)) {
        // Keeps balls that come to rest in the simulation, so the cost of a step does not drop
        // during the run.
        world.SetAllowSleeping(false);
        world.SetContactListener(&counter);
        for (int v = 0; v < kVolumes; ++v) {
            b2BodyDef def;
            // The engine's z is Box2D's y here. SetAsBox takes half extents, so the box spans y
            // from -1 to 19 and covers every lane from 0 to 18. A body is static unless its
            // definition says otherwise, so volumes stay put.
            def.position.Set(volumeX(v), 9.0f);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 10.0f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.isSensor = true;
            // CreateFixture clones the shape, so the local box may go out of scope afterwards.
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
        for (int i = 0; i < kBalls; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(startX(i), laneZ(i));
            def.linearVelocity.Set(kSpeed, 0.0f);
            b2CircleShape circle;
            circle.m_radius = 0.5f;
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&circle, 1.0f);
            balls.push_back(body);
        }
    }
    void run() {
        for (int s = 0; s < kSteps; ++s) {
            for (b2Body* body : balls) {
                const b2Vec2 v = body->GetLinearVelocity();
                // Only x is turned; y keeps any sideways motion that contacts gave the ball.
                body->SetLinearVelocity(b2Vec2(turnedSpeed(body->GetPosition().x, v.x), v.y));
            }
            world.Step(kStep, 8, 3);
        }
    }

    b2World world;
    TouchCounter counter;
    std::vector<b2Body*> balls;
};

void BM_Box2DByHand(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can destroy it with the timer paused; a plain local
        // would be torn down after ResumeTiming, inside the measured time.
        auto scene = std::make_unique<HandScene>();
        state.ResumeTiming();
        scene->run();
        state.PauseTiming();
        benchmark::DoNotOptimize(scene->counter.touches);
        scene.reset();
        state.ResumeTiming();
    }
}

class Counter final : public ve::Component {
public:
    long reports = 0;

protected:
    void onTriggerEnter(ve::Collider&) override { ++reports; }
    void onTriggerExit(ve::Collider&) override { ++reports; }
};

struct EngineScene {
    EngineScene() {
        ve::registerPhysicsTypes();
        for (int v = 0; v < kVolumes; ++v) {
            ve::SceneObject* volume = ve::createObject("Volume");
            volume->setPosition({volumeX(v), 0.0f, 9.0f});
            auto* box = volume->addComponent<ve::BoxCollider>();
            // Full size, where SetAsBox takes halves: the same 1 by 20 footprint as the hand-made
            // volume.
            box->setSize({1.0f, 1.0f, 20.0f});
            box->setTrigger(true);
            counters.push_back(volume->addComponent<Counter>());
        }
        for (int i = 0; i < kBalls; ++i) {
            ve::SceneObject* ball = ve::createObject("Ball");
            ball->setPosition({startX(i), 0.0f, laneZ(i)});
            auto* body = ball->addComponent<ve::Rigidbody>();
            // Matches the zero angular damping a b2BodyDef starts with.
            body->setAngularDamping(0.0f);
            body->setVelocity({kSpeed, 0.0f, 0.0f});
            ball->addComponent<ve::SphereCollider>();
            balls.push_back(body);
        }
    }
    void run() {
        ve::PhysicsWorld& physics = engine.extension<ve::PhysicsWorld>();
        for (int s = 0; s < kSteps; ++s) {
            for (ve::Rigidbody* body : balls) {
                const ve::Vec3 v = body->velocity();
                body->setVelocity({turnedSpeed(body->object().position().x, v.x), 0.0f, v.z});
            }
            physics.step(kStep);
        }
    }
    long reports() const {
        long n = 0;
        for (const Counter* c : counters) n += c->reports;
        return n;
    }

    // Declared first, so it exists before the constructor body creates objects and outlives both
    // pointer lists.
    ve::Engine engine;
    std::vector<Counter*> counters;
    std::vector<ve::Rigidbody*> balls;
};

void BM_PhysicsWorldStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EngineScene>();
        state.ResumeTiming();
        scene->run();
        state.PauseTiming();
        benchmark::DoNotOptimize(scene->reports());
        scene.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Box2DByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both names must match the registered benchmarks; if a filter leaves one out, printRatio
    // prints nothing.
    reporter.printRatio("physics steps / Box2D by hand (200 balls, 40 volumes, 250 steps)", "BM_PhysicsWorldStep",
                        "BM_Box2DByHand");
    benchmark::Shutdown();
    return 0;
}

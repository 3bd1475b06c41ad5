// The physics world's cost of one 0.02 s fixed step (three substeps) with a coupled rig (truck,
// sprung cab, trailer on a fifth wheel) and 40 crates sliding and knocking into each other on
// the ground, with trigger zones about. Target: under 0.5 ms in Release. The argument adds that
// many static buildings round about (a streamed city section), which every step looks over.

#include <cmath>

#include <benchmark/benchmark.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {

using engine::JointMotion;

engine::Rigidbody* Body(engine::Scene& scene, const std::string& name, const glm::vec3& position, const glm::vec3& size,
    float mass, engine::GameObject* parent = nullptr)
{
    engine::GameObject* object = scene.CreateObject(name, parent);
    object->transform().SetPosition(position);
    auto* body = object->Add<engine::Rigidbody>();
    body->SetMass(mass);
    object->Add<engine::BoxCollider>()->size = size;
    return body;
}

/// Steers a body round the arena's centre at `speed` m/s on a circle of `radius` metres.
void Circle(engine::Rigidbody& body, float radius, float speed)
{
    glm::vec3 at = body.position();
    glm::vec3 flat(at.x, 0.0f, at.z);
    float distance = glm::length(flat);
    // At the centre there is no outward direction, and the division below would be by zero.
    if (distance < 1e-3f) return;
    glm::vec3 out = flat / distance;
    glm::vec3 along(-out.z, 0.0f, out.x);
    glm::vec3 velocity = body.velocity();
    // Tangential speed plus a pull back to the circle of 1 m/s for each metre of error: at 31 m on
    // a 30 m circle the body also moves inward at 1 m/s.
    glm::vec3 wanted = along * speed + out * (radius - distance);
    // The vertical velocity is kept, so falling and ground contact stay with the solver.
    body.SetVelocity({ wanted.x, velocity.y, wanted.z });
}

void BM_FixedStepOfRigAndCrates(benchmark::State& state)
{
    engine::Time::Reset();
    engine::PhysicsWorld& world = engine::PhysicsWorld::Instance();
    auto scene = std::make_unique<engine::Scene>("Bench");

    engine::GameObject* ground = scene->CreateObject("Ground");
    engine::GameObject* city = scene->CreateObject("City");
    // Rows of 50 at 8 m spacing, x from -200 to 192. The first row's near face is at z 57.5,
    // outside the truck's 30 m circle, so the buildings add colliders to look over rather than
    // collisions.
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::GameObject* building = scene->CreateObject("Building" + std::to_string(i), city);
        float x = static_cast<float>(i % 50) * 8.0f - 200.0f;
        float z = static_cast<float>(i / 50) * 8.0f + 60.0f;
        building->transform().SetPosition({ x, 5.0f, z });
        building->Add<engine::BoxCollider>()->size = { 5, 10, 5 };
    }
    ground->transform().SetPosition({ 0, -0.5f, 0 });
    ground->Add<engine::BoxCollider>()->size = { 200, 1, 200 };
    // Eight zones about 45 degrees apart, 20 m out. The outermost crates start at 18 m and so pass
    // through them.
    for (int i = 0; i < 8; ++i) {
        float angle = static_cast<float>(i) * 0.785f;
        engine::GameObject* zone = scene->CreateObject("Zone" + std::to_string(i));
        zone->transform().SetPosition({ std::cos(angle) * 20.0f, 1.0f, std::sin(angle) * 20.0f });
        auto* volume = zone->Add<engine::BoxCollider>();
        volume->size = { 6, 4, 6 };
        volume->isTrigger = true;
    }

    std::vector<engine::Rigidbody*> crates;
    // 40 steps of 0.157 rad make one full turn, over rings of 12, 14, 16 and 18 m. All crates get
    // the same 6 m/s, so the inner rings turn faster and overtake the outer ones.
    for (int i = 0; i < 40; ++i) {
        float angle = static_cast<float>(i) * 0.157f;
        float radius = 12.0f + static_cast<float>(i % 4) * 2.0f;
        crates.push_back(Body(*scene, "Crate" + std::to_string(i),
            { std::cos(angle) * radius, 0.6f, std::sin(angle) * radius }, { 1, 1, 1 }, 50.0f));
    }

    // The rig: truck, cab on its sprung joint, trailer on the fifth wheel.
    engine::Rigidbody* truck = Body(*scene, "Truck", { 30, 0.75f, 0 }, { 2.5f, 1.5f, 6 }, 8000.0f);
    engine::Rigidbody* cab = Body(*scene, "Head", { 30, 2.6f, 2 }, { 2.5f, 2, 2 }, 800.0f, &truck->gameObject());
    auto* cabJoint = cab->gameObject().Add<engine::ConfigurableJoint>();
    // The anchor is the middle of the cab's underside, at y 1.6, just above the truck's top at
    // 1.5.
    cabJoint->anchor = { 0, -1, 0 };
    cabJoint->xMotion = cabJoint->yMotion = cabJoint->zMotion = JointMotion::Locked;
    cabJoint->angularXMotion = cabJoint->angularZMotion = JointMotion::Limited;
    cabJoint->lowAngularXLimit = -4;
    cabJoint->highAngularXLimit = 4;
    cabJoint->angularZLimit = 4;
    cabJoint->angularYMotion = JointMotion::Locked;
    cabJoint->angularXDrive = { 120, 20, 3.402823e38f };
    cabJoint->angularYZDrive = { 400, 100, 3.402823e38f };
    cabJoint->SetConnectedBody(truck);
    engine::Rigidbody* trailer = Body(*scene, "Trailer", { 30, 2.25f, -8.5f }, { 2.5f, 1.5f, 12 }, 30000.0f);
    auto* hitch = trailer->gameObject().Add<engine::ConfigurableJoint>();
    // The lower front edge of the trailer: (30, 1.5, -2.5) in the world, on the truck's top and
    // 2.5 m behind its centre. Moving either body means working this out again.
    hitch->anchor = { 0, -0.75f, 6 };
    hitch->xMotion = hitch->yMotion = hitch->zMotion = JointMotion::Locked;
    hitch->angularXMotion = JointMotion::Limited;
    hitch->lowAngularXLimit = -10;
    hitch->highAngularXLimit = 10;
    hitch->angularZMotion = JointMotion::Limited;
    hitch->angularZLimit = 2;
    hitch->SetConnectedBody(truck);

    // Velocities are set again before every step, or friction would bring the bodies to rest. A
    // crate's radius is its own current distance, so a knocked crate is not drawn back to its
    // ring. Cab and trailer are not steered; the joints bring them along. This steering is part of
    // the measured time.
    auto step = [&] {
        for (engine::Rigidbody* crate : crates)
            Circle(*crate, glm::length(glm::vec2(crate->position().x, crate->position().z)), 6.0f);
        Circle(*truck, 30.0f, 8.0f);
        world.Step(0.02f);
    };
    for (int i = 0; i < 50; ++i)
        step(); // settle: contacts and pairs in place
    for (auto _ : state)
        step();
    // Read before the scene goes, while its bodies and joints still exist.
    state.counters["bodies"] = static_cast<double>(world.BodyCount());
    state.counters["joints"] = static_cast<double>(world.JointCount());
    state.counters["substeps"] = static_cast<double>(world.LastSubsteps());
    scene.reset();
}

} // namespace

// The difference between the two runs is the cost of 2,000 static colliders.
BENCHMARK(BM_FixedStepOfRigAndCrates)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(2000);

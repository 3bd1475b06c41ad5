#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/spline/Spline.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficLight.h"

namespace traffic_test {

/// A vehicle's ground plan, as the tests see it: a rectangle about `centre` along `axis`.
struct Rect {
    glm::vec2 centre { 0.0f };
    glm::vec2 axis { 0.0f, 1.0f };
    float halfLength = 0.0f;
    float halfWidth = 0.0f;
};

/// Whether two rectangles overlap by more than `tolerance` metres (separating axes).
inline bool Overlap(const Rect& a, const Rect& b, float tolerance = 0.02f)
{
    auto reach = [](const Rect& r, const glm::vec2& d) {
        glm::vec2 side(r.axis.y, -r.axis.x);
        return std::abs(glm::dot(r.axis, d)) * r.halfLength + std::abs(glm::dot(side, d)) * r.halfWidth;
    };
    const std::array<glm::vec2, 4> axes { a.axis, glm::vec2(a.axis.y, -a.axis.x), b.axis,
        glm::vec2(b.axis.y, -b.axis.x) };
    for (const glm::vec2& d : axes)
        if (std::abs(glm::dot(b.centre - a.centre, d)) >= reach(a, d) + reach(b, d) - tolerance) return false;
    return true;
}

inline glm::vec2 Flat(const glm::vec3& v) { return { v.x, v.z }; }

/// Where a vehicle's body and trailer stand, from their transforms.
inline std::vector<Rect> PlanOf(const engine::TrafficCar& car)
{
    std::vector<Rect> plan;
    const engine::Transform& body = car.transform();
    plan.push_back(
        { Flat(body.position()), glm::normalize(Flat(body.forward())), car.length * 0.5f, car.width * 0.5f });
    if (const engine::GameObject* trailer = car.trailer.get()) {
        glm::vec2 axis = glm::normalize(Flat(trailer->transform().forward()));
        glm::vec2 kingpin = Flat(trailer->transform().position());
        plan.push_back(
            { kingpin - axis * (car.trailerLength * 0.5f), axis, car.trailerLength * 0.5f, car.width * 0.5f });
    }
    return plan;
}

/// A live scene with roads, lanes, lights and vehicles built in code, stepped as the game does:
/// one fixed step of 0.02 s (the components, then the physics world) per frame.
class TrafficFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    TrafficFixture()
    {
        engine::Random::Seed(20261223);
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    }
    ~TrafficFixture() override
    {
        // The loaded world goes first: nothing of it may outlive it.
        if (world) engine::SceneManager::UnloadAll();
        scene.reset();
        EXPECT_EQ(engine::PhysicsWorld::Instance().BodyCount(), 0u) << "a body outlived its scene";
        EXPECT_TRUE(engine::TrafficLane::Active().empty()) << "a lane outlived its scene";
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            engine::Time::BeginFrame(kStep);
            // As the application does: no fixed step while the game is paused.
            engine::Scene& stepped = world ? *world : *scene;
            if (engine::Time::Delta() > 0.0f) {
                engine::Time::SetInFixedStep(true);
                stepped.FixedStep();
                engine::PhysicsWorld::Instance().Step(kStep);
                engine::Time::SetInFixedStep(false);
            }
            stepped.Frame();
            engine::RoutineScheduler::Main().Tick();
            stepped.LateFrame();
            stepped.FlushDestroys();
        }
    }
    void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kStep))); }

    /// A road through `points` (world positions of its control points).
    engine::Spline* Road(const std::string& name, const std::vector<glm::vec3>& points, bool closed = false)
    {
        engine::GameObject* object = scene->CreateObject(name);
        auto* spline = object->Add<engine::Spline>();
        spline->closed = closed;
        for (size_t i = 0; i < points.size(); ++i)
            scene->CreateObject(fmt::format("P{}", i), object)->transform().SetLocalPosition(points[i]);
        return spline;
    }
    /// A straight road along +z from z = 0 to `length`.
    engine::Spline* StraightRoad(const std::string& name, float length, float x = 0.0f)
    {
        return Road(name, { { x, 0, 0 }, { x, 0, length * 0.5f }, { x, 0, length } });
    }
    engine::TrafficLane* Lane(const std::string& name, engine::Spline* road, bool reverse = false, float limit = 50.0f)
    {
        auto* lane = scene->CreateObject(name)->Add<engine::TrafficLane>();
        lane->road = road;
        lane->reverse = reverse;
        lane->speedLimit = limit;
        return lane;
    }
    /// A light whose stops are added before it is switched on.
    engine::TrafficLight* Light(
        const std::string& name, std::vector<engine::TrafficLightPhase> phases, std::vector<engine::TrafficStop> stops)
    {
        engine::GameObject* object = scene->CreateObject(name);
        object->SetActive(false);
        auto* light = object->Add<engine::TrafficLight>();
        light->phases = std::move(phases);
        light->stops = std::move(stops);
        object->SetActive(true);
        return light;
    }
    /// A car-sized vehicle as the templates make them: a kinematic body, a "Chassis" collider
    /// and a "Player Sensor" trigger reaching 34 m ahead; placed when `lane` is given.
    engine::TrafficCar* Vehicle(const std::string& name, engine::TrafficLane* lane = nullptr, float distance = 0.0f,
        float speed = 0.0f, float length = 4.4f)
    {
        engine::GameObject* object = scene->CreateObject(name);
        object->SetActive(false);
        auto* body = object->Add<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* car = object->Add<engine::TrafficCar>();
        car->length = length;
        auto* chassis = scene->CreateObject("Chassis", object)->Add<engine::BoxCollider>();
        chassis->size = { car->width, 1.4f, length };
        chassis->center = { 0, 0.9f, 0 };
        engine::GameObject* sensor = scene->CreateObject(engine::TrafficCar::kSensorName, object);
        sensor->transform().SetLocalPosition({ 0, 1.0f, 0 });
        auto* trigger = sensor->Add<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = { 2.2f, 1.6f, 34.0f };
        trigger->center = { 0, 0, length * 0.5f + 17.0f };
        object->SetActive(true);
        if (lane) car->PlaceOn(*lane, distance, speed);
        return car;
    }
    /// Gives `car` a trailer of `length` metres hanging `hitch` metres behind its centre.
    engine::GameObject* Trailer(
        engine::TrafficCar& car, float length = 12.0f, float wheelbase = 9.0f, float hitch = 1.5f)
    {
        engine::GameObject* trailer = scene->CreateObject("Trailer", &car.gameObject());
        auto* body = trailer->Add<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* box = scene->CreateObject("Chassis", trailer)->Add<engine::BoxCollider>();
        box->size = { car.width, 3.0f, length };
        box->center = { 0, 2.0f, -length * 0.5f };
        car.trailer = trailer;
        car.trailerLength = length;
        car.trailerWheelbase = wheelbase;
        car.hitchOffset = hitch;
        car.kind = engine::TrafficVehicleKind::Truck;
        return trailer;
    }

    /// Loads the check world (a loop road crossed by another at two signalled junctions, the
    /// player's truck with its traffic spawner) and steps it instead of `scene`; without its rain.
    engine::Scene& LoadWorld()
    {
        auto loaded = engine::SceneManager::LoadNow("WorldCheck");
        EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error());
        world = loaded ? *loaded : scene.get();
        if (engine::GameObject* rain = world->Find("Assets/Rain")) rain->SetActive(false);
        return *world;
    }

    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("TrafficTest");
    engine::Scene* world = nullptr;
};

} // namespace traffic_test

#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/DrivingFrame.h"

namespace vehicle_test {

/// A 40-t articulated rig on a test track built in code: a 7.5-t 4x2 tractor (wheelbase
/// 3.8 m, 353 kW) with a sprung cab, and a 32.5-t tri-axle semi-trailer on its fifth wheel.
/// Frames run at the game's 0.02 s fixed step, one fixed step per frame.
class TruckRig : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    TruckRig() { engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch; }
    ~TruckRig() override
    {
        scene.reset();
        EXPECT_EQ(engine::PhysicsWorld::Instance().BodyCount(), 0u) << "a body outlived its scene";
        EXPECT_EQ(engine::RoutineScheduler::Main().Count(), 0u) << "a routine outlived its scene";
    }

    /// Keys for the coming frames: pressed or let go once the input frame has begun.
    void Press(SDL_Keycode key) { keys.emplace_back(key, true); }
    void Release(SDL_Keycode key) { keys.emplace_back(key, false); }
    void Hold(SDL_Keycode key, float seconds)
    {
        Press(key);
        Run(seconds);
        Release(key);
        Frame();
    }
    void UseKeyboard()
    {
        engine::Input::Reset();
        engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
    }

    void SetMaxSubstep(float seconds)
    {
        engine::PhysicsSettings settings;
        settings.maxSubstep = seconds;
        engine::PhysicsWorld::Instance().SetSettings(settings);
    }

    /// One frame of kStep in the application's order.
    void Frame()
    {
        testing_support::StartFrame(kStep);
        for (auto [key, down] : keys)
            engine::Input::InjectKey(key, down);
        keys.clear();
        testing_support::RunStartedFrame(*scene);
        time += kStep;
    }
    void Run(float seconds)
    {
        for (float end = time + seconds - 0.5f * kStep; time < end;)
            Frame();
    }

    /// Flat ground at y = 0, or a slope rising `grade` (rise per run) along +z through the
    /// origin: a triangle mesh 400 m wide, 50 m tiles from z = -1000 to +3000.
    void Ground(float grade = 0.0f)
    {
        std::vector<glm::vec3> vertices;
        std::vector<int32_t> triangles;
        constexpr int kAcross = 8;
        constexpr int kAlong = 80;
        for (int j = 0; j <= kAlong; ++j)
            for (int i = 0; i <= kAcross; ++i) {
                float z = -1000.0f + 50.0f * j;
                vertices.emplace_back(-200.0f + 50.0f * i, z * grade, z);
            }
        for (int j = 0; j < kAlong; ++j)
            for (int i = 0; i < kAcross; ++i) {
                int a = j * (kAcross + 1) + i;
                int b = a + kAcross + 1;
                triangles.insert(triangles.end(), { a, b, a + 1, a + 1, b, b + 1 });
            }
        auto* mesh = scene->CreateObject("Ground")->Add<engine::MeshCollider>();
        EXPECT_TRUE(mesh->SetMesh(std::move(vertices), std::move(triangles)));
    }

    static engine::WheelSettings Axle(float spring, float damper, bool driven, float steer, float parking)
    {
        engine::WheelSettings wheel;
        wheel.suspension.spring = spring;
        wheel.suspension.damper = damper;
        wheel.driven = driven;
        wheel.maxSteerAngle = steer;
        wheel.maxBrakeTorque = 12000.0f;
        wheel.parkingBrakeTorque = parking;
        return wheel;
    }

    engine::WheelCollider* AddWheel(engine::GameObject& parent, const std::string& name, const glm::vec3& mount,
        const engine::WheelSettings& settings)
    {
        engine::GameObject* object = scene->CreateObject(name, &parent);
        object->transform().SetLocalPosition(mount);
        auto* wheel = object->Add<engine::WheelCollider>();
        wheel->settings = settings;
        return wheel;
    }

    /// The tractor at the origin with its front axle 1.9 m ahead and its drive axle 1.9 m behind,
    /// heading along `yaw` degrees; fifth wheel at (0, 1.15, -1.6).
    /// On a slope made by Ground(grade), pass the same grade: the rig stands along it, facing uphill.
    engine::TruckController* Tractor(bool cab = true, float grade = 0.0f, float yaw = 0.0f)
    {
        engine::GameObject* root = scene->CreateObject("Truck");
        root->SetActive(false);
        float pitch = -std::atan(grade) * engine::Math::kRad2Deg;
        root->transform().SetPositionAndRotation({ 0.0f, 0.02f, 0.0f }, engine::Math::Euler(pitch, yaw, 0));
        auto* body = root->Add<engine::Rigidbody>();
        body->SetMass(7500.0f);
        body->SetCenterOfMass({ 0.0f, 1.0f, 0.23f });
        auto* frame = root->Add<engine::BoxCollider>();
        frame->size = { 2.4f, 1.0f, 6.0f };
        frame->center = { 0.0f, 1.4f, 0.0f };
        engine::GameObject* wheels = scene->CreateObject("Wheel Colliders", root);
        auto steered = Axle(300000.0f, 17000.0f, false, 35.0f, 0.0f);
        auto driven = Axle(500000.0f, 35000.0f, true, 0.0f, 20000.0f);
        steered.suspension.antiRoll = driven.suspension.antiRoll = tractorAntiRoll;
        AddWheel(*wheels, "FL", { -1.0f, 0.75f, 1.9f }, steered);
        AddWheel(*wheels, "FR", { 1.0f, 0.75f, 1.9f }, steered);
        AddWheel(*wheels, "RL", { -1.0f, 0.75f, -1.9f }, driven);
        AddWheel(*wheels, "RR", { 1.0f, 0.75f, -1.9f }, driven);
        engine::GameObject* connect = scene->CreateObject("Static", root);
        scene->CreateObject("ConnectPoint", connect)->transform().SetLocalPosition({ 0.0f, 1.15f, -1.6f });
        auto* truck = root->Add<engine::TruckController>();
        truck->engineRunning = true;
        if (cab) Cab(*root);
        root->SetActive(true);
        return truck;
    }

    /// The cab on its own body, pivoting at its front mounts with sprung pitch and roll.
    void Cab(engine::GameObject& truck)
    {
        engine::GameObject* chassis = scene->CreateObject("Chassis", &truck);
        engine::GameObject* head = scene->CreateObject("Head", chassis);
        head->transform().SetLocalPosition({ 0.0f, 2.6f, 2.0f });
        auto* body = head->Add<engine::Rigidbody>();
        body->SetMass(900.0f);
        head->Add<engine::BoxCollider>()->size = { 2.4f, 2.2f, 2.0f };
        auto* joint = head->Add<engine::ConfigurableJoint>();
        joint->anchor = { 0.0f, -0.9f, 0.9f };
        joint->xMotion = joint->yMotion = joint->zMotion = engine::JointMotion::Locked;
        joint->angularXMotion = engine::JointMotion::Limited;
        joint->lowAngularXLimit = -6.0f;
        joint->highAngularXLimit = 6.0f;
        joint->angularYMotion = engine::JointMotion::Locked;
        joint->angularZMotion = engine::JointMotion::Limited;
        joint->angularZLimit = 4.0f;
        joint->angularXDrive = { 200000.0f, 12000.0f, 3.402823e38f };
        joint->angularYZDrive = { 200000.0f, 12000.0f, 3.402823e38f };
        joint->SetConnectedBody(truck.Get<engine::Rigidbody>());
        cabJoint = joint;
    }

    /// A tri-axle semi-trailer whose kingpin sits on the tractor's fifth wheel, coupled.
    engine::TruckTrailer* Trailer(engine::TruckController& truck, bool coupled = true)
    {
        const engine::Transform& at = truck.transform();
        engine::GameObject* root = scene->CreateObject("Trailer");
        root->SetActive(false);
        root->SetTag("Trailer");
        // Kingpin at local (0, 1.15, 5.5) over the tractor's fifth wheel at (0, 1.15, -1.6).
        root->transform().SetPositionAndRotation(
            at.TransformPoint({ 0.0f, 0.0f, -7.1f }) + glm::vec3(0, 0.02f, 0), at.rotation());
        auto* body = root->Add<engine::Rigidbody>();
        body->SetMass(32500.0f);
        body->SetCenterOfMass({ 0.0f, 1.8f, -0.83f });
        auto* box = root->Add<engine::BoxCollider>();
        box->size = { 2.5f, 2.8f, 13.6f };
        box->center = { 0.0f, 2.6f, 0.0f };
        engine::GameObject* wheels = scene->CreateObject("Wheel Colliders", root);
        auto axle = Axle(400000.0f, 22000.0f, false, 0.0f, 20000.0f);
        const float axles[] = { -3.0f, -4.3f, -5.6f };
        for (int i = 0; i < 3; ++i) {
            AddWheel(*wheels, "L" + std::to_string(i), { -1.0f, 0.75f, axles[i] }, axle);
            AddWheel(*wheels, "R" + std::to_string(i), { 1.0f, 0.75f, axles[i] }, axle);
        }
        auto* joint = root->Add<engine::ConfigurableJoint>();
        joint->anchor = { 0.0f, 1.15f, 5.5f };
        joint->xMotion = joint->yMotion = joint->zMotion = engine::JointMotion::Locked;
        joint->angularXMotion = engine::JointMotion::Limited;
        joint->lowAngularXLimit = -10.0f;
        joint->highAngularXLimit = 10.0f;
        joint->angularYMotion = engine::JointMotion::Free;
        joint->angularZMotion = engine::JointMotion::Limited;
        joint->angularZLimit = 3.0f;
        auto* trailer = root->Add<engine::TruckTrailer>();
        trailer->truck = &truck;
        engine::VehicleSettings::Get().savedTrailerCoupled = [coupled] { return coupled; };
        root->SetActive(true);
        fifthWheel = joint;
        return trailer;
    }

    /// Metres between the kingpin and the fifth wheel.
    float KingpinSeparation() const
    {
        engine::ConfigurableJoint* joint = fifthWheel.get();
        if (!joint || !joint->IsAttached()) return 1e9f;
        return glm::distance(joint->AnchorWorld(), joint->ConnectedAnchorWorld());
    }

    /// Drives at `kmh` on full throttle until reached, then holds it roughly.
    void HoldSpeed(engine::TruckController& truck, float kmh)
    {
        float error = (kmh - truck.speed) / 5.0f;
        truck.throttleInput = engine::Math::Clamp01(0.4f + error);
        truck.brakeInput = error < -0.6f ? 0.3f : 0.0f;
    }

    float tractorAntiRoll = 0.0f; ///< N/m of anti-roll bar on both of the tractor's axles
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("TestTrack");
    engine::ObjRef<engine::ConfigurableJoint> fifthWheel;
    engine::ObjRef<engine::ConfigurableJoint> cabJoint;
    float time = 0.0f;
    std::vector<std::pair<SDL_Keycode, bool>> keys;
};

} // namespace vehicle_test

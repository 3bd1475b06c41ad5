// A player on the desktop takes a corner by holding A or D: the game's own tractor (the Renault)
// solo and with the 40-t Overweight trailer on an open, flat square, brought to speed with W,
// then full lock held for 3 s with W tapped to keep the speed up, then let go; or weaving from
// one side to the other. The rig must turn and stay on its wheels. Each case prints what it
// measured: the most the tractor and the trailer leaned, how long a wheel was off the ground, the
// heading change and the radius of the turn at its end.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "checks/world/RigPlacer.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/DrivingFrame.h"

namespace {

using engine::GameObject;
using engine::Math;

constexpr float kStep = 0.02f;
constexpr float kHoldSeconds = 3.0f;

struct CorneringCase {
    const char* name;
    const char* trailer; // template, or null for the bare tractor
    float trailerMass; // kg the trailer is loaded to; 0 leaves the template's
    float kmh;
    SDL_Keycode steer;
    float leastTurn; // degrees the rig must have turned by the end of the hold
};

// A town corner at 20 km/h turns well over a quarter; at 40 and 60 km/h the lock left keeps the
// turn to a few m/s² of lateral acceleration, still a clear bend in 3 s. The curtain-sider is
// loaded to 40 t; the Overweight low-loader weighs that as it stands, on five axles.
const CorneringCase kCases[] = {
    // name             trailer                 kg        km/h  key     turned at least
    { "Solo20", nullptr, 0.0f, 20.0f, SDLK_d, 60.0f },
    { "Solo40", nullptr, 0.0f, 40.0f, SDLK_a, 30.0f },
    { "Solo60", nullptr, 0.0f, 60.0f, SDLK_d, 20.0f },
    { "Loaded20", "Trailer/CurtainSide", 40000.0f, 20.0f, SDLK_a, 60.0f },
    { "Loaded40", "Trailer/CurtainSide", 40000.0f, 40.0f, SDLK_d, 30.0f },
    { "Loaded60", "Trailer/CurtainSide", 40000.0f, 60.0f, SDLK_a, 20.0f },
    { "Overweight20", "Trailer/Overweight", 0.0f, 20.0f, SDLK_d, 60.0f },
    { "Overweight40", "Trailer/Overweight", 0.0f, 40.0f, SDLK_a, 30.0f },
    { "Overweight60", "Trailer/Overweight", 0.0f, 60.0f, SDLK_d, 20.0f },
};

/// Degrees a body leans to the side (its pitch left out): 90 lying on its side.
float Lean(const engine::Rigidbody& body)
{
    float right = (body.rotation() * glm::vec3(1.0f, 0.0f, 0.0f)).y;
    return std::asin(std::clamp(std::abs(right), 0.0f, 1.0f)) * Math::kRad2Deg;
}

bool AllGrounded(const GameObject& vehicle)
{
    for (const engine::WheelCollider* wheel : vehicle.GetAllInChildren<engine::WheelCollider>(false))
        if (!wheel->isGrounded) return false;
    return true;
}

class KeyboardCornering : public ::testing::TestWithParam<CorneringCase> {
protected:
    KeyboardCornering()
    {
        engine::VehicleSettings::Reset();
        engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
        engine::Input::Reset();
        auto* ground = scene->CreateObject("Ground")->Add<engine::MeshCollider>();
        EXPECT_TRUE(ground->SetMesh(
            { { -1500, 0, -1500 }, { 1500, 0, -1500 }, { -1500, 0, 1500 }, { 1500, 0, 1500 } }, { 0, 2, 1, 1, 2, 3 }));
        if (int road = engine::Layers::NameToLayer("Road"); road >= 0) ground->gameObject().SetLayer(road);
    }
    ~KeyboardCornering() override
    {
        scene.reset();
        engine::VehicleSettings::Reset();
        testing_support::DrivingState::ExpectNothingOutlivedTheScene();
    }

    /// The Renault with its engine running, heading +z from the origin, and the case's trailer
    /// coupled behind it.
    void PlaceRig(const char* trailerName, float trailerMass)
    {
        truck = checks::RigPlacer::Spawn(*scene, "Truck/Renault", { 0.0f, 0.05f, -600.0f }, glm::quat(1, 0, 0, 0),
            [](GameObject& copy) { copy.Get<engine::TruckController>()->engineRunning = true; });
        ASSERT_NE(truck, nullptr);
        controller = truck->Get<engine::TruckController>();
        ASSERT_NE(controller, nullptr);
        if (!trailerName) return;
        GameObject* original = engine::Templates::Load(trailerName);
        ASSERT_NE(original, nullptr);
        glm::vec3 at;
        glm::quat heading;
        ASSERT_TRUE(checks::RigPlacer::HitchPlacement(*truck, *original, at, heading));
        trailer = checks::RigPlacer::Spawn(*scene, trailerName, at, heading);
        ASSERT_NE(trailer, nullptr);
        ASSERT_TRUE(checks::RigPlacer::Couple(*truck, *trailer));
        if (trailerMass > 0.0f) trailer->Get<engine::Rigidbody>()->SetMass(trailerMass);
    }

    /// One frame with the given keys held (pressed and let go as they change).
    void Frame(bool gas, SDL_Keycode steer)
    {
        testing_support::StartFrame(kStep);
        auto set = [](SDL_Keycode key, bool down, bool& was) {
            if (down != was) engine::Input::InjectKey(key, down);
            was = down;
        };
        set(SDLK_w, gas, gasHeld);
        set(SDLK_a, steer == SDLK_a, leftHeld);
        set(SDLK_d, steer == SDLK_d, rightHeld);
        testing_support::RunStartedFrame(*scene);
    }

    /// A second to settle on the springs, then the throttle held up to `kmh` (two minutes at most).
    bool SettleAndSpeedUp(float kmh)
    {
        for (int i = 0; i < 50; ++i)
            Frame(false, SDLK_UNKNOWN);
        for (int i = 0; i < 120 / kStep && controller->speed < kmh; ++i)
            Frame(true, SDLK_UNKNOWN);
        return controller->speed >= kmh;
    }

    testing_support::DrivingState state; // before the scene: made first, put back last
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("KeyboardCornering");
    GameObject* truck = nullptr;
    GameObject* trailer = nullptr;
    engine::TruckController* controller = nullptr;
    bool gasHeld = false, leftHeld = false, rightHeld = false;
};

TEST_P(KeyboardCornering, FullLockHeldTurnsTheRigAndKeepsItOnItsWheels)
{
    const CorneringCase c = GetParam();
    PlaceRig(c.trailer, c.trailerMass);
    ASSERT_FALSE(HasFatalFailure());
    engine::Rigidbody* truckBody = controller->Body();
    engine::Rigidbody* trailerBody = trailer ? trailer->Get<engine::Rigidbody>() : nullptr;
    ASSERT_TRUE(SettleAndSpeedUp(c.kmh)) << "the rig never came up to speed";

    float truckLean = 0.0f, trailerLean = 0.0f, airborne = 0.0f, turned = 0.0f;
    float lastYaw = Math::Yaw(truckBody->rotation());
    float yawAtLastSecond = 0.0f;
    int frames = static_cast<int>(kHoldSeconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) {
        // The player keeps the speed up as well as a tap of W does.
        Frame(controller->speed < c.kmh, c.steer);
        float yaw = Math::Yaw(truckBody->rotation());
        turned += Math::DeltaAngle(lastYaw, yaw);
        lastYaw = yaw;
        if (i == frames - static_cast<int>(1.0f / kStep)) yawAtLastSecond = turned;
        truckLean = std::max(truckLean, Lean(*truckBody));
        if (trailerBody) trailerLean = std::max(trailerLean, Lean(*trailerBody));
        if (!AllGrounded(*truck) || (trailer && !AllGrounded(*trailer))) airborne += kStep;
    }
    const float endKmh = controller->speed;
    const float yawRate = std::abs(turned - yawAtLastSecond) * Math::kDeg2Rad; // rad/s over the last second
    const float radius = yawRate > 1e-3f ? endKmh / 3.6f / yawRate : INFINITY;
    // Let go: the wheel comes back and the rig runs on.
    for (int i = 0; i < 150; ++i)
        Frame(false, SDLK_UNKNOWN);
    const float finalLean = std::max(Lean(*truckBody), trailerBody ? Lean(*trailerBody) : 0.0f);
    std::printf("[ cornering] %-12s from %2.0f km/h: leaned %5.1f deg (trailer %5.1f), wheel off the ground %4.2f s, "
                "turned %6.1f deg, radius %6.1f m at %4.1f km/h, gear %d\n",
        c.name, c.kmh, truckLean, trailerLean, airborne, std::abs(turned), radius, endKmh, controller->currentGear);

    const float sign = c.steer == SDLK_d ? 1.0f : -1.0f;
    EXPECT_GT(turned * sign, c.leastTurn) << "degrees turned towards the held key";
    EXPECT_LT(truckLean, 8.0f) << "degrees the tractor leaned";
    EXPECT_LT(trailerLean, 8.0f) << "degrees the trailer leaned";
    EXPECT_LT(airborne, 0.1f) << "seconds a wheel was off the ground";
    EXPECT_LT(finalLean, 3.0f) << "degrees still leaning once the key was let go";
}

TEST_P(KeyboardCornering, SwervingFromSideToSideKeepsTheRigOnItsWheels)
{
    // A player weaving: one way, the other way for twice as long, and back, the speed kept up.
    const CorneringCase c = GetParam();
    PlaceRig(c.trailer, c.trailerMass);
    ASSERT_FALSE(HasFatalFailure());
    engine::Rigidbody* truckBody = controller->Body();
    engine::Rigidbody* trailerBody = trailer ? trailer->Get<engine::Rigidbody>() : nullptr;
    ASSERT_TRUE(SettleAndSpeedUp(c.kmh)) << "the rig never came up to speed";
    const SDL_Keycode other = c.steer == SDLK_a ? SDLK_d : SDLK_a;
    const struct {
        SDL_Keycode key;
        float seconds;
    } swerves[] = { { c.steer, 1.5f }, { other, 3.0f }, { c.steer, 1.5f } };
    float lean = 0.0f, airborne = 0.0f;
    for (const auto& swerve : swerves) {
        for (int i = 0; i < static_cast<int>(swerve.seconds / kStep + 0.5f); ++i) {
            Frame(controller->speed < c.kmh, swerve.key);
            lean = std::max({ lean, Lean(*truckBody), trailerBody ? Lean(*trailerBody) : 0.0f });
            if (!AllGrounded(*truck) || (trailer && !AllGrounded(*trailer))) airborne += kStep;
        }
    }
    std::printf("[ swerving ] %-12s at %2.0f km/h: leaned %5.1f deg, wheel off the ground %4.2f s\n", c.name, c.kmh,
        lean, airborne);
    EXPECT_LT(lean, 8.0f) << "degrees the tractor or the trailer leaned";
    EXPECT_LT(airborne, 0.1f) << "seconds a wheel was off the ground";
}

INSTANTIATE_TEST_SUITE_P(KeyboardCornering, KeyboardCornering, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

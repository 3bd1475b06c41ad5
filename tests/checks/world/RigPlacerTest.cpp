/*
 * Spawns templates through RigPlacer into a scene that holds only a flat ground. One test asks for
 * a template that does not exist and expects null and an object count that holds over the next
 * frame. The other places a traffic truck, has MakeDrivable turn it into a player's truck, lets it
 * settle on its wheels and then drives it with the W key. The fixture builds the ground first, and
 * the tests move time on only through Run, so the checks made before the first Run see the truck
 * just as Spawn returned it.
 */
#include "checks/world/RigPlacer.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"

#include "support/DrivingFrame.h"

namespace {

using engine::GameObject;

/// Flat ground 400 m square, frames of 0.02 s with one physics step each.
class RigPlacer : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    RigPlacer()
    {
        engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
        // Two triangles share the edge between corners 1 and 2, and both are wound so that their
        // right-hand normal points up (+y). EXPECT is used because the ASSERT macros return from
        // the function, which a constructor does not allow.
        auto* ground = scene->CreateObject("Ground")->Add<engine::MeshCollider>();
        EXPECT_TRUE(ground->SetMesh(
            { { -200, 0, -200 }, { 200, 0, -200 }, { -200, 0, 200 }, { 200, 0, 200 } }, { 0, 2, 1, 1, 2, 3 }));
    }
    ~RigPlacer() override
    {
        // Members are destroyed only after this body has run, so the scene has to be reset by hand
        // before the check that nothing outlived it.
        scene.reset();
        testing_support::DrivingState::ExpectNothingOutlivedTheScene();
    }

    void Run(float seconds, SDL_Keycode held = SDLK_UNKNOWN)
    {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under a whole number
        // loses none: 2.0 s gives 100 frames, 0.02 s gives 1.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            testing_support::DrivingFrame(*scene, kStep, held);
    }

    testing_support::DrivingState state; // before the scene: made first, put back last
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("RigPlacer");
};

TEST_F(RigPlacer, MissingTemplateGivesNothing)
{
    EXPECT_EQ(checks::RigPlacer::Spawn(*scene, "Truck/NoSuchTruck", glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
    // Counted after Spawn and compared one frame later, so an object added or removed by that
    // frame fails the test.
    size_t objects = scene->ObjectCount();
    Run(0.02f);
    EXPECT_EQ(scene->ObjectCount(), objects) << "no holder left behind";
}

TEST_F(RigPlacer, TrafficTruckMadeDrivableWakesWhereItIsPutAndDrivesOnTheKeyboard)
{
    const glm::vec3 at { 30.0f, 0.05f, -20.0f };
    const glm::quat heading = engine::Math::Euler(0.0f, 90.0f, 0.0f); // facing east (+x)
    GameObject* truck
        = checks::RigPlacer::Spawn(*scene, "Traffic/Truck", at, heading, &checks::RigPlacer::MakeDrivable);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->Parent(), nullptr) << "let out at the root";
    auto* body = truck->Get<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_LT(glm::distance(body->position(), at), 1e-3f) << "the body woke at its place, not the template's";
    EXPECT_FALSE(body->isKinematic());
    Run(2.0f);
    EXPECT_EQ(truck->Get<engine::TrafficCar>(), nullptr);
    EXPECT_EQ(truck->Find("Player Sensor"), nullptr);
    EXPECT_EQ(truck->Layer(), engine::Layers::NameToLayer("Vdx"));
    auto* controller = truck->Get<engine::TruckController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->WheelColliders().size(), 4u);
    for (const auto& wheel : controller->WheelColliders())
        EXPECT_TRUE(wheel && wheel->isGrounded);
    // The drive below is measured from here, not from the spawn point, so that drift while
    // settling does not count as driving.
    glm::vec3 settled = body->position();
    EXPECT_NEAR(settled.y, 0.0f, 0.3f) << "on its wheels, not fallen through";
    EXPECT_LT(glm::distance(glm::vec2(settled.x, settled.z), glm::vec2(at.x, at.z)), 0.5f);

    Run(5.0f, SDLK_w);
    EXPECT_GT(body->position().x - settled.x, 8.0f) << "drove east, the way it was turned";
    EXPECT_GT(controller->speed, 10.0f);
}

} // namespace

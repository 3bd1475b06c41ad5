/*
 * Drops, parks, leans and steers a tractor on flat ground, then reads the load, compression and
 * pose of its wheels. Checks of a settled state first run seconds of simulated time so that the
 * springs come to rest. Ownership is checked after a single frame, and bad settings on a lone
 * wheel as soon as its object is activated.
 */
#include "platform/vehicle/WheelCollider.h"

#include "TruckRig.h"
#include "platform/core/Log.h"

namespace {

using vehicle_test::TruckRig;

class WheelCollider : public TruckRig { };

// The parameter is the downward speed in m/s at release.
class WheelDrop : public TruckRig, public ::testing::WithParamInterface<float> { };

TEST_P(WheelDrop, RaysCatchTheTruckAtAnyFallingSpeed)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::Rigidbody* body = truck->Body();
    // Tractor has already placed the truck on the road, so it is lifted and given its speed before
    // the first frame. At 30 m/s it covers 0.6 m in one 0.02 s step.
    body->transform().SetPosition({ 0.0f, 1.5f, 0.0f });
    body->SetVelocity({ 0.0f, -GetParam(), 0.0f });
    float lowest = 10.0f;
    for (int i = 0; i < 150; ++i) {
        Frame();
        lowest = std::min(lowest, body->position().y);
    }
    // The frame's box starts 0.9 m above the body's origin, so at −0.2 its underside is still
    // about 0.7 m clear of the road.
    EXPECT_GT(lowest, -0.2f) << "the bump stops caught it: the frame never reached the road";
    EXPECT_NEAR(body->position().y, 0.04f, 0.03f) << "back at its ride height";
    for (const auto& wheel : truck->WheelColliders()) {
        EXPECT_TRUE(wheel->isGrounded) << wheel->gameObject().Name();
        EXPECT_LT(wheel->compression, wheel->settings.suspension.travel);
    }
}

INSTANTIATE_TEST_SUITE_P(WheelCollider, WheelDrop, ::testing::Values(5.0f, 15.0f, 30.0f),
    [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "MetresPerSecond"; });

TEST_F(WheelCollider, SpringsCarryTheTruckAtRest)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    Run(3.0f);
    float total = 0.0f;
    for (const auto& wheel : truck->WheelColliders()) {
        total += wheel->load;
        // At rest the dampers add nothing and compression is load / spring. A front wheel carries
        // about 20,600 N on 300,000 N/m, which is roughly 69 mm.
        EXPECT_NEAR(wheel->compression, wheel->load / wheel->settings.suspension.spring, 0.003f)
            << wheel->gameObject().Name();
    }
    EXPECT_NEAR(total, 7500.0f * 9.81f, 0.02f * 7500.0f * 9.81f);
    EXPECT_LT(glm::length(truck->Body()->velocity()), 0.01f) << "no bounce left";
}

TEST_F(WheelCollider, AntiRollBarsLeanTheTruckLessAndCarryTheSameWeight)
{
    // The load sits 0.3 m right of the middle: the truck leans right, less with the bars.
    float lean[2] = {};
    const float bars[2] = { 0.0f, 300000.0f };
    for (int i = 0; i < 2; ++i) {
        // Replacing the scene removes the previous pass's truck and ground before new ones are
        // built.
        scene = std::make_unique<engine::Scene>("TestTrack");
        // Tractor copies this value into the wheel settings as it builds them, so it has to be set
        // first.
        tractorAntiRoll = bars[i];
        Ground();
        engine::TruckController* truck = Tractor(false);
        truck->Body()->SetCenterOfMass({ 0.3f, 1.0f, 0.23f });
        Run(4.0f);
        float total = 0.0f;
        for (const auto& wheel : truck->WheelColliders()) {
            EXPECT_TRUE(wheel->isGrounded) << wheel->gameObject().Name() << " with bars of " << bars[i];
            total += wheel->load;
        }
        EXPECT_NEAR(total, 7500.0f * 9.81f, 0.02f * 7500.0f * 9.81f) << "bars move weight, they carry none";
        // The body's right axis dips when the truck leans right, so its negated y is the sine of
        // the lean, positive towards the load.
        lean[i] = -(truck->Body()->rotation() * glm::vec3(1.0f, 0.0f, 0.0f)).y;
        EXPECT_GT(lean[i], 0.0f) << "leans to the loaded side";
        EXPECT_LT(glm::length(truck->Body()->angularVelocity()), 0.01f) << "settled, no rocking";
    }
    // The bars must take away more than 30% of the lean.
    EXPECT_LT(lean[1], 0.7f * lean[0]);
}

TEST_F(WheelCollider, ModelSitsAtTheWheelCentreAndSteersWithIt)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::WheelCollider* front = truck->WheelColliders()[0].get();
    engine::GameObject* model = scene->CreateObject("FL model");
    front->wheelModel = &model->transform();
    truck->steerInput = 1.0f;
    // Two seconds let the steering reach full lock and the suspension settle.
    Run(2.0f);
    // The wheel hangs below its mount by the rest length less the compression, measured along the
    // mount's own up axis so that a tilted truck still fits.
    glm::vec3 centre = front->transform().position()
        - front->transform().up() * (front->settings.suspension.restLength - front->compression);
    EXPECT_LT(glm::distance(model->transform().position(), centre), 1e-3f);
    EXPECT_NEAR(front->steerAngle, 35.0f, 0.01f);
    glm::vec3 axle = model->transform().right();
    // A yaw of 35° turns the right axis to about (0.819, 0, −0.574), hence the minus sign on z.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) * engine::Math::kRad2Deg, 35.0f, 0.5f) << "the model turns with the wheel";
}

TEST_F(WheelCollider, FollowsItsTruckOrItsTrailersTruck)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* trailer = Trailer(*truck);
    Frame();
    EXPECT_EQ(truck->WheelColliders()[0]->carController(), truck);
    // The trailer is a separate root with no truck controller above its wheels, so the answer has
    // to come through the trailer's truck.
    auto* trailerWheel = trailer->gameObject().GetInChildren<engine::WheelCollider>();
    ASSERT_NE(trailerWheel, nullptr);
    EXPECT_EQ(trailerWheel->carController(), truck);
}

TEST_F(WheelCollider, BadSettingsAreReportedAndReplaced)
{
    engine::LogCapture capture;
    engine::GameObject* object = scene->CreateObject("Odd");
    // The object stays inactive until the bad radius is in place, because the settings are checked
    // on activation; no frame is run before the report is expected.
    object->SetActive(false);
    auto* wheel = object->Add<engine::WheelCollider>();
    wheel->settings.radius = 0.0f;
    object->SetActive(true);
    EXPECT_EQ(capture.Count("vehicle: Odd: settings.radius"), 1u);
    EXPECT_FLOAT_EQ(wheel->settings.radius, 0.51f);
}

} // namespace

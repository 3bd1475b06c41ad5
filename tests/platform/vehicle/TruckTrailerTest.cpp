/*
 * Couples a semi-trailer to a tractor on flat ground and reads back the brake, parking brake and
 * drive torque the trailer hands to its wheels. Each test lays the ground, builds the tractor and
 * then the trailer, and runs a frame before its first check. Inputs set on the truck reach the
 * trailer's controls during the next frame.
 */
#include "platform/vehicle/TruckTrailer.h"

#include "TruckRig.h"

namespace {

using vehicle_test::TruckRig;

class TruckTrailer : public TruckRig { };

// The parameter is the saved coupling state the trailer finds when it starts.
class TrailerStart : public TruckRig, public ::testing::WithParamInterface<bool> { };

TEST_P(TrailerStart, CouplingComesFromTheSavedState)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* trailer = Trailer(*truck, GetParam());
    Frame();
    EXPECT_EQ(trailer->isTrailerConnected, GetParam());
    EXPECT_EQ(trailer->Joint()->connectedBody() == truck->Body(), GetParam());
    EXPECT_EQ(trailer->Wheels().GetControls().parkingBrake, GetParam() ? 0.0f : 1.0f)
        << "an uncoupled trailer holds itself on its spring brakes";
}

INSTANTIATE_TEST_SUITE_P(
    TruckTrailer, TrailerStart, ::testing::Bool(), [](const auto& info) { return info.param ? "Coupled" : "Waiting"; });

TEST_F(TruckTrailer, BrakesFollowTheTrucksBrake)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* trailer = Trailer(*truck);
    Frame();
    // Exact equality after a single frame means the pedal value is passed on unscaled and without
    // lag.
    for (float brake : { 0.0f, 0.4f, 1.0f }) {
        truck->brakeInput = brake;
        Frame();
        EXPECT_FLOAT_EQ(trailer->Wheels().GetControls().brake, brake);
    }
    truck->handbrakeInput = 1.0f;
    Frame();
    EXPECT_FLOAT_EQ(trailer->Wheels().GetControls().parkingBrake, 1.0f);
}

TEST_F(TruckTrailer, EnginePushesItsWheelsInTheLowGearsAndInReverse)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* trailer = Trailer(*truck);
    truck->automaticGear = false;
    Frame();
    struct Case {
        int gear; // as asked: -1 reverse
        float throttle;
        bool running;
        float torque; // N·m on each trailer wheel: throttle × 2400 / ±10
    };
    // Full throttle gives 2400 / 10 = 240 N·m and half throttle 120. Among the forward gears asked
    // for, 2 still pushes and 3 no longer does. The last row repeats the first with the engine
    // stopped.
    const Case cases[] = {
        // gear  throttle running torque
        { 0, 1.0f, true, 240.0f },
        { 2, 0.5f, true, 120.0f },
        { 3, 1.0f, true, 0.0f },
        { 11, 1.0f, true, 0.0f },
        { -1, 1.0f, true, -240.0f },
        { 0, 1.0f, false, 0.0f },
    };
    for (const Case& c : cases) {
        truck->ChangingGear(c.gear);
        // Thirty frames without throttle let the gear change finish before the torque is measured.
        Run(0.6f);
        truck->engineRunning = c.running;
        truck->throttleInput = c.throttle;
        Frame();
        EXPECT_NEAR(trailer->Wheels().GetControls().extraDriveTorque, c.torque, 1e-3f) << "gear " << c.gear;
        // The next row's gear change needs a running engine and a closed throttle again.
        truck->throttleInput = 0.0f;
        truck->engineRunning = true;
    }
}

TEST_F(TruckTrailer, CanFollowAnotherTruck)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* trailer = Trailer(*truck, false);
    Frame();
    engine::GameObject* other = scene->CreateObject("Other");
    auto* replacement = other->Add<engine::TruckController>();
    // The new truck must reach the wheels too, not just the trailer's own reference.
    trailer->SetTruck(replacement);
    EXPECT_EQ(trailer->truck.get(), replacement);
    EXPECT_EQ(trailer->gameObject().GetInChildren<engine::WheelCollider>()->carController(), replacement);
    scene->Destroy(other);
    Frame();
    EXPECT_EQ(trailer->truck.get(), nullptr) << "a destroyed truck reads as gone";
    // The trailer was built uncoupled, so its parking brake was on already; this frame shows that
    // it stays on with no truck to follow.
    Frame();
    EXPECT_EQ(trailer->Wheels().GetControls().parkingBrake, 1.0f);
}

TEST_F(TruckTrailer, ActiveListsTheTrailersOnActiveObjectsOnly)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* first = Trailer(*truck);
    // Both trailers stand in the same place behind one truck, which is harmless here because only
    // the list is checked, not their motion.
    engine::TruckTrailer* second = Trailer(*truck, false);
    Frame();
    // The comparison includes order: the trailer made first is listed first.
    EXPECT_EQ(engine::TruckTrailer::Active(), (std::vector<engine::TruckTrailer*> { first, second }));
    second->gameObject().SetActive(false);
    EXPECT_EQ(engine::TruckTrailer::Active(), std::vector<engine::TruckTrailer*> { first });
    second->gameObject().SetActive(true);
    scene->Destroy(&first->gameObject());
    Frame();
    EXPECT_EQ(engine::TruckTrailer::Active(), std::vector<engine::TruckTrailer*> { second })
        << "a destroyed one drops out";
}

} // namespace

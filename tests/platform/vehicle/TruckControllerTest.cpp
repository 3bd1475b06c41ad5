/*
 * Drives whole trucks, alone or with a trailer, through simulated time and checks the controller
 * against physical bounds, gear logic, engine starting, input handling and fuel figures. A test
 * builds the ground and the rig, writes inputs or presses keys, and advances frame by frame with
 * the helpers of the TruckRig fixture, which also holds the scene and the running clock. Loops
 * that wait for a speed carry a time limit as well, so a truck that fails to get there ends in a
 * failed check and not in a hang. The parameterised suites repeat one scenario for different rigs,
 * slopes and manoeuvres, and the last test loads the real track scene and runs the frame phases
 * itself.
 */
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL_keycode.h>

#include "TruckRig.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneManager.h"
#include "platform/vehicle/FuelConsumption.h"
#include "platform/vehicle/TruckController.h"

namespace {

using engine::Math;
using vehicle_test::TruckRig;

// The engine rpm a closed clutch gives at `kmh` in the truck's current gear.
float RpmFor(const engine::TruckController& truck, float kmh)
{
    // The ratio is made positive so that reverse gives a positive rpm too.
    const auto& drivetrain = truck.GetDrivetrain();
    float ratio = std::abs(drivetrain.GetGearbox().Ratio()) * drivetrain.Settings().differential.finalDrive;
    // Road speed to wheel rate to engine rate, with a wheel radius of 0.51 m. At 36 km/h, 10 m/s /
    // 0.51 = 19.6 rad/s; with an overall ratio of 5 that is 98 rad/s, or 936 rpm.
    return kmh / 3.6f / 0.51f * ratio * 30.0f / Math::kPi;
}

float Yaw(const engine::TruckController& truck) { return Math::Yaw(truck.Body()->rotation()); }

struct RigCase {
    const char* name;
    bool coupled;
    float fastest0To60; // s
    float slowest0To60; // s
};

// 0-60 km/h: ½mv² / (ηP) with η 0.9 and 370 kW is a floor of 3 s solo (7.5 t) and 17 s coupled
// (40 t); a launch limited by the drive axle's grip and nine interrupted gear changes of 0.5 s
// come on top. Top speed: the road-speed limiter of trucks over 3.5 t (90 km/h, EU directive
// 92/6/EEC), which the power reaches easily.
const RigCase kRigs[] = {
    // name      coupled  0-60 between
    { "Solo", false, 6.0f, 25.0f },
    { "Coupled", true, 18.0f, 40.0f },
};

class TruckController : public TruckRig { };
class RigDriving : public TruckRig, public ::testing::WithParamInterface<RigCase> {
protected:
    // Ground and tractor get the same grade, so the truck starts in line with the slope it stands
    // on.
    engine::TruckController* Build(float grade = 0.0f)
    {
        Ground(grade);
        engine::TruckController* truck = Tractor(true, grade);
        if (GetParam().coupled) Trailer(*truck);
        return truck;
    }
};

TEST_P(RigDriving, AcceleratesShiftsUpInOrderAndTopsOutAtTheLimiter)
{
    engine::TruckController* truck = Build();
    // Two seconds to come to rest on the springs before the clock for 0-60 starts.
    Run(2.0f);
    truck->throttleInput = 1.0f;
    float start = time;
    // Negative means not reached yet; if it stays so, the lower bound below fails.
    float timeTo60 = -1.0f;
    float fastest = 0.0f;
    // Seeded with the starting gear so that back() is valid on the first frame. The order check
    // below wants gears[i] == i, so the truck has to start in gear 0.
    std::vector<int> gears { truck->currentGear };
    while (time < start + 90.0f) {
        Frame();
        if (truck->currentGear != gears.back()) gears.push_back(truck->currentGear);
        if (timeTo60 < 0.0f && truck->speed >= 60.0f) timeTo60 = time - start;
        fastest = std::max(fastest, truck->speed);
        // The factor 0 takes the solo truck out of this check, as it has no kingpin to separate.
        ASSERT_LT(KingpinSeparation() * (GetParam().coupled ? 1.0f : 0.0f), 0.02f);
    }
    EXPECT_GT(timeTo60, GetParam().fastest0To60);
    EXPECT_LT(timeTo60, GetParam().slowest0To60);
    EXPECT_GT(fastest, 85.0f);
    EXPECT_LT(fastest, truck->maxspeed + 0.5f);
    // Ten entries mean gears 0 to 9, so at least nine changes up. A skipped gear or a shift back
    // down breaks the match between index and gear.
    ASSERT_GE(gears.size(), 10u);
    for (size_t i = 0; i < gears.size(); ++i)
        EXPECT_EQ(gears[i], static_cast<int>(i)) << "gear changes up one at a time, in order";
}

TEST_P(RigDriving, SteadyDrivingHoldsItsGearAndRpmMatchesSpeed)
{
    engine::TruckController* truck = Build();
    for (float kmh : { 35.0f, 70.0f }) {
        // Forty seconds to reach the speed and finish shifting; gear changes are counted only in
        // the ten seconds after that.
        for (float end = time + 40.0f; time < end;) {
            HoldSpeed(*truck, kmh);
            Frame();
        }
        std::map<std::pair<int, int>, int> crossings;
        int gear = truck->currentGear;
        for (float end = time + 10.0f; time < end;) {
            HoldSpeed(*truck, kmh);
            Frame();
            if (truck->currentGear != gear) {
                // Ordering the pair makes 5 to 6 and 6 to 5 count on the same boundary. One change
                // is a late shift, two mean the gearbox is hunting between the gears.
                ++crossings[{ std::min(gear, truck->currentGear), std::max(gear, truck->currentGear) }];
                gear = truck->currentGear;
            }
            // Engine and wheels turn together only with the clutch locked and no change under way;
            // at other times the rpm may rightly differ from RpmFor.
            if (!truck->changingGear && truck->GetDrivetrain().Locked()) {
                ASSERT_NEAR(truck->engineRPM, RpmFor(*truck, truck->speed), 0.02f * truck->engineRPM) << kmh << " km/h";
            }
        }
        EXPECT_NEAR(truck->speed, kmh, 3.0f);
        for (auto [boundary, count] : crossings)
            EXPECT_LE(count, 1) << kmh << " km/h, gears " << boundary.first << "/" << boundary.second;
    }
}

TEST_P(RigDriving, StopsFromSixtyAsTheRulesAskAndAlikeAtTwoSubstepRates)
{
    // UN ECE R13 for N3 vehicles: at most 0.15 v + v² / 130 = 36.7 m from 60 km/h; the tyres'
    // peak grip (0.85) with anti-lock puts the floor near 17 m.
    std::vector<float> distances;
    for (float substep : { 1.0f / 120.0f, 1.0f / 240.0f }) {
        // Each substep rate gets a new scene and a new rig, so the second stop doesn't inherit the
        // motion or settled state of the first.
        scene = std::make_unique<engine::Scene>("TestTrack");
        SetMaxSubstep(substep);
        engine::TruckController* truck = Build();
        while (truck->speed < 60.0f && time < 120.0f) {
            truck->throttleInput = 1.0f;
            Frame();
        }
        truck->throttleInput = 0.0f;
        truck->brakeInput = 1.0f;
        // Taken at the moment the brake goes on, so the distance includes the time the brakes need
        // to build up.
        glm::vec3 from = truck->Body()->position();
        float stopStart = time;
        while (truck->speed > 0.05f && time < stopStart + 20.0f) {
            Frame();
            ASSERT_LT(GetParam().coupled ? KingpinSeparation() : 0.0f, 0.02f);
        }
        distances.push_back(glm::distance(truck->Body()->position(), from));
        EXPECT_GT(distances.back(), 15.0f) << "substep " << substep;
        EXPECT_LT(distances.back(), 36.7f) << "substep " << substep;
        // DeltaAngle from 0 gives a signed angle, so a heading of 359° counts as 1° off and not as
        // 359°.
        EXPECT_NEAR(Math::DeltaAngle(0.0f, Yaw(*truck)), 0.0f, 2.0f) << "straight stop";
    }
    // The two rates may differ by 5 percent, 1 m on a 20 m stop; more would mean that braking
    // depends on the step size.
    EXPECT_NEAR(distances[0], distances[1], 0.05f * distances[0]);
}

INSTANTIATE_TEST_SUITE_P(TruckController, RigDriving, ::testing::ValuesIn(kRigs),
    [](const auto& info) { return std::string(info.param.name); });

// The grade is a fraction, so 0.08 is an 8 percent slope.
struct SlopeCase {
    bool coupled;
    float grade;
};

class RigParking : public TruckRig, public ::testing::WithParamInterface<SlopeCase> { };

TEST_P(RigParking, BrakedRigDoesNotCreep)
{
    Ground(GetParam().grade);
    engine::TruckController* truck = Tractor(true, GetParam().grade);
    engine::TruckTrailer* trailer = GetParam().coupled ? Trailer(*truck) : nullptr;
    truck->brakeInput = 1.0f;
    // The rig first sinks onto its springs and takes up the slope; measuring from the start would
    // count that as creep.
    Run(3.0f);
    glm::vec3 truckAt = truck->Body()->position();
    glm::vec3 trailerAt = trailer ? trailer->Body()->position() : glm::vec3(0.0f);
    Run(30.0f);
    EXPECT_LT(glm::distance(truck->Body()->position(), truckAt), 0.01f);
    if (trailer) {
        EXPECT_LT(glm::distance(trailer->Body()->position(), trailerAt), 0.01f);
    }
    EXPECT_TRUE(truck->Wheels().Held());
}

INSTANTIATE_TEST_SUITE_P(TruckController, RigParking,
    ::testing::Values(
        // coupled        grade
        SlopeCase { false, 0.0f }, SlopeCase { false, 0.08f }, SlopeCase { false, 0.15f }, SlopeCase { true, 0.0f },
        SlopeCase { true, 0.08f }, SlopeCase { true, 0.15f }),
    [](const auto& info) {
        // Makes names such as Coupled8Percent. The cast drops decimals, so two grades within the
        // same whole percent would give the same name, and gtest needs the names in a suite to be
        // unique.
        return std::string(info.param.coupled ? "Coupled" : "Solo")
            + std::to_string(static_cast<int>(info.param.grade * 100)) + "Percent";
    });

enum class Manoeuvre { QuarterTurn, FullCircle, LaneChange };

struct ManoeuvreCase {
    const char* name;
    Manoeuvre manoeuvre;
    float kmh;
};

class RigManoeuvres : public TruckRig, public ::testing::WithParamInterface<ManoeuvreCase> { };

TEST_P(RigManoeuvres, KingpinStaysOnTheFifthWheel)
{
    const ManoeuvreCase c = GetParam();
    Ground();
    engine::TruckController* truck = Tractor();
    engine::TruckTrailer* trailer = Trailer(*truck);
    while (truck->speed < c.kmh - 1.0f && time < 90.0f) {
        HoldSpeed(*truck, c.kmh);
        Frame();
    }
    // The loop above can also end on its time limit; a manoeuvre begun too slowly would prove
    // nothing about this speed.
    ASSERT_GT(truck->speed, c.kmh - 2.0f);
    float worst = 0.0f;
    float turned = 0.0f;
    float lastYaw = Yaw(*truck);
    float start = time;
    // An ASSERT inside the lambda returns from the lambda only, so the loops that call step also
    // test HasFatalFailure to stop.
    auto step = [&] {
        HoldSpeed(*truck, c.kmh);
        Frame();
        float yaw = Yaw(*truck);
        // Summed from small frame-to-frame differences, because the yaw itself wraps around and
        // would read the same after a full circle. Right turns add, left turns subtract.
        turned += Math::DeltaAngle(lastYaw, yaw);
        lastYaw = yaw;
        worst = std::max(worst, KingpinSeparation());
        ASSERT_GT((truck->Body()->rotation() * glm::vec3(0, 1, 0)).y, 0.8f) << "upright";
        ASSERT_LT(glm::length(trailer->Body()->angularVelocity()), 2.0f) << "no explosion";
    };
    switch (c.manoeuvre) {
    case Manoeuvre::QuarterTurn:
        truck->steerInput = 0.6f;
        while (turned < 90.0f && time < start + 60.0f && !HasFatalFailure())
            step();
        EXPECT_GE(turned, 90.0f);
        break;
    case Manoeuvre::FullCircle:
        truck->steerInput = -0.7f;
        while (turned > -360.0f && time < start + 120.0f && !HasFatalFailure())
            step();
        EXPECT_LE(turned, -360.0f);
        break;
    case Manoeuvre::LaneChange: {
        // Into the next lane, 3.5 m across in 3 s, with a driver steering onto the path.
        constexpr float kLane = 3.5f;
        constexpr float kDuration = 3.0f;
        float lateralStart = truck->Body()->position().x;
        while (time < start + kDuration + 5.0f && !HasFatalFailure()) {
            float progress = Math::Clamp01((time - start) / kDuration);
            // The smoothstep p²(3 - 2p) starts and ends with no sideways speed: at 1 s the target
            // is 0.91 m across, at 1.5 s it is 1.75 m, half the lane.
            float target = lateralStart + kLane * progress * progress * (3.0f - 2.0f * progress);
            float heading = Math::DeltaAngle(0.0f, Yaw(*truck)) * Math::kDeg2Rad;
            // About 26° of wheel per radian off the line, as far as the lock left at speed allows.
            float wheelDegrees = 26.0f * (0.05f * (target - truck->Body()->position().x) - heading);
            // steerInput is a share of the lock available at this speed, so the wanted angle is
            // divided by that lock. One metre off the line with a straight heading asks for 26 x
            // 0.05 = 1.3°.
            truck->steerInput = Math::Clamp(wheelDegrees / truck->SteerLockAt(truck->speed, 35.0f), -1.0f, 1.0f);
            step();
        }
        EXPECT_NEAR(truck->Body()->position().x - lateralStart, kLane, 0.5f) << "the rig changed lanes";
        break;
    }
    }
    // Straight on again: the trailer lines up behind and stays there without jitter.
    truck->steerInput = 0.0f;
    // The speed is still held here, since step does that; ten seconds let the trailer's swing die
    // out before the shake is measured.
    for (float end = time + 10.0f; time < end && !HasFatalFailure();)
        step();
    float shake = 0.0f;
    for (float end = time + 2.0f; time < end && !HasFatalFailure();) {
        step();
        shake = std::max(shake, std::abs(trailer->Body()->angularVelocity().y));
    }
    // worst was updated in each step, so it covers the manoeuvre and the straight run after it.
    EXPECT_LT(worst, 0.02f) << "metres between kingpin and fifth wheel";
    EXPECT_LT(shake, 0.02f) << "rad/s of trailer yaw after the manoeuvre";
}

INSTANTIATE_TEST_SUITE_P(TruckController, RigManoeuvres,
    ::testing::Values(
        // name           manoeuvre                km/h
        ManoeuvreCase { "QuarterTurn", Manoeuvre::QuarterTurn, 25.0f },
        ManoeuvreCase { "FullCircle", Manoeuvre::FullCircle, 20.0f },
        ManoeuvreCase { "LaneChangeAt80", Manoeuvre::LaneChange, 80.0f }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckController, CabSwaysOnHardBrakingAndSettles)
{
    Ground();
    engine::TruckController* truck = Tractor();
    Trailer(*truck);
    Run(2.0f);
    // The cab's resting pitch need not be zero, so sway is measured from the angle it settles at.
    float rest = cabJoint->CurrentAngles().x;
    while (truck->speed < 50.0f && time < 60.0f) {
        truck->throttleInput = 1.0f;
        Frame();
    }
    truck->throttleInput = 0.0f;
    truck->brakeInput = 1.0f;
    float sway = 0.0f;
    while (truck->speed > 0.05f && time < 80.0f) {
        Frame();
        sway = std::max(sway, std::abs(cabJoint->CurrentAngles().x - rest));
    }
    EXPECT_GT(sway, 0.5f) << "degrees the cab pitched while braking";
    Run(4.0f);
    EXPECT_LT(std::abs(cabJoint->CurrentAngles().x - rest), 0.2f) << "settled";
}

TEST_F(TruckController, LockNarrowsWithSpeedSoFullLockKeepsTheTurnWithinItsLateralAcceleration)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    EXPECT_NEAR(truck->Wheelbase(), 3.8f, 1e-3f) << "measured from the wheels";
    struct Case {
        float kmh;
        float lock; // degrees of a 35° full lock
    };
    // The lock is atan(a·L / v²), capped at 35°. The rows fit a = 3.5 m/s² with the 3.8 m
    // wheelbase: at 40 km/h v² is 123.5, 13.3 / 123.5 = 0.108, and the angle is 6.15°. At 10 km/h
    // the formula gives about 60°, so the cap applies.
    const Case cases[] = {
        // km/h  lock
        { 0.0f, 35.0f }, { 10.0f, 35.0f }, { 20.0f, 23.3f }, { 40.0f, 6.15f }, { 60.0f, 2.74f },
        { -40.0f, 6.15f }, // backing up as fast
    };
    const float a = truck->maxLateralAcceleration;
    for (const Case& c : cases) {
        float lock = truck->SteerLockAt(c.kmh, 35.0f);
        EXPECT_NEAR(lock, c.lock, 0.05f) << c.kmh << " km/h";
        float v = c.kmh / 3.6f;
        // The same relation turned round, to check the result against the truck's own setting and
        // not only against the table.
        EXPECT_LE(v * v * std::tan(lock * Math::kDeg2Rad) / truck->Wheelbase(), a * 1.001f) << c.kmh << " km/h";
    }
    truck->maxLateralAcceleration = 0.0f;
    EXPECT_FLOAT_EQ(truck->SteerLockAt(60.0f, 35.0f), 35.0f) << "0 switches the narrowing off";
}

TEST_F(TruckController, FullInputGivesFullLockAtWalkingPaceAndLessAtSpeedWhoeverSteers)
{
    // The touch controls write steerInput directly: the controller narrows the lock for them too.
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::WheelCollider* front = truck->WheelColliders()[0].get();
    // Confirms that wheel 0 is a steered one; a fixed wheel would make the comparison below
    // meaningless.
    ASSERT_GT(front->settings.maxSteerAngle, 0.0f);
    for (float kmh : { 5.0f, 40.0f }) {
        while (std::abs(truck->speed - kmh) > 1.0f && time < 60.0f) {
            HoldSpeed(*truck, kmh);
            Frame();
        }
        truck->steerInput = 1.0f;
        // One second at full input lets the wheel finish turning to its new angle before it is
        // read.
        for (float end = time + 1.0f; time < end;) {
            HoldSpeed(*truck, kmh);
            Frame();
        }
        // The speed drifts while the truck turns, so the expected lock is worked out from the
        // speed it has now and not from the target.
        float kmhNow = std::abs(truck->Wheels().ForwardSpeed()) * 3.6f;
        EXPECT_NEAR(front->steerAngle, truck->SteerLockAt(kmhNow, 35.0f), 0.3f) << kmh << " km/h";
        truck->steerInput = 0.0f;
        // Straightens the wheels before the next speed, so that the truck doesn't pick it up in a
        // turn.
        Run(1.0f);
    }
}

TEST_F(TruckController, TruckOnItsSideHoldsItsGearAtFullThrottle)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    // Rolled 90° about its long axis and set 1.3 m up, so that it drops onto its side.
    truck->Body()->transform().SetPositionAndRotation({ 0.0f, 1.3f, 0.0f }, Math::Euler(0.0f, 0.0f, 90.0f));
    Run(2.0f);
    int gear = truck->currentGear;
    int changes = 0;
    truck->throttleInput = 1.0f;
    for (float end = time + 8.0f; time < end;) {
        Frame();
        // Compared with the previous frame, so a shift up and back counts as two changes instead
        // of cancelling out.
        changes += truck->currentGear != gear ? 1 : 0;
        gear = truck->currentGear;
    }
    bool drivenOnGround = true;
    for (const auto& wheel : truck->WheelColliders())
        if (wheel->settings.driven) drivenOnGround = drivenOnGround && wheel->isGrounded;
    // Proves the setup: at least one driven wheel must be off the ground, otherwise the gear
    // checks would pass for the wrong reason.
    ASSERT_FALSE(drivenOnGround) << "the truck should lie on its side";
    EXPECT_EQ(changes, 0) << "changed gear with the wheels spinning in the air; now in " << truck->currentGear;
    EXPECT_FALSE(truck->changingGear);
}

TEST_F(TruckController, KillOrStartEngineStartsInTwoPhasesAndStopsAtOnce)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    truck->engineRunning = false;
    truck->fuelInput = 0.0f;
    Frame();
    truck->KillOrStartEngine();
    EXPECT_TRUE(truck->engineStarting);
    EXPECT_FALSE(truck->engineRunning);
    EXPECT_TRUE(truck->Sounds().Effects()->isPlaying()) << "the start sound";
    // The start runs in phases: at 0.5 s the engine isn't running yet, by 1.1 s it runs but still
    // counts as starting, and by 2.1 s the start is over.
    Run(0.5f);
    truck->KillOrStartEngine(); // while starting: nothing
    EXPECT_TRUE(truck->engineStarting);
    EXPECT_FALSE(truck->engineRunning);
    Run(0.6f);
    EXPECT_TRUE(truck->engineRunning);
    EXPECT_EQ(truck->fuelInput, 1.0f);
    EXPECT_TRUE(truck->engineStarting);
    Run(1.0f);
    EXPECT_FALSE(truck->engineStarting);
    Run(1.0f);
    EXPECT_NEAR(truck->engineRPM, 600.0f, 20.0f) << "idling";

    // Silences the start sound, so that a playing source after the next call can only come from
    // the stop.
    truck->Sounds().Effects()->Stop();
    truck->KillOrStartEngine(false);
    EXPECT_FALSE(truck->engineRunning);
    EXPECT_TRUE(truck->Sounds().Effects()->isPlaying()) << "the stop sound";
    EXPECT_EQ(truck->fuelInput, 0.0f);
    Run(5.0f);
    EXPECT_LT(truck->engineRPM, 60.0f) << "runs down without fuel";
}

TEST_F(TruckController, ChangingGearWaitsTheShiftDelay)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    // With automatic gears on, the controller could pick a gear of its own and hide the one asked
    // for.
    truck->automaticGear = false;
    Run(1.0f);
    struct Case {
        int asked;
        int gear;
        int direction;
    };
    // Reverse is stored as gear 0 with direction -1, so -1 and 0 both end in gear 0 and only the
    // direction tells them apart.
    const Case cases[] = {
        // asked  gear  direction
        { -1, 0, -1 },
        { 3, 3, 1 },
        { 0, 0, 1 },
    };
    for (const Case& c : cases) {
        truck->ChangingGear(c.asked);
        EXPECT_TRUE(truck->changingGear);
        // The two runs of 0.3 s lie on either side of the 0.5 s delay: 0.3 s is too early, 0.6 s
        // is past it.
        Run(0.3f);
        EXPECT_TRUE(truck->changingGear) << "still within the 0.5 s delay";
        Run(0.3f);
        EXPECT_FALSE(truck->changingGear);
        EXPECT_EQ(truck->currentGear, c.gear) << "asked " << c.asked;
        EXPECT_EQ(truck->direction, c.direction) << "asked " << c.asked;
    }
}

TEST_F(TruckController, ReverseGearDrivesBackwards)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    truck->semiAutomaticGear = true;
    Run(1.0f);
    truck->ChangingGear(-1);
    // Longer than the shift delay, so reverse is in before the throttle opens.
    Run(1.0f);
    truck->throttleInput = 1.0f;
    Run(4.0f);
    // -1 m/s and 3.6 km/h are the same pace: ForwardSpeed is signed and in m/s, speed is unsigned
    // and in km/h.
    EXPECT_LT(truck->Wheels().ForwardSpeed(), -1.0f);
    EXPECT_GT(truck->speed, 3.6f) << "speed reads the same either way";
}

TEST_F(TruckController, KeyboardArrowsDriveSteerAndBrakeAndTheBrakeBacksUpFromAStandstill)
{
    UseKeyboard();
    Ground();
    engine::TruckController* truck = Tractor(false);
    Run(1.0f);
    Hold(SDLK_UP, 6.0f);
    EXPECT_GT(truck->speed, 10.0f);
    float yaw = Yaw(*truck);
    // Press leaves the key down, so the throttle stays open while Hold works the steering key.
    Press(SDLK_UP);
    Hold(SDLK_d, 3.0f);
    Release(SDLK_UP);
    EXPECT_GT(Math::DeltaAngle(yaw, Yaw(*truck)), 10.0f) << "D turns right";
    Hold(SDLK_SPACE, 6.0f);
    EXPECT_LT(truck->speed, 0.5f);
    EXPECT_EQ(truck->direction, 1) << "Space only brakes";
    Hold(SDLK_DOWN, 4.0f);
    EXPECT_EQ(truck->direction, -1) << "the brake held at a standstill puts reverse in";
    EXPECT_LT(truck->Wheels().ForwardSpeed(), -0.3f) << "and then backs the truck up";
}

TEST_F(TruckController, AKeyPressedInAFrameReachesThatFramesPhysicsStep)
{
    UseKeyboard();
    Ground();
    engine::TruckController* truck = Tractor(false);
    Run(1.0f);
    // The throttle has to be zero beforehand, or a positive value after one frame would say
    // nothing about the key.
    ASSERT_EQ(truck->Wheels().GetControls().throttle, 0.0f);
    Press(SDLK_UP);
    Frame();
    EXPECT_GT(truck->Wheels().GetControls().throttle, 0.0f) << "the throttle waited a frame for the physics";
    Release(SDLK_UP);
    Press(SDLK_SPACE);
    Frame();
    EXPECT_GT(truck->Wheels().GetControls().brake, 0.0f) << "the brake waited a frame for the physics";
}

TEST_F(TruckController, KeyboardStartsTheEngineAndSwitchesTheHeadlights)
{
    UseKeyboard();
    Ground();
    engine::TruckController* truck = Tractor(false);
    // Builds Chassis, then Lights, then HeadLight below the truck. The lamp starts inactive, so
    // the first L press has something to switch on.
    engine::GameObject* lights = scene->CreateObject("Lights", scene->CreateObject("Chassis", &truck->gameObject()));
    engine::GameObject* head = scene->CreateObject("HeadLight", lights);
    head->SetActive(false);
    Run(0.5f);
    // L steps through low beam, high beam and off, one step per press, however many frames the 0.1
    // s hold lasts.
    Hold(SDLK_l, 0.1f);
    EXPECT_TRUE(truck->lowBeamHeadLightsOn);
    EXPECT_TRUE(head->activeSelf());
    Hold(SDLK_l, 0.1f);
    EXPECT_TRUE(truck->highBeamHeadLightsOn);
    Hold(SDLK_l, 0.1f);
    EXPECT_FALSE(truck->lowBeamHeadLightsOn || truck->highBeamHeadLightsOn);
    EXPECT_FALSE(head->activeSelf());
    // The same key stops a running engine and starts a stopped one; the run of 2.5 s after the
    // second press outlasts the start.
    Hold(SDLK_i, 0.1f);
    EXPECT_FALSE(truck->engineRunning);
    Hold(SDLK_i, 0.1f);
    EXPECT_TRUE(truck->engineStarting);
    Run(2.5f);
    EXPECT_TRUE(truck->engineRunning);
}

TEST_F(TruckController, KeyboardIsIgnoredWithTouchControlsOrAComputerDriver)
{
    UseKeyboard();
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
    Hold(SDLK_UP, 3.0f);
    EXPECT_LT(truck->speed, 0.5f);
    // Back to the keyboard, so that only AIController can be the reason the keys are ignored in
    // the second half.
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
    truck->AIController = true;
    Hold(SDLK_UP, 3.0f);
    EXPECT_LT(truck->speed, 0.5f);
}

TEST_F(TruckController, FuelFiguresFollowTheFormula)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    while (truck->speed < 50.0f && time < 60.0f) {
        truck->throttleInput = 0.7f;
        Frame();
    }
    engine::FuelConsumption::Parameters fuel { truck->fuelConsumptionSpeed, truck->fuelConsumptionAtCostantSpeed,
        truck->secondsToCover100Km };
    // Uses the same 0.7 throttle as the loop above; with another value the exact comparison with
    // the truck's figure would fail.
    float instant = engine::FuelConsumption::Instant(fuel, truck->speed, truck->engineRPM, 0.7f);
    EXPECT_GT(instant, 0.0f);
    EXPECT_FLOAT_EQ(truck->istantConsumption, instant);
    EXPECT_FLOAT_EQ(truck->currentConsumption, instant / truck->speed);
    truck->throttleInput = 0.0f;
    truck->brakeInput = 1.0f;
    Run(8.0f);
    // Consumption per distance divides by speed, so a truck at rest needs its own result of 0 in
    // place of a division by zero.
    EXPECT_EQ(truck->currentConsumption, 0.0f) << "standing burns nothing";
}

TEST_F(TruckController, BadSettingsAreReportedOnceAndTheBuiltInOnesDrive)
{
    Ground();
    // Capturing starts before the truck is activated, so the messages of that step are counted.
    engine::LogCapture capture;
    engine::GameObject* root = scene->CreateObject("Broken");
    // Inactive while the bad values are written, so that activation finds them already in place.
    root->SetActive(false);
    root->Add<engine::Rigidbody>()->SetMass(7500.0f);
    auto* truck = root->Add<engine::TruckController>();
    truck->drivetrain.engine.idleRpm = 5000.0f;
    truck->secondsToCover100Km = 0.0f;
    root->SetActive(true);
    EXPECT_EQ(capture.Count("vehicle: Broken: drivetrain.engine."), 1u);
    EXPECT_EQ(capture.Count("vehicle: Broken: fuelConsumptionSpeed and secondsToCover100Km"), 1u);
    // The rejected 5000 rpm has been replaced in the component itself, so later reads see the
    // built-in value.
    EXPECT_EQ(truck->drivetrain.engine.idleRpm, 600.0f);
    Run(0.2f);
    EXPECT_EQ(truck->istantConsumption, 0.0f);
}

TEST_F(TruckController, StartCutShortByDeactivationDoesNotBlockTheNextStart)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    truck->engineRunning = false;
    truck->fuelInput = 0.0f;
    Frame();
    truck->KillOrStartEngine();
    Run(0.5f);
    // Cuts the start off halfway. If the starting flag survived, the next KillOrStartEngine would
    // be ignored, as calls during a start are.
    truck->gameObject().SetActive(false);
    truck->gameObject().SetActive(true);
    EXPECT_FALSE(truck->engineStarting);
    truck->KillOrStartEngine();
    Run(2.5f);
    EXPECT_TRUE(truck->engineRunning);
    EXPECT_FALSE(truck->engineStarting);
}

TEST_F(TruckController, QuietStartInTheCabViewAndNoneWhenRewarded)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    truck->engineRunning = false;
    Frame();
    // Passing true starts the engine without the start sound.
    truck->KillOrStartEngine(true);
    EXPECT_FALSE(truck->Sounds().Effects()->isPlaying());
    Run(2.5f);
    truck->KillOrStartEngine();
    // The call before this stopped the engine and may have left its sound playing; silence here
    // makes the last check speak for the new start alone.
    truck->Sounds().Effects()->Stop();
    engine::VehicleSettings::Get().savedCabView = [] { return true; };
    truck->KillOrStartEngine();
    EXPECT_TRUE(truck->Sounds().Effects()->isPlaying());
}

TEST_F(TruckController, TestTrackRigDrivesAwayOnTheKeyboard)
{
    // The fixture's own scene goes first, because this test runs the rig of the loaded track
    // instead.
    scene.reset();
    UseKeyboard();
    // Layers are loaded before the scene, so that its objects find the configuration in place.
    engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    auto loaded = engine::SceneManager::LoadNow("TestTrack");
    ASSERT_TRUE(loaded) << loaded.error();
    engine::Scene* track = *loaded;
    auto* truck = track->FindOfType<engine::TruckController>();
    auto* trailer = track->FindOfType<engine::TruckTrailer>();
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(trailer, nullptr);
    // Runs one frame by hand in a fixed order: input first, then the fixed step and physics, then
    // the frame, routines and late frame, and last the pending destroys. The key is injected after
    // Input::BeginFrame and before the track's input pass, so it acts on the physics step of the
    // same frame.
    auto frame = [&](SDL_Keycode held) {
        engine::Time::BeginFrame(0.02f);
        engine::Input::BeginFrame(0.02f);
        engine::Input::InjectKey(held, true);
        track->Input();
        engine::Time::SetInFixedStep(true);
        track->FixedStep();
        engine::PhysicsWorld::Instance().Step(engine::Time::FixedStep());
        engine::Time::SetInFixedStep(false);
        track->Frame();
        engine::RoutineScheduler::Main().Tick();
        track->LateFrame();
        track->FlushDestroys();
    };
    glm::vec3 start = truck->Body()->position();
    // 400 frames of 0.02 s are 8 s of driving with W held.
    for (int i = 0; i < 400; ++i)
        frame(SDLK_w);
    EXPECT_TRUE(trailer->isTrailerConnected);
    EXPECT_GT(truck->speed, 15.0f);
    EXPECT_GT(truck->Body()->position().z - start.z, 20.0f);
    EXPECT_LT(glm::distance(trailer->Joint()->AnchorWorld(), trailer->Joint()->ConnectedAnchorWorld()), 0.02f);
    auto* camera = track->Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_LT(glm::distance(camera->transform().position(), truck->Body()->position()), 45.0f) << "the camera follows";
    // The track goes before the rig's check that nothing outlived its scene.
    engine::SceneManager::UnloadAll();
}

} // namespace

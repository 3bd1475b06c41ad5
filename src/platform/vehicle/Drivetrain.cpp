/*
 * Steps the engine, clutch and gears against the driven wheels. A step is Begin, then passes of
 * SolveCoupling mixed with the wheels' own solve, then End. Begin fixes the ratio, step time,
 * engine torque and clutch budget that the other two calls rely on, so they must follow it in the
 * same step. The locked flag chooses the path: when set, the engine's inertia and torque are
 * handed to the wheels; when clear, the engine has its own speed and trades impulses with them.
 */
#include "platform/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

namespace {

// rpm per second the engine is brought to the next gear's speed while a gear changes.
constexpr float kRevMatchRate = 3000.0f;
// km/h over which the road-speed limiter closes the throttle.
constexpr float kLimiterBand = 2.0f;

float Average(std::span<const float> values)
{
    if (values.empty()) return 0.0f;
    float sum = 0.0f;
    for (float value : values)
        sum += value;
    return sum / static_cast<float>(values.size());
}

} // namespace

void DrivetrainSettings::Reflect(Reflector& r)
{
    r.Field("engine", engine);
    r.Field("clutch", clutch);
    r.Field("gearbox", gearbox);
    r.Field("autoShift", autoShift);
    r.Field("differential", differential);
    r.Field("retarder", retarder);
}

tl::expected<void, std::string> DrivetrainSettings::Check() const
{
    if (auto checked = engine.Check(); !checked) return tl::unexpected("engine." + checked.error());
    if (auto checked = clutch.Check(); !checked) return tl::unexpected("clutch." + checked.error());
    if (auto checked = gearbox.Check(); !checked) return tl::unexpected("gearbox." + checked.error());
    if (auto checked = autoShift.Check(); !checked) return tl::unexpected("autoShift." + checked.error());
    if (auto checked = differential.Check(); !checked) return tl::unexpected("differential." + checked.error());
    if (auto checked = retarder.Check(); !checked) return tl::unexpected("retarder." + checked.error());
    return {};
}

// The settings member is declared first and so is built first; the parts must read from it,
// because the parameter has been moved from by then.
Drivetrain::Drivetrain(DrivetrainSettings drivetrainSettings)
    : settings(std::move(drivetrainSettings))
    , engine(settings.engine)
    , clutch(settings.clutch)
    , gearbox(settings.gearbox)
    , autoShift(settings.autoShift)
    , differential(settings.differential)
    , retarder(settings.retarder)
{
}

void Drivetrain::Shift(int gear)
{
    gearbox.BeginChange(gear);
    shiftTimer = settings.gearbox.shiftDelay;
    ++shiftCount;
    // Without a delay the change completes inside this call. Otherwise Begin counts the timer down
    // and finishes it.
    if (shiftTimer <= 0.0f) {
        gearbox.FinishChange();
        autoShift.Restart();
    }
}

void Drivetrain::SetGear(int gear)
{
    gearbox.Select(gear);
    shiftTimer = 0.0f;
    autoShift.Restart();
    clutch.SetEngagement(1.0f);
    // Locked at once, so the next End takes the engine speed from the wheels. Begin drops the lock
    // again if the clutch does not stay fully closed.
    locked = true;
}

float Drivetrain::OutputRpm(std::span<const float> drivenOmega) const
{
    return differential.InputSpeed(drivenOmega) * kRadPerSecondToRpm;
}

float Drivetrain::InputRpm(std::span<const float> drivenOmega) const
{
    return OutputRpm(drivenOmega) * gearbox.Ratio();
}

Drivetrain::WheelDrive Drivetrain::Begin(
    float throttle, float retarderLever, std::span<const float> drivenOmega, float dt, bool drivenOnGround)
{
    WheelDrive out;
    // Cleared before the dt test, so after a step of zero length SolveCoupling and End find no
    // budget or step time and leave the speeds alone.
    ratio = 0.0f;
    stepTime = 0.0f;
    couplingBudget = 0.0f;
    couplingTotal = 0.0f;
    if (!(dt > 0.0f)) return out;
    stepTime = dt;
    throttle = Math::Clamp01(throttle);
    const int wheels = static_cast<int>(drivenOmega.size());
    const float idle = settings.engine.idleRpm;
    const float finalDrive = settings.differential.finalDrive;

    // Ground contact is noted before the automatic choice, so a wheel that has just left the road
    // blocks a change in this same step.
    autoShift.NoteGround(drivenOnGround, dt);
    if (gearbox.Changing()) {
        shiftTimer -= dt;
        if (shiftTimer <= 0.0f) {
            gearbox.FinishChange();
            autoShift.Restart();
        }
    } else {
        autoShift.Advance(dt);
    }
    if (automatic && !gearbox.Changing() && wheels > 0 && engine.Running()) {
        if (auto next = autoShift.Decide(gearbox, OutputRpm(drivenOmega), throttle, idle)) Shift(*next);
    }

    wheelOmegaBefore = Average(drivenOmega);
    // Read after the automatic choice, so a change begun above already affects this step. Zero
    // tells the clutch that no gear is in.
    if (wheels > 0) ratio = gearbox.Ratio() * finalDrive;
    clutch.Update(engine.Rpm(), wheelOmegaBefore * ratio * kRadPerSecondToRpm,
        engine.FullLoadTorque(engine.Rpm()) * throttle, throttle, idle, ratio != 0.0f, engine.Running(), dt);
    // Begin only ever drops the lock; End or SetGear sets it.
    if (ratio == 0.0f || clutch.Engagement() < 1.0f) locked = false;

    engineTorque = engine.Torque(throttle, engine.Rpm());
    // What the gearbox loses on the way when the engine drives through it.
    if (ratio != 0.0f && clutch.Engagement() > 0.0f && engineTorque > 0.0f) engineTorque *= settings.gearbox.efficiency;

    if (wheels > 0) {
        // The retarder works at propshaft speed, so the final drive scales its speed going in and
        // its torque coming out. It does not depend on the gear or the clutch.
        out.brakeTorque
            = retarder.Torque(retarderLever, wheelOmegaBefore * finalDrive) * finalDrive / static_cast<float>(wheels);
    }
    if (locked) {
        out.torque = differential.WheelTorque(engineTorque * gearbox.Ratio(), wheels);
        // Inertia seen through gears grows with the square of the ratio: 3 kg·m² at ratio 10 is
        // 300 at the axle, or 150 for each of two wheels.
        out.inertia = settings.engine.inertia * ratio * ratio / static_cast<float>(wheels);
        return out;
    }
    if (gearbox.Changing() && engine.Running()) {
        // The gearbox brings the engine to the speed the next gear will want.
        float target
            = std::abs(wheelOmegaBefore * gearbox.RatioOf(gearbox.PendingGear()) * finalDrive) * kRadPerSecondToRpm;
        // The lower limit keeps the engine at idle when the wheels are nearly still, and the upper
        // one stops a low gear at high speed from asking for more than the governor allows.
        target = Math::Clamp(target, idle, settings.engine.governorRpm);
        engine.SetRpm(Math::MoveTowards(engine.Rpm(), target, kRevMatchRate * dt));
    } else {
        engine.Integrate(engineTorque, dt);
    }
    // Torque times time: 4000 N·m over 0.01 s lets 40 N·m·s through in the whole step, however
    // many passes are run.
    if (ratio != 0.0f) couplingBudget = clutch.Capacity() * dt;
    return out;
}

void Drivetrain::SolveCoupling(std::span<float> drivenOmega, std::span<const float> inertia)
{
    if (locked || couplingBudget <= 0.0f || drivenOmega.empty() || inertia.size() < drivenOmega.size()) return;
    // Each wheel counts for its part of the average, so the shares times the wheel speeds add up
    // to the engine speed a closed clutch would need.
    const float share = ratio / static_cast<float>(drivenOmega.size());
    float inverse = 1.0f / settings.engine.inertia;
    float wheelSum = 0.0f;
    for (size_t i = 0; i < drivenOmega.size(); ++i) {
        inverse += share * share / inertia[i];
        wheelSum += drivenOmega[i];
    }
    // An open differential: the engine meets the wheels' average, each wheel takes an equal share.
    float slip = engine.AngularVelocity() - share * wheelSum;
    // The running total is clamped, not each pass, so a later pass can give back what an earlier
    // one overdid. With engine inertia 3 at 100 rad/s, ratio 10 and two wheels of inertia 15 at 8
    // rad/s, slip is 20 and inverse 3.667. The impulse of -5.45 brings the engine to 98.18 and the
    // wheels to 9.818, which match at that ratio.
    float total = Math::Clamp(couplingTotal - slip / inverse, -couplingBudget, couplingBudget);
    float impulse = total - couplingTotal;
    couplingTotal = total;
    engine.SetRpm((engine.AngularVelocity() + impulse / settings.engine.inertia) * kRadPerSecondToRpm);
    for (size_t i = 0; i < drivenOmega.size(); ++i)
        drivenOmega[i] -= share * impulse / inertia[i];
}

void Drivetrain::End(std::span<const float> drivenOmega)
{
    if (!(stepTime > 0.0f) || ratio == 0.0f || drivenOmega.empty()) return;
    if (locked) {
        // The torque the clutch had to pass for the engine to keep up with the wheels.
        float engineAcceleration = (Average(drivenOmega) - wheelOmegaBefore) * ratio / stepTime;
        // Part of the engine's torque goes into speeding up the engine itself. With 1500 N·m,
        // inertia 3 and 100 rad/s² the clutch passes 1200. Beyond its capacity the lock is
        // dropped, and the next step starts slipping from matched speeds.
        float passed = engineTorque - settings.engine.inertia * engineAcceleration;
        engine.SetRpm(InputRpm(drivenOmega));
        if (std::abs(passed) > clutch.Capacity()) locked = false;
        return;
    }
    // A total at the budget means the clamp cut it short and slip remains. The small allowance
    // keeps rounding from passing that off as a match.
    constexpr float kSpare = 0.999f;
    // Both sides met without the clutch passing all it could: it holds from the next step.
    if (clutch.Engagement() >= 1.0f && std::abs(couplingTotal) < couplingBudget * kSpare) locked = true;
}

float Drivetrain::LimitThrottle(float throttle, float speedKmh, float maxKmh)
{
    // With a limit of 90 km/h the throttle is untouched up to 88, halved at 89 and shut from 90
    // on. The absolute speed makes this hold in reverse too.
    return Math::Clamp01(throttle) * Math::Clamp01((maxKmh - std::abs(speedKmh)) / kLimiterBand);
}

} // namespace engine

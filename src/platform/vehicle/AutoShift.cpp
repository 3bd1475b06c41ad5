/*
 * Picks a gear by comparing the engine speed that neighbouring gears would give at the present
 * output shaft speed with thresholds that slide with the throttle. Decide changes nothing itself:
 * the caller makes the change and calls Restart. The timers fed by Advance and NoteGround decide
 * when a choice is allowed.
 */
#include "platform/vehicle/AutoShift.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"
#include "platform/vehicle/Gearbox.h"

namespace engine {

namespace {

// A gear that turns the engine at least this far above idle can take the drive from standing.
constexpr float kLaunchAboveIdle = 50.0f;

} // namespace

void AutoShiftSettings::Reflect(Reflector& r)
{
    r.Field("upRpmLight", upRpmLight);
    r.Field("upRpmFull", upRpmFull);
    r.Field("downRpmLight", downRpmLight);
    r.Field("downRpmFull", downRpmFull);
    r.Field("margin", margin);
    r.Field("minTimeInGear", minTimeInGear);
    r.Field("landingSettle", landingSettle);
}

tl::expected<void, std::string> AutoShiftSettings::Check() const
{
    // The tests are written as negated conditions so that NaN, which fails every ordered
    // comparison, is rejected too.
    if (!(downRpmLight > 0.0f && downRpmFull > 0.0f))
        return tl::unexpected(std::string("downRpmLight and downRpmFull must be above 0"));
    if (!(upRpmLight > downRpmLight + margin) || !(upRpmFull > downRpmFull + margin))
        return tl::unexpected(fmt::format("the change-up rpm must lie more than margin ({}) above the change-down rpm "
                                          "at both ends of the throttle",
            margin));
    if (!(margin >= 0.0f)) return tl::unexpected(fmt::format("margin must be 0 or more (is {})", margin));
    if (!(minTimeInGear >= 0.0f))
        return tl::unexpected(fmt::format("minTimeInGear must be 0 or more (is {})", minTimeInGear));
    if (!(landingSettle >= 0.0f))
        return tl::unexpected(fmt::format("landingSettle must be 0 or more (is {})", landingSettle));
    return {};
}

AutoShift::AutoShift(AutoShiftSettings shiftSettings)
    : settings(shiftSettings)
{
}

float AutoShift::UpRpm(float throttle) const { return Math::Lerp(settings.upRpmLight, settings.upRpmFull, throttle); }

float AutoShift::DownRpm(float throttle) const
{
    return Math::Lerp(settings.downRpmLight, settings.downRpmFull, throttle);
}

// Backward rolling counts as zero output speed, which leads to the lowest gear rather than to
// negative rpm.
std::optional<int> AutoShift::Decide(const Gearbox& gearbox, float outputRpm, float throttle, float idleRpm) const
{
    if (gearbox.Changing() || gearbox.InReverse() || gearbox.TotalGears() == 0 || Holding()) return std::nullopt;
    int gear = gearbox.CurrentGear();
    float output = std::max(outputRpm, 0.0f);
    auto rpmIn = [&](int g) { return output * gearbox.RatioOf(g); };

    // Too slow for this gear: the clutch is letting go, so pick the gear that suits the speed.
    if (rpmIn(gear) < idleRpm) {
        int best = 0;
        // Walks down to the first gear with enough speed, or to gear 0 if none has it. With idle
        // 600 and gears giving 500, 620 and 800 rpm on the way down, 620 misses the 650 needed and
        // the 800 gear is taken.
        for (int g = gear; g > 0; --g) {
            if (rpmIn(g) >= idleRpm + kLaunchAboveIdle) {
                best = g;
                break;
            }
        }
        if (best != gear) return best;
        return std::nullopt;
    }
    // Tested after the below-idle case, so a truck about to stall need not wait out the minimum
    // time.
    if (timeInGear < settings.minTimeInGear) return std::nullopt;

    float up = UpRpm(throttle);
    float down = DownRpm(throttle);
    // With the default settings and no throttle, 1300 rpm asks for a change up, but the next gear
    // must still turn the engine at 950 or more. Landing at 900 would be too near the 850
    // change-down point, so the gear is kept.
    if (gear + 1 < gearbox.TotalGears() && rpmIn(gear) >= up && rpmIn(gear + 1) >= down + settings.margin)
        return gear + 1;
    if (gear > 0 && rpmIn(gear) <= down && rpmIn(gear - 1) <= up - settings.margin) return gear - 1;
    return std::nullopt;
}

} // namespace engine

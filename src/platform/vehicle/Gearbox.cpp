/*
 * Tracks the selected gear and gives its signed ratio. A shift has two steps: BeginChange stores
 * the target and interrupts the drive, FinishChange makes it current, and Select does both at
 * once. Nothing here counts down shiftDelay, so the caller decides when to finish.
 */
#include "platform/vehicle/Gearbox.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

void GearboxSettings::Reflect(Reflector& r)
{
    r.Field("forwardRatios", forwardRatios);
    r.Field("reverseRatio", reverseRatio);
    r.Field("shiftDelay", shiftDelay);
    r.Field("efficiency", efficiency);
}

tl::expected<void, std::string> GearboxSettings::Check() const
{
    if (forwardRatios.empty()) return tl::unexpected(std::string("forwardRatios needs at least one gear"));
    for (size_t i = 0; i < forwardRatios.size(); ++i) {
        if (!(forwardRatios[i] > 0.0f) || !std::isfinite(forwardRatios[i]))
            return tl::unexpected(fmt::format("forwardRatios[{}] must be above 0 (is {})", i, forwardRatios[i]));
        if (i > 0 && !(forwardRatios[i] < forwardRatios[i - 1]))
            return tl::unexpected(fmt::format("forwardRatios must fall from gear to gear (gear {})", i));
    }
    if (!(reverseRatio > 0.0f))
        return tl::unexpected(fmt::format("reverseRatio must be above 0 (is {})", reverseRatio));
    if (!(shiftDelay >= 0.0f)) return tl::unexpected(fmt::format("shiftDelay must be 0 or more (is {})", shiftDelay));
    if (!(efficiency > 0.0f && efficiency <= 1.0f))
        return tl::unexpected(fmt::format("efficiency must be above 0 and at most 1 (is {})", efficiency));
    return {};
}

Gearbox::Gearbox(GearboxSettings gearboxSettings)
    : settings(std::move(gearboxSettings))
{
}

int Gearbox::Normalised(int targetGear) const
{
    if (targetGear == kReverse) return kReverse;
    // Only -1 means reverse; other values are clamped, so with twelve gears 15 becomes 11 and -2
    // becomes 0. An empty ratio list has no valid index, which is why RatioOf checks for it first.
    return Math::Clamp(targetGear, 0, TotalGears() - 1);
}

float Gearbox::RatioOf(int targetGear) const
{
    if (settings.forwardRatios.empty()) return 0.0f;
    int normalised = Normalised(targetGear);
    if (normalised == kReverse) return -settings.reverseRatio;
    return settings.forwardRatios[static_cast<size_t>(normalised)];
}

float Gearbox::Ratio() const
{
    if (changing || settings.forwardRatios.empty()) return 0.0f;
    // Reverse and first gear both store gear 0, so direction has to tell them apart: by default
    // -14.94 against 14.94.
    return RatioOf(direction < 0 ? kReverse : gear);
}

void Gearbox::BeginChange(int targetGear)
{
    // gear and direction keep their old values until FinishChange. A second call before that
    // simply replaces the target.
    pending = Normalised(targetGear);
    changing = true;
}

void Gearbox::FinishChange()
{
    // Without a change in progress this does nothing, so a repeated call is harmless.
    if (!changing) return;
    changing = false;
    if (pending == kReverse) {
        gear = 0;
        direction = -1;
    } else {
        gear = pending;
        direction = 1;
    }
}

void Gearbox::Select(int targetGear)
{
    BeginChange(targetGear);
    FinishChange();
}

} // namespace engine

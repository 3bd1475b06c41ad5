#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Sky;
}

namespace game {

/// Turns the cities' lit windows and lamps on as the sky darkens: their shared materials glow
/// by the sky's night blend (full glow at night, none by day). Without a sky they glow as at dusk.
class NightGlow : public engine::Component {
public:
    float windowGlow = 1.6f; ///< emission factor of lit windows at full night
    float lampGlow = 2.4f; ///< emission factor of lamp heads at full night

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnFrame() override;

    /// The glow factor (0..1) for a sky's day-night blend (1 = full day).
    static float NightFactor(float dayNightBlend);

private:
    void Apply(float night);

    engine::ObjRef<engine::Sky> sky;
    float applied = -1.0f;
    int searchCountdown = 0;
};

} // namespace game

#include "world/city/NightGlow.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/sky/Sky.h"
#include "world/city/CityMaterials.h"

namespace game {

REGISTER_COMPONENT(NightGlow)

void NightGlow::Reflect(engine::Reflector& r)
{
    r.Field("windowGlow", windowGlow);
    r.Field("lampGlow", lampGlow);
}

float NightGlow::NightFactor(float dayNightBlend)
{
    // Lights come on before the sky is fully dark, as they do in town.
    const float night = std::clamp((0.8f - dayNightBlend) / 0.6f, 0.0f, 1.0f);
    return night * night * (3.0f - 2.0f * night);
}

void NightGlow::OnStart() { Apply(NightFactor(0.5f)); }

void NightGlow::OnFrame()
{
    // Looking for the sky walks the scene: do it now and then, not every frame.
    if (!sky.get() && searchCountdown-- <= 0) {
        searchCountdown = 120;
        if (engine::Sky* found = gameObject().GetScene()->FindOfType<engine::Sky>()) sky = found;
    }
    const float night = sky.get() ? NightFactor(sky->DayNightBlend()) : NightFactor(0.5f);
    if (std::abs(night - applied) > 0.01f) Apply(night);
}

void NightGlow::Apply(float night)
{
    applied = night;
    // A little glow by day keeps the lamp heads from looking dead.
    const float windows = windowGlow * night;
    const float lamps = lampGlow * (0.1f + 0.9f * night);
    CityMaterials::Get(CityMaterials::Kind::LitWindows)->SetColor("_EmisColor", { windows, windows, windows, 1.0f });
    CityMaterials::Get(CityMaterials::Kind::LampGlow)->SetColor("_EmisColor", { lamps, lamps, lamps, 1.0f });
}

} // namespace game

/*
 * Hands the Image on its own object a gauge picture, looked up by name at creation.
 */
#include "driving/GaugeIcon.h"

#include "driving/GaugeIcons.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"

namespace game {

REGISTER_COMPONENT(GaugeIcon)

void GaugeIcon::Reflect(engine::Reflector& r) { r.Field("sprite", sprite); }

void GaugeIcon::OnCreate()
{
    // Draws the pictures if this context lacks them, so the lookup below does not depend on which
    // component is created first.
    GaugeIcons::Register();
    auto* image = gameObject().Get<engine::Image>();
    if (!image) {
        engine::Log::Warn("dashboard: {}: GaugeIcon needs an Image beside it", gameObject().Path());
        return;
    }
    image->sprite = engine::Sprites::Get(sprite);
}

} // namespace game

/*
 * Looks up a sprite by name when the component is created and puts it on the Image of the same
 * object.
 */
#include "driving/DrawnIcon.h"

#include "driving/DashboardIcons.h"
#include "driving/GaugeIcons.h"
#include "driving/TouchControlIcons.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"

namespace game {

REGISTER_COMPONENT(DrawnIcon)

void DrawnIcon::Reflect(engine::Reflector& r) { r.Field("icon", icon); }

void DrawnIcon::OnCreate()
{
    // The three sets must be registered before the lookup below; repeated calls from further icons
    // cost little, since DashboardIcons and GaugeIcons return early.
    DashboardIcons::Register();
    GaugeIcons::Register();
    TouchControlIcons::Register();
    auto* image = gameObject().Get<engine::Image>();
    if (!image) {
        engine::Log::Warn("interface: icon '{}' on '{}' has no Image to show it", icon, gameObject().Name());
        return;
    }
    image->sprite = engine::Sprites::Get(icon);
}

} // namespace game

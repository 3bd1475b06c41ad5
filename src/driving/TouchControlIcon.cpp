/*
 * At creation, gives the Image on the same object the sprite named by the reflected `icon` field.
 */
#include "driving/TouchControlIcon.h"

#include "driving/TouchControlIcons.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"

namespace game {

REGISTER_COMPONENT(TouchControlIcon)

void TouchControlIcon::Reflect(engine::Reflector& r) { r.Field("icon", icon); }

void TouchControlIcon::OnCreate()
{
    // Comes before the lookup below so that the touch icons can be found by name; repeated calls
    // return at once.
    TouchControlIcons::Register();
    auto* image = gameObject().Get<engine::Image>();
    if (!image) {
        engine::Log::Warn("touch: icon '{}' on '{}' has no Image to show it", icon, gameObject().Name());
        return;
    }
    image->sprite = engine::Sprites::Get(icon);
}

} // namespace game

#include "platform/ui/Button.h"

namespace engine {

REGISTER_COMPONENT(Button)

void Button::OnPointerClick(const PointerEvent&)
{
    if (interactable() && isActiveAndEnabled()) onClick.Invoke();
}

} // namespace engine

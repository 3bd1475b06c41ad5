#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

namespace engine {

/// The base of the controls (Button, Toggle, Slider, InputField): whether the player can use
/// it, and the colour tint of its target graphic while it is pressed or disabled.
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    ObjRef<Graphic> targetGraphic; ///< tinted; the graphic on this object when not set
    glm::vec4 normalColor { 1.0f };
    glm::vec4 pressedColor { 0.78f, 0.78f, 0.78f, 1.0f };
    glm::vec4 disabledColor { 0.78f, 0.78f, 0.78f, 0.5f };

    bool interactable() const { return canInteract; }
    void SetInteractable(bool interactable);
    /// A finger is down on it (and it can be used).
    bool isPressed() const { return canInteract && pressCount > 0; }

    /// Takes or loses the keyboard (EventSystem::SetSelected).
    virtual void OnSelect() { }
    virtual void OnDeselect() { }
    /// Makes it the selected control.
    void Select();

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnDeactivate() override;

protected:
    void UpdateTint();

private:
    bool canInteract = true;
    int pressCount = 0;
};

} // namespace engine

#pragma once

#include "platform/scene/ObjRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

/// An on/off control. Its `graphic` (the checkmark) shows while it is on. In a group, switching
/// one on switches the others off (each reporting false first, the new one true last); a group
/// that does not allow switching off keeps its one toggle on when clicked again, without
/// reporting anything. The document's bindings ("onValueChanged": [...], see ActionBinding) act
/// on every change of a toggle without a group; in a group only the toggle being switched on
/// acts, as the game's option toggles expect. Actions code adds hear every change.
class Toggle : public Selectable, public PointerClickHandler {
public:
    ObjRef<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return on; }
    /// Sets the state; onValueChanged runs when it changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEvent& event) override;
    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();

    bool on = true;
    ObjRef<ToggleGroup> toggleGroup;
};

} // namespace engine

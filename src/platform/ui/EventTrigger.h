#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"
#include "platform/ui/UiEvent.h"

namespace engine {

/// Hands its object's pointer events to actions that other components register (an on-screen
/// steering wheel registers press, drag and release on its graphic). Press, release and click
/// can also carry document bindings ("pointerDown", "pointerUp", "pointerClick": [...], see
/// ActionBinding), which run before the registered actions.
class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public DragHandler {
public:
    UiEvent<const PointerEvent&> pointerDown;
    UiEvent<const PointerEvent&> pointerUp;
    UiEvent<const PointerEvent&> pointerClick;
    UiEvent<const PointerEvent&> beginDrag;
    UiEvent<const PointerEvent&> drag;
    UiEvent<const PointerEvent&> endDrag;
    bool useDragThreshold = true;

    void OnPointerDown(const PointerEvent& event) override { pointerDown.Invoke(event); }
    void OnPointerUp(const PointerEvent& event) override { pointerUp.Invoke(event); }
    void OnPointerClick(const PointerEvent& event) override { pointerClick.Invoke(event); }
    void OnBeginDrag(const PointerEvent& event) override { beginDrag.Invoke(event); }
    void OnDrag(const PointerEvent& event) override { drag.Invoke(event); }
    void OnEndDrag(const PointerEvent& event) override { endDrag.Invoke(event); }
    bool UsesDragThreshold() const override { return useDragThreshold; }

    void Reflect(Reflector& r) override;
};

} // namespace engine

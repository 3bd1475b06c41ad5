/*
 * Turns the frame's touches, wheel and typing into calls on handler components. Process rebuilds
 * the layout, takes each touch through Press, Move and Release by its phase, lets go of fingers
 * that have disappeared, then serves the wheel and the selected input field. Each finger has a
 * Pointer in the current Context's State, which remembers the objects that took its press and its
 * drag. Handlers run in the middle of these steps and may change the list, so Process looks
 * pointers up by id again between steps.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/context/Context.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"
#include "platform/ui/ScrollHandler.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace {

// Lives from a finger's press to its release. The press target is emptied when a drag starts on
// another object, so Release then sends that target neither a second pointer-up nor a click.
struct Pointer {
    PointerEvent event;
    ObjRef<GameObject> press; ///< takes pointer-up and click
    ObjRef<GameObject> drag; ///< takes the drag events
    bool eligibleForClick = true;
    bool pressedOnUi = false;
};

struct State {
    UiFrame frame;
    std::vector<Pointer> pointers;
    ObjRef<Selectable> selected;
};

State& TheState()
{
    return Context::Current().Get<State>();
}

// Gathers the handlers before any is called, so a handler that adds components does not disturb
// the loop. An inactive or dying object yields none, which makes HandlerObject move on to its
// parent.
template <class Handler> std::vector<Handler*> HandlersOn(GameObject& object)
{
    std::vector<Handler*> found;
    if (!object.activeInHierarchy() || object.IsDestroying()) return found;
    for (const auto& component : object.Components()) {
        if (component->IsDestroying() || !component->isActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(component.get())) found.push_back(handler);
    }
    return found;
}

/// The first object from `start` upwards that has a Handler.
template <class Handler> GameObject* HandlerObject(GameObject* start)
{
    for (GameObject* object = start; object; object = object->Parent())
        if (!HandlersOn<Handler>(*object).empty()) return object;
    return nullptr;
}

/// Every Handler of the object gets the call (handlers may change the tree; destruction waits
/// for the end of the frame, so the list stays valid).
template <class Handler, class Call> void Send(GameObject* object, Call call)
{
    // Null is normal here: HandlerObject finds nothing when no object up the tree handles the
    // event.
    if (!object) return;
    for (Handler* handler : HandlersOn<Handler>(*object))
        call(*handler);
}

// Disabled controls are passed over, but one that is merely not interactable is returned, and
// SetSelected then turns it into no selection.
Selectable* SelectableAbove(GameObject* start)
{
    for (GameObject* object = start; object; object = object->Parent())
        if (Selectable* selectable = object->Get<Selectable>(); selectable && selectable->isActiveAndEnabled())
            return selectable;
    return nullptr;
}

// The result points into a vector, so it must not be kept across a Press, an ErasePointer or a
// Reset.
Pointer* FindPointer(int id)
{
    for (Pointer& pointer : TheState().pointers)
        if (pointer.event.pointerId == id) return &pointer;
    return nullptr;
}

// Selection changes first, then the down handlers run, and only then does the pointer join the
// list, so FindPointer does not find it during those calls.
void Press(const Touch& touch)
{
    State& state = TheState();
    Pointer pointer;
    pointer.event.pointerId = touch.fingerId;
    pointer.event.position = touch.position;
    pointer.event.pressPosition = touch.position;
    GameObject* hit = state.frame.Raycast(touch.position);
    pointer.event.hit = hit;
    pointer.pressedOnUi = hit != nullptr;

    // Pressing where there is no control gives null here, which clears the selection.
    Selectable* chosen = SelectableAbove(hit);
    if (chosen != EventSystem::selected()) EventSystem::SetSelected(chosen);

    GameObject* press = HandlerObject<PointerDownHandler>(hit);
    pointer.event.pressed = press;
    Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(pointer.event); });
    // A click handler takes the press only if there is no down handler anywhere above the hit, so
    // a child that handles clicks gives way to a parent that handles presses.
    if (!press) press = HandlerObject<PointerClickHandler>(hit);
    pointer.press = press;
    pointer.event.pressed = press;
    pointer.drag = HandlerObject<DragHandler>(hit);
    state.pointers.push_back(pointer);
}

void Move(Pointer& pointer, const Touch& touch)
{
    PointerEvent& event = pointer.event;
    // Must come before the position is overwritten, or the delta would be zero.
    event.delta = touch.position - event.position;
    event.position = touch.position;
    event.hit = TheState().frame.Raycast(touch.position);
    GameObject* drag = pointer.drag.get();
    if (!drag) return;
    bool moving = event.delta != glm::vec2(0.0f);
    if (!event.dragging && moving) {
        // One handler that uses the threshold holds the drag back for all handlers on the object.
        bool usesThreshold = false;
        for (DragHandler* handler : HandlersOn<DragHandler>(*drag))
            usesThreshold = usesThreshold || handler->UsesDragThreshold();
        // Squared lengths are compared: travelling (6, 8) gives 100 and meets the 10-pixel
        // threshold, while (6, 7) gives 85 and does not.
        glm::vec2 travelled = event.position - event.pressPosition;
        if (!usesThreshold
            || glm::dot(travelled, travelled) >= EventSystem::kDragThreshold * EventSystem::kDragThreshold) {
            event.dragging = true;
            pointer.eligibleForClick = false; // a drag is no tap
            Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(event); });
        }
    }
    if (!event.dragging) return;
    // An object that takes both the press and the drag keeps its press and gets its pointer-up in
    // Release.
    if (GameObject* press = pointer.press.get(); press && press != drag) {
        // Dragging takes the finger: what it pressed lets go without a click.
        Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
        pointer.press.Reset();
        event.pressed.Reset();
        pointer.eligibleForClick = false;
    }
    // The frame that begins a drag sends OnDrag too, right after OnBeginDrag. A finger at rest
    // sends nothing.
    if (moving) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(event); });
}

// Sends pointer-up, then the click, then the end of the drag. With canClick false (a finger
// cancelled, replaced or lost) the handlers still learn that the press is over.
void Release(Pointer& pointer, bool canClick)
{
    PointerEvent& event = pointer.event;
    GameObject* press = pointer.press.get();
    Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    // The click target is sought from what lies under the finger now, so a press that has slid off
    // its object does not click.
    GameObject* clickTarget = HandlerObject<PointerClickHandler>(event.hit.get());
    if (canClick && pointer.eligibleForClick && press && press == clickTarget)
        Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
    if (event.dragging) Send<DragHandler>(pointer.drag.get(), [&](DragHandler& h) { h.OnEndDrag(event); });
}

void ErasePointer(int id)
{
    auto& pointers = TheState().pointers;
    pointers.erase(std::remove_if(pointers.begin(), pointers.end(), [id](auto& p) { return p.event.pointerId == id; }),
        pointers.end());
}

} // namespace

void EventSystem::Process()
{
    State& state = TheState();
    // Comes before the events because Raycast tests against this layout.
    state.frame.Build();

    for (const Touch& touch : Input::touches()) {
        switch (touch.phase) {
        case TouchPhase::Began: {
            // An id that begins again while still listed is let go first, so two pointers never
            // share an id.
            if (Pointer* stale = FindPointer(touch.fingerId)) {
                Release(*stale, false);
                ErasePointer(touch.fingerId);
            }
            Press(touch);
            // A finger that went down and already moved this frame moves too.
            if (Pointer* pointer = FindPointer(touch.fingerId); pointer && touch.position != touch.pressPosition)
                Move(*pointer, touch);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (Pointer* pointer = FindPointer(touch.fingerId)) Move(*pointer, touch);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (Pointer* pointer = FindPointer(touch.fingerId)) {
                // The final position is applied first: it settles what lies under the finger and
                // may still turn a tap into a drag.
                Move(*pointer, touch);
                // Move may have run handlers that changed the list; find it again.
                if ((pointer = FindPointer(touch.fingerId))) Release(*pointer, touch.phase == TouchPhase::Ended);
                ErasePointer(touch.fingerId);
            }
            break;
        }
    }
    // Fingers that vanished without an end (input reset, focus lost) let go without clicking.
    std::vector<int> gone;
    // Ids are gathered first, because releasing runs handlers and erasing shifts the vector, and
    // either could upset this loop.
    for (const Pointer& pointer : state.pointers)
        if (!Input::FindTouch(pointer.event.pointerId)) gone.push_back(pointer.event.pointerId);
    for (int id : gone) {
        if (Pointer* pointer = FindPointer(id)) Release(*pointer, false);
        ErasePointer(id);
    }

    // The wheel belongs to no finger, so it gets a fresh event aimed at what lies under the mouse.
    if (glm::vec2 wheel = Input::mouseScrollDelta(); wheel != glm::vec2(0.0f)) {
        PointerEvent event;
        event.position = Input::mousePosition();
        event.scrollDelta = wheel;
        event.hit = state.frame.Raycast(event.position);
        Send<ScrollHandler>(
            HandlerObject<ScrollHandler>(event.hit.get()), [&](ScrollHandler& h) { h.OnScroll(event); });
    }

    // Runs after the touches, so a field selected by a press in this frame also gets this frame's
    // typing.
    if (auto* field = dynamic_cast<InputField*>(state.selected.get()); field && field->isActiveAndEnabled())
        field->ProcessTyping();
}

const UiFrame& EventSystem::frame() { return TheState().frame; }

GameObject* EventSystem::Raycast(glm::vec2 screen) { return TheState().frame.Raycast(screen); }

bool EventSystem::IsPointerOverUi(int pointerId)
{
    Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->pressedOnUi;
}

Selectable* EventSystem::selected() { return TheState().selected.get(); }

// Null, or a control that is not interactable, clears the selection. The new value is stored
// before the callbacks, so selected() already returns it inside OnDeselect.
void EventSystem::SetSelected(Selectable* selectable)
{
    State& state = TheState();
    Selectable* previous = state.selected.get();
    if (previous == selectable) return;
    if (selectable && !selectable->interactable()) selectable = nullptr;
    state.selected = selectable;
    if (previous) previous->OnDeselect();
    if (selectable) selectable->OnSelect();
}

// Pointers are dropped without pointer-up or end-drag calls, but the selected control does get
// OnDeselect, once the selection has been emptied.
void EventSystem::Reset()
{
    State& state = TheState();
    state.pointers.clear();
    if (Selectable* previous = state.selected.get()) {
        state.selected.Reset();
        previous->OnDeselect();
    }
    state.frame.Clear();
}

} // namespace engine

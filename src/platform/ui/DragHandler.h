#pragma once

#include "platform/ui/PointerEvent.h"

namespace engine {

/// Implemented by a component that follows a finger dragged from it. The drag begins once the
/// finger has moved the event system's threshold away from where it went down (at once for
/// handlers that do not use the threshold); a press on something else below it is then cancelled.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& /*event*/) { }
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent& /*event*/) { }
    virtual bool UsesDragThreshold() const { return true; }
};

} // namespace engine

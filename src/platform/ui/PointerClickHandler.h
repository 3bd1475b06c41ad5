#pragma once

#include "platform/ui/PointerEvent.h"

namespace engine {

/// Implemented by a component of a user-interface object that wants to know when a finger went down and up on it
/// without dragging away.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

} // namespace engine

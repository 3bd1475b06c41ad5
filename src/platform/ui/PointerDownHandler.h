#pragma once

#include "platform/ui/PointerEvent.h"

namespace engine {

/// Implemented by a component of a user-interface object that wants to know when a finger or the mouse went down on it
/// (or on a child that does not take it).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

} // namespace engine

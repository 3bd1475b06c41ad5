#pragma once

#include "platform/ui/PointerEvent.h"

namespace engine {

/// Implemented by a component of a user-interface object that wants to know when the finger that went down on it was
/// lifted, wherever it is now.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

} // namespace engine

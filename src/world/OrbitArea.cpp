/*
 * Keeps a running count of presses still held, which an unmatched release cannot take below zero.
 */
#include "world/OrbitArea.h"

#include "platform/scene/ComponentType.h"

namespace game {

REGISTER_COMPONENT(OrbitArea)

void OrbitArea::OnPointerDown(const engine::PointerEvent&) { ++pressed; }

void OrbitArea::OnPointerUp(const engine::PointerEvent&)
{
    if (pressed > 0) --pressed;
}

} // namespace game

#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// "Truck/Arrow": hangs above one object (`follow`, the truck's "Chassis/Head") and turns, level,
/// towards another (`lookAt`, the waiting trailer), so the driver sees which way the trailer is.
/// With nothing to follow it stays where it is; with nothing to look at it keeps its heading.
class PointerArrow : public engine::Component {
public:
    engine::ObjRef<engine::Transform> lookAt;
    engine::ObjRef<engine::Transform> follow;
    glm::vec3 offset { 0.0f, 2.6f, 0.0f }; ///< m above `follow`, in world axes

    void Reflect(engine::Reflector& r) override;
    void OnLateFrame() override;

    /// Points at `target` from above `followed` and moves there at once.
    void Set(engine::Transform* target, engine::Transform* followed);
};

} // namespace game

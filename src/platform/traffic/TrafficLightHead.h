#pragma once

#include <cstdint>

#include "platform/scene/ObjRef.h"
#include "platform/scene/Reflector.h"

namespace engine {

class GameObject;

/// A signal head that shows one group's state: of its children "Red", "Amber" and "Green",
/// the lit lamp is active and the others are not.
struct TrafficLightHead {
    int32_t group = 0;
    ObjRef<GameObject> head;

    void Reflect(Reflector& r)
    {
        r.Field("group", group);
        r.Field("head", head);
    }
};

} // namespace engine

#pragma once

#include "platform/render/Cubemap.h"
#include "platform/scene/Component.h"

namespace engine {

/// Renders the scene once, when it starts, into `cubemap` from this object's position and
/// makes that the scene's reflection source. The Camera on the same object (disabled, so it
/// does not draw by itself) gives the culling mask, clip planes and clear flags.
class ReflectionProbe : public Component {
public:
    CubemapRef cubemap;

    void Reflect(Reflector& r) override;
    void OnStart() override;
    /// Renders again now; false without a camera on the object or a GL context.
    bool RenderProbe();
};

} // namespace engine

#pragma once

#include "platform/render/Cubemap.h"
#include "platform/scene/Component.h"

namespace engine {

/// Holds a cube map in a template, so code can load the template and render into the cube:
///     Templates::Load("Cubemap")->Get<CubemapAsset>()->cubemap
class CubemapAsset : public Component {
public:
    CubemapRef cubemap;

    void Reflect(Reflector& r) override;
};

} // namespace engine

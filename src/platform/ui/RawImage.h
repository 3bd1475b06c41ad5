#pragma once

#include <glm/glm.hpp>

#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"

namespace engine {

/// Shows a render target (the mirror, the mini-map, the map view, the garage preview) in its
/// rectangle, opaque, tinted by its colour; plain colour without one. Documents name the
/// render texture the camera draws into.
class RawImage : public Graphic {
public:
    RenderTextureRef texture;
    glm::vec4 uvRect { 0.0f, 0.0f, 1.0f, 1.0f }; ///< part shown: x, y, width, height as fractions

    void Populate(UiMeshBuilder& builder) override;
    void Reflect(Reflector& r) override;
};

} // namespace engine

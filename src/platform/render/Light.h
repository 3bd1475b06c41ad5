#pragma once

#include <glm/glm.hpp>

#include "platform/render/CullingMask.h"
#include "platform/scene/Component.h"

namespace engine {

/// A light: the directional sun (the first active one lights the scene, with a shadow map
/// when `shadows` is set), or a spot light such as a headlight projector. A disabled light
/// gives no light.
class Light : public Component {
public:
    enum class Type { Directional = 0, Spot = 1, Point = 2 };
    enum class Shadows { None = 0, Hard = 1, Soft = 2 };

    Type type = Type::Directional; ///< "lightType" in documents
    glm::vec4 color { 1.0f, 0.96f, 0.84f, 1.0f };
    float intensity = 1.0f;
    float range = 10.0f; ///< metres, spot and point lights
    float spotAngle = 30.0f; ///< full cone angle in degrees
    Shadows shadows = Shadows::None; ///< directional lights only
    float shadowStrength = 1.0f; ///< 0..1: how dark shadows are
    float shadowBias = 0.05f; ///< metres along the light
    float shadowNormalBias = 0.4f; ///< in shadow-map texels along the surface normal
    CullingMask cullingMask; ///< layers it lights and whose objects cast its shadows

    Light();
    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;
    ~Light() override;

    /// Every active, enabled light.
    static const std::vector<Light*>& Active();
    /// The sun: the first active, enabled directional light, or null.
    static Light* Sun();

private:
    uint64_t order;
    int listSlot = -1;
};

} // namespace engine

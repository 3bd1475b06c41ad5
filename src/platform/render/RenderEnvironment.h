#pragma once

#include <glm/glm.hpp>

#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace engine {

/// A scene's render settings as scene data: applied to RenderSettings when the object becomes
/// active (scenes put one at their root).
class RenderEnvironment : public Component {
public:
    bool fog = false;
    glm::vec4 fogColor { 0.5f, 0.5f, 0.5f, 1.0f };
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    glm::vec4 ambientLight { 0.2f, 0.2f, 0.2f, 1.0f };
    float reflectionIntensity = 1.0f;
    CubemapRef customReflection;
    MaterialRef skybox;

    void Reflect(Reflector& r) override;
    void OnActivate() override;
    /// Writes the fields into RenderSettings.
    void Apply() const;
};

} // namespace engine

#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace checks {

/// Turns its object steadily; the engine check scene uses it to show frame steps and scaled time.
class CheckSpinner : public engine::Component {
public:
    glm::vec3 degreesPerSecond { 0.0f, 45.0f, 0.0f };
    float turned = 0.0f; ///< degrees turned so far about the largest axis, for checks

    void Reflect(engine::Reflector& r) override;
    void OnFrame() override;
};

} // namespace checks

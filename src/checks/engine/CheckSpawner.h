#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace checks {

/// Copies a template into the scene when it starts, as the game places trucks and trailers.
class CheckSpawner : public engine::Component {
public:
    /// Most copies one spawner makes; the checks use a handful. More are cut, with one line.
    static constexpr int32_t kMaxCount = 1000;

    std::string templateName; ///< "Checks/Crate"
    engine::ObjRef<engine::GameObject> parent; ///< where the copies go; none: the scene root
    int32_t count = 1;
    glm::vec3 spacing { 2.0f, 0.0f, 0.0f }; ///< offset between copies, metres
    int32_t spawned = 0;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

} // namespace checks

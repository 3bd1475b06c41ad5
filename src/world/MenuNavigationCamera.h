#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/CameraListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace game {

/// The camera of the menu's map: it renders into the picture the job board shows, while that
/// picture is on screen and never otherwise, and only in frames where the view or what it
/// shows (`content`: an object shown or hidden, a colour changed) has changed since its last
/// render, with a fresh render every `refresh` seconds besides. Its own render has no fog and
/// the map's own ambient light, so the map reads the same by day, by night and in rain; the
/// rest of the scene gets its fog and ambient back right after. Its camera must be disabled
/// (it renders only when asked).
class MenuNavigationCamera : public engine::Component, public engine::CameraListener {
public:
    bool revertFogState = false; ///< fog was on before this camera's render
    glm::vec4 acolor { 0.0f }; ///< the ambient light before this camera's render
    glm::vec4 bcolor { 0.8f, 0.8f, 0.8f, 1.0f }; ///< the map's ambient light
    engine::ObjRef<engine::GameObject> view; ///< the picture on the job board; rendered for while it shows
    engine::ObjRef<engine::GameObject> content; ///< what the map shows; none: only the view's moves count
    float refresh = 2.0f; ///< s of real time between renders of an unchanged map

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnLateFrame() override;
    void OnPreRender(engine::Camera& camera) override;
    void OnPostRender(engine::Camera& camera) override;

    /// Whether the map is on screen now.
    bool Showing() const;

private:
    engine::Camera* Own() const;
    /// A digest of where the camera looks and of what `content` shows.
    uint64_t Look(const engine::Camera& camera) const;

    uint64_t lastLook = 0;
    double lastRender = -1.0; ///< real time of the last render; below 0: none since it showed
};

} // namespace game

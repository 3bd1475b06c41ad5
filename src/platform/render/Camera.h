#pragma once

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Cubemap.h"
#include "platform/render/CullingMask.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace engine {

class Shader;

/// A view into the scene: perspective (or orthographic) projection looking along the object's
/// +z, drawing the layers of `cullingMask`. Enabled cameras render every frame, those with a
/// target texture first, then by `depth` (lower first); a disabled camera renders only when
/// Render() is called.
class Camera : public Component {
public:
    enum class ClearFlags { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };

    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClipPlane = 0.3f; ///< metres
    float farClipPlane = 1000.0f; ///< metres
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< half the view's height in metres
    CullingMask cullingMask;
    ClearFlags clearFlags = ClearFlags::Skybox;
    glm::vec4 backgroundColor { 0.19f, 0.30f, 0.47f, 1.0f };
    float depth = 0.0f;
    glm::vec4 rect { 0.0f, 0.0f, 1.0f, 1.0f }; ///< viewport x, y, width, height in 0..1 of the target
    RenderTextureRef targetTexture; ///< null: the screen
    /// false: the far plane stands at every quality level (a map seen from high above), where
    /// otherwise a short draw distance would cut it.
    bool followsDrawDistance = true;

    Camera();
    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;
    ~Camera() override;

    /// The first active, enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// Every active, enabled camera.
    static const std::vector<Camera*>& Active();

    /// Renders now into the target texture (or the screen's picture). Listeners on the object
    /// hear OnPreRender / OnPostRender around it, also in headless runs, where nothing is drawn.
    void Render();
    /// Renders the six faces seen from this camera's position into `cubemap` with this
    /// camera's culling mask, clip planes and clear flags. False without a GL context (the
    /// faces keep what they had).
    bool RenderToCubemap(Cubemap& cubemap, int faceMask = 63);
    /// How often the camera has rendered (by itself or through Render()).
    int64_t RenderCount() const { return renders; }

    /// Draws objects whose shader has the same value of `tag` as `shader` with `shader`
    /// instead, and leaves out the others; an empty tag replaces every shader.
    void SetReplacementShader(const Shader* shader, std::string tag);
    void ResetReplacementShader() { SetReplacementShader(nullptr, {}); }
    const Shader* replacementShader() const { return replacement; }
    const std::string& replacementTag() const { return replacementTagName; }

    /// Size in pixels of what it renders into: the target texture, or Screen::width/height, times rect.
    glm::ivec2 pixelSize() const;
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 ProjectionFor(float aspectRatio) const;
    /// x, y in 0..1 from the bottom left of the viewport, z the distance in front in metres.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// x, y in pixels from the bottom left of the target, z the distance in front in metres.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    void CountRender() { ++renders; }

private:
    const Shader* replacement = nullptr;
    std::string replacementTagName;
    int64_t renders = 0;
    uint64_t order;
    int listSlot = -1;
};

} // namespace engine

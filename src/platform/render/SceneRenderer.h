#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"

namespace engine {

class Cubemap;
class Material;
class Mesh;
class Shader;
class ShadowMap;

/// Draws the scene: for each camera the sun's shadow map, the sky, the opaque objects front to
/// back by shader and material, then the transparent ones back to front; then the picture is
/// scaled to the window and the overlays (user interface) are drawn over it. The CPU half
/// (culling and sorting into draw lists) needs no GL context.
class SceneRenderer {
public:
    struct DrawItem {
        const Mesh* mesh = nullptr;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        const Material* material = nullptr;
        const Shader* shader = nullptr;
        glm::mat4 model { 1.0f };
        float distance = 0.0f; ///< metres from the camera to the bounds' centre
        bool receiveShadows = true;
    };

    struct View {
        glm::mat4 view { 1.0f };
        glm::mat4 projection { 1.0f };
        glm::mat4 viewProjection { 1.0f };
        glm::vec3 position { 0.0f };
        uint32_t cullingMask = 0xFFFFFFFFu;
        Frustum frustum;
        const Shader* replacement = nullptr;
        std::string replacementTag;
    };

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int shadowCasters = 0;
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// The renderer bound to the current GL context, or null (headless).
    static SceneRenderer* Current();

    static View MakeView(const Camera& camera, float aspect);
    /// The visible draws of a view, opaque ones sorted by queue, shader, material and mesh,
    /// transparent ones far to near. The lists are cleared first.
    static void Collect(const View& view, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent);
    /// What casts a shadow inside `lightFrustum` on the layers of `mask`.
    static void CollectCasters(const Frustum& lightFrustum, uint32_t mask, std::vector<DrawItem>& casters);
    /// The eight corners, in world space, of the camera's view between `nearDistance` and `farDistance`.
    static std::array<glm::vec3, 8> ViewCorners(
        const Camera& camera, float aspect, float nearDistance, float farDistance);

    /// GL: every enabled camera, then the picture to the window, then the overlays.
    void RenderFrame(int windowWidth, int windowHeight);
    /// GL: one camera into its target texture or the screen picture.
    void RenderCamera(Camera& camera);
    /// GL: six 90° views from the camera's position into the cube's faces.
    void RenderCubemap(Camera& camera, Cubemap& cubemap, int faceMask);

    /// What the last RenderFrame drew.
    const Stats& LastFrame() const { return lastFrame; }

private:
    struct Target;
    struct Frame;

    void EnsureDefaults();
    void EnsureSceneTarget(int width, int height, int samples);
    void PrepareLights(const Camera& camera, const View& view, float aspect, bool withShadows, Frame& frame);
    void DrawShadowMap(const Frame& frame, uint32_t casterMask);
    void DrawView(const View& view, const Frame& frame, unsigned framebuffer, const glm::ivec4& viewport,
        Camera::ClearFlags clearFlags, const glm::vec4& background, bool mirrored);
    void DrawSky(const View& view, const Frame& frame);
    void DrawItems(const std::vector<DrawItem>& items, const View& view, const Frame& frame);
    void UploadFrame(const int* locations, const View& view, const Frame& frame);
    /// Writes the items' model matrices to the instance buffer, in order.
    void UploadInstances(const std::vector<DrawItem>& items);

    std::unique_ptr<Target> scene;
    std::unique_ptr<ShadowMap> shadowMap;
    std::unique_ptr<Frame> frame;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<DrawItem> casters;
    unsigned whiteTexture = 0;
    unsigned emptyDepth = 0;
    unsigned emptyCube = 0;
    unsigned skyArray = 0;
    unsigned skyBuffer = 0;
    unsigned skyIndexBuffer = 0;
    int skyIndexCount = 0;
    unsigned screenSkyArray = 0;
    unsigned screenSkyBuffer = 0;
    unsigned instanceBuffer = 0;
    std::vector<glm::mat4> instanceMatrices;
    uint64_t viewToken = 0;
    bool screenDrawn = false;
    bool drawingToWindow = false; ///< during RenderFrame: screen cameras draw into the window itself
    Stats stats;
    Stats lastFrame;
};

} // namespace engine

#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Cubemap;
class Material;

/// The scene-wide look: linear fog, ambient light, the reflection cube map and how strongly
/// it reflects, and the sky material. A scene sets them through a RenderEnvironment component.
class RenderSettings {
public:
    static bool fog();
    static void SetFog(bool on);
    static glm::vec4 fogColor();
    static void SetFogColor(const glm::vec4& color);
    /// Linear fog: nothing is fogged nearer than the start, everything is fog beyond the end (metres).
    static float fogStartDistance();
    static void SetFogStartDistance(float metres);
    static float fogEndDistance();
    static void SetFogEndDistance(float metres);

    /// Flat ambient light added to every lit surface (the sky colour of the ambient light).
    static glm::vec4 ambientLight();
    static void SetAmbientLight(const glm::vec4& color);
    static glm::vec4 ambientSkyColor() { return ambientLight(); }
    static void SetAmbientSkyColor(const glm::vec4& color) { SetAmbientLight(color); }

    /// 0..1: how much the reflection source shows on Standard surfaces.
    static float reflectionIntensity();
    static void SetReflectionIntensity(float intensity);
    /// The scene's reflection source; null reflects the ambient colour.
    static const std::shared_ptr<Cubemap>& customReflection();
    static void SetCustomReflection(std::shared_ptr<Cubemap> cubemap);

    /// The material cameras with ClearFlags::Skybox draw behind everything; null clears to
    /// the camera's background colour.
    static const std::shared_ptr<Material>& skybox();
    static void SetSkybox(std::shared_ptr<Material> material);

    /// Back to the defaults (tests, scene changes).
    static void Reset();
};

} // namespace engine

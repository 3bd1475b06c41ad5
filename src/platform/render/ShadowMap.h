#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// The sun's shadow map: a depth texture seen from the light with an orthographic projection
/// fitted around the part of the camera's view that gets shadows.
class ShadowMap {
public:
    struct Fit {
        glm::mat4 viewProjection; ///< world to light clip space
        glm::mat4 textureMatrix; ///< world to shadow-map coordinates, 0..1 on every axis
        float texelSize; ///< metres per texel
        float depthRange; ///< metres covered by the depth axis
    };

    /// Fits the light's box around `corners` (world space) looking along `lightDirection`,
    /// reaching `backDistance` metres further towards the light for casters outside the view.
    /// The box moves in whole texels, so shadows do not shimmer as the camera moves.
    static Fit FitToCorners(const glm::vec3& lightDirection, const std::array<glm::vec3, 8>& corners, int resolution,
        float backDistance = 200.0f);

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// GL: makes (or remakes) the depth texture at `resolution` texels per side.
    void Prepare(int resolution);
    unsigned Texture() const { return depthTexture; }
    unsigned Framebuffer() const { return framebuffer; }
    int Resolution() const { return size; }

private:
    void Release();

    unsigned depthTexture = 0;
    unsigned framebuffer = 0;
    int size = 0;
    uint32_t gpuGeneration = 0;
};

} // namespace engine

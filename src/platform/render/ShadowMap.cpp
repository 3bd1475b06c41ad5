/*
 * Fits an orthographic light box around eight corners and owns the depth texture and framebuffer
 * for drawing such a view. FitToCorners is plain maths and needs no GL, while Prepare has to run
 * with a graphics device before the getters return anything but 0. The GL names count only for the
 * device generation stored beside them, so they are deleted only while that generation is still
 * owned.
 */
#include "platform/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/GraphicsDevice.h"

namespace engine {

ShadowMap::Fit ShadowMap::FitToCorners(
    const glm::vec3& lightDirection, const std::array<glm::vec3, 8>& corners, int resolution, float backDistance)
{
    glm::vec3 direction = glm::normalize(lightDirection);
    glm::vec3 center(0.0f);
    for (const glm::vec3& corner : corners)
        center += corner;
    center /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& corner : corners)
        radius = std::max(radius, glm::distance(corner, center));
    // A radius in whole half metres keeps the texel size steady while the camera turns.
    radius = std::max(0.5f, std::ceil(radius * 2.0f) * 0.5f);
    // lookAtLH needs an up vector that is not parallel to the view, so a light almost straight up
    // or down takes z.
    glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 eye = center - direction * (radius + backDistance);
    glm::mat4 view = glm::lookAtLH(eye, center, up);
    // The eye stands radius + backDistance before the centre, so the sphere's far side is one
    // radius further: 10.5 and 200 give 221.
    float depthRange = 2.0f * radius + backDistance;
    glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depthRange);
    glm::mat4 viewProjection = projection * view;
    // Clip space is 2 units wide, so one unit is half the resolution. At 2048, a world origin at
    // 300.3 texels is shifted by -0.3 / 1024, onto texel 300.
    float texels = static_cast<float>(std::max(1, resolution)) * 0.5f;
    glm::vec4 origin = viewProjection * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glm::vec2 inTexels = glm::vec2(origin) * texels;
    glm::vec2 snap = (glm::round(inTexels) - inTexels) / texels;
    viewProjection[3][0] += snap.x;
    viewProjection[3][1] += snap.y;
    // Scales first, then moves: -1..1 becomes 0..1.
    glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    return { viewProjection, bias * viewProjection, 2.0f * radius / static_cast<float>(std::max(1, resolution)),
        depthRange };
}

ShadowMap::~ShadowMap() { Release(); }

void ShadowMap::Release()
{
    if (depthTexture && GraphicsDevice::Owns(gpuGeneration)) {
        glDeleteTextures(1, &depthTexture);
        glDeleteFramebuffers(1, &framebuffer);
    }
    depthTexture = framebuffer = 0;
    size = 0;
}

void ShadowMap::Prepare(int resolution)
{
    if (!GraphicsDevice::Available()) return;
    if (depthTexture && GraphicsDevice::Owns(gpuGeneration) && size == resolution) return;
    // Names from a lost generation are forgotten, not deleted: the same numbers may now belong to
    // other objects.
    if (!GraphicsDevice::Owns(gpuGeneration)) depthTexture = framebuffer = 0;
    Release();
    size = resolution;
    gpuGeneration = GraphicsDevice::Generation();
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison texture gives 2 x 2 percentage-closer filtering for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;
    // Kept so that the caller's framebuffer can be bound again at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

} // namespace engine

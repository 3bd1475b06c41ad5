/*
 * Draws a frame: the views of all active cameras, then the overlays on top. RenderFrame orders the
 * cameras and calls RenderCamera, which picks a target, prepares the lights, draws the shadow map,
 * collects the visible items and hands them to DrawView; RenderCubemap takes the same path for
 * each cube face, without shadows. The lights, item lists and instance matrices are members
 * refilled for every view, so one view must be finished before the next begins. Uniforms that hold
 * for a whole view are sent once per program, tracked by a token shared across the context.
 */
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/render/Cubemap.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/StaticBatch.h"
#include "platform/scene/GameObject.h"

namespace engine {

namespace {
// What the renderers of one context share: GL program ids outlive a renderer, so the views
// each program last had its uniforms set for are kept here.
struct SharedRendererState {
    // The renderer that Current() returns: the last one built while GL was available, until it is
    // destroyed.
    SceneRenderer* current = nullptr;
    // Raised before each use, so the first view gets 1 and the 0 in a fresh `programViews` entry
    // never matches a view.
    uint64_t lastViewToken = 0;
    std::unordered_map<unsigned, uint64_t> programViews;
};

SharedRendererState& Shared() { return Context::Current().Get<SharedRendererState>(); }

// Sizes the light arrays in Frame and their uniform uploads; PrepareLights cuts the quality
// level's light count to it.
constexpr int kMaxSpots = 4;

// The drawing code binds textures to these units without setting any sampler uniform, so a
// program's samplers must already point at the same numbers.
enum TextureUnit : int { kUnitMain = 0, kUnitDetail = 1, kUnitOcclusion = 2, kUnitCube = 3, kUnitShadow = 4 };

// The range check comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined. A mask of 4 (binary 100) holds layer 2 only.
bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

/// Which shader draws `material` in `view`, or null when the view leaves it out.
const Shader* ShaderFor(const Material& material, const SceneRenderer::View& view)
{
    const Shader* own = material.shader();
    if (!view.replacement) return own;
    // With no tag the replacement draws everything. With one, it draws only materials whose own
    // shader carries the same non-empty value for that tag, and the rest are left out of the view.
    if (view.replacementTag.empty()) return view.replacement;
    std::string_view wanted = view.replacement->Tag(view.replacementTag);
    return !wanted.empty() && own->Tag(view.replacementTag) == wanted ? view.replacement : nullptr;
}

/// Fog start, end and on (1) or off (0). A quality level with a short draw distance draws the fog
/// in to end before it, so what is left out is never seen to go.
glm::vec3 FogNow()
{
    float start = RenderSettings::fogStartDistance(), end = RenderSettings::fogEndDistance();
    float reach = QualitySettings::drawDistance();
    // With a reach of 500 m and fog ending at 1000 m, the end moves to 475 m and the start to
    // 237.5 m at most. Fog that already ends at 300 m is left alone.
    if (reach > 0.0f && end > reach * 0.95f) {
        end = reach * 0.95f;
        start = std::min(start, end * 0.5f);
    }
    return { start, end, RenderSettings::fog() ? 1.0f : 0.0f };
}

// These overloads write to the program in use, so glUseProgram must come first. A negative
// location means the program has no such uniform, and the value is skipped.
void Set(const int* locations, int slot, const glm::vec4& value)
{
    if (locations[slot] >= 0) glUniform4fv(locations[slot], 1, glm::value_ptr(value));
}
void Set(const int* locations, int slot, const glm::vec3& value)
{
    if (locations[slot] >= 0) glUniform3fv(locations[slot], 1, glm::value_ptr(value));
}
void Set(const int* locations, int slot, const glm::vec2& value)
{
    if (locations[slot] >= 0) glUniform2fv(locations[slot], 1, glm::value_ptr(value));
}
void Set(const int* locations, int slot, float value)
{
    if (locations[slot] >= 0) glUniform1f(locations[slot], value);
}
void Set(const int* locations, int slot, const glm::mat4& value)
{
    // glm stores matrices by column as GL expects, hence no transpose.
    if (locations[slot] >= 0) glUniformMatrix4fv(locations[slot], 1, GL_FALSE, glm::value_ptr(value));
}
} // namespace

/// The screen picture, drawn at the render resolution: multisampled when the quality level
/// asks for it, resolved into a plain framebuffer that is scaled to the window.
struct SceneRenderer::Target {
    // `samples` is the count asked for, not the one obtained, so a fallback to fewer samples does
    // not make EnsureSceneTarget rebuild on each call.
    int width = 0, height = 0, samples = 0;
    // These stay 0 when multisampling is off or could not be set up, and DrawFramebuffer then
    // picks the plain framebuffer.
    unsigned msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
    unsigned framebuffer = 0, color = 0, depth = 0;
    uint32_t generation = 0;

    unsigned DrawFramebuffer() const { return msaaFramebuffer ? msaaFramebuffer : framebuffer; }
    void Release()
    {
        // GL names are deleted only in the context that made them; otherwise they are just dropped
        // with the reset below.
        if (framebuffer && GraphicsDevice::Owns(generation)) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
            if (msaaFramebuffer) {
                glDeleteFramebuffers(1, &msaaFramebuffer);
                glDeleteRenderbuffers(1, &msaaColor);
                glDeleteRenderbuffers(1, &msaaDepth);
            }
        }
        *this = Target {};
    }
};

/// The lights of one camera's view.
struct SceneRenderer::Frame {
    glm::vec3 sunDirection { 0.0f, 1.0f, 0.0f }; ///< towards the sun
    glm::vec3 sunColor { 0.0f };
    bool vertexLit = false; ///< the quality level lights per vertex
    bool shadows = false;
    bool softShadows = false;
    float shadowStrength = 0.0f;
    ShadowMap::Fit shadowFit {};
    // x is the depth bias as a fraction of the light's depth range, y the offset along the normal
    // in world units.
    glm::vec2 shadowBias { 0.0f };
    float shadowDistance = 0.0f;
    int spotCount = 0;
    // The w components carry more: the range with the position, the cosine of the outer cone angle
    // with the direction, and that of the inner angle with the colour.
    std::array<glm::vec4, kMaxSpots> spotPosition {}, spotDirection {}, spotColor {};
};

SceneRenderer::SceneRenderer()
    : scene(std::make_unique<Target>())
    , shadowMap(std::make_unique<ShadowMap>())
    , frame(std::make_unique<Frame>())
{
    if (GraphicsDevice::Available()) Shared().current = this;
}

SceneRenderer::~SceneRenderer()
{
    // Another renderer may have become current since, and must stay so.
    if (Shared().current == this) Shared().current = nullptr;
    scene->Release();
    // EnsureDefaults makes all of these together, so the white texture stands for the whole set.
    if (whiteTexture && GraphicsDevice::Available()) {
        glDeleteTextures(1, &whiteTexture);
        glDeleteTextures(1, &emptyDepth);
        glDeleteTextures(1, &emptyCube);
        glDeleteVertexArrays(1, &skyArray);
        glDeleteBuffers(1, &skyBuffer);
        glDeleteBuffers(1, &skyIndexBuffer);
        glDeleteVertexArrays(1, &screenSkyArray);
        glDeleteBuffers(1, &screenSkyBuffer);
        glDeleteBuffers(1, &instanceBuffer);
    }
}

SceneRenderer* SceneRenderer::Current() { return GraphicsDevice::Available() ? Shared().current : nullptr; }

// Gathers what culling and drawing need from the camera, so that the later steps work from the
// View alone. The frustum is taken from the final projection, so a shortened draw distance also
// culls objects beyond it.
SceneRenderer::View SceneRenderer::MakeView(const Camera& camera, float aspect)
{
    View view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.ProjectionFor(aspect);
    float reach = QualitySettings::drawDistance();
    // The projection is rebuilt only when the level's reach is shorter than the camera's own far
    // plane: 500 m replaces a far plane of 1000 m, but not one of 300 m. Orthographic cameras keep
    // theirs.
    if (reach > 0.0f && camera.followsDrawDistance && !camera.orthographic && reach < camera.farClipPlane) {
        // A perspective projection needs a near plane above 0 and a far plane beyond it; the
        // limits here and below keep the matrix finite.
        float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
        view.projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f)), aspect,
            nearPlane, std::max(reach, nearPlane + 1e-3f));
    }
    view.viewProjection = view.projection * view.view;
    view.position = camera.transform().position();
    view.cullingMask = camera.cullingMask;
    view.frustum = Frustum(view.viewProjection);
    view.replacement = camera.replacementShader();
    view.replacementTag = camera.replacementTag();
    return view;
}

// Fills both lists with what the view can see: first the mesh renderers, one item per submesh,
// then the visible index ranges of the static batches. Items hold raw pointers and are meant for
// the drawing that follows at once.
void SceneRenderer::Collect(const View& view, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent)
{
    opaque.clear();
    transparent.clear();
    auto add = [&](const Mesh* mesh, uint32_t first, uint32_t count, const Material* material, const glm::mat4& model,
                   const BoundingBox& bounds, bool receiveShadows) {
        const Shader* shader = ShaderFor(*material, view);
        if (!shader || count == 0) return;
        DrawItem item { mesh, first, count, material, shader, model, glm::distance(bounds.center(), view.position),
            receiveShadows };
        // A queue of 2500 or more puts even an opaque shader in the second list, where it is drawn
        // after the sky, far to near and without depth writes.
        bool blended = shader->Transparent() || material->renderQueue() >= 2500;
        (blended ? transparent : opaque).push_back(item);
    };
    for (MeshRenderer* renderer : MeshRenderer::Active()) {
        const Mesh* mesh = renderer->mesh().get();
        if (!mesh || mesh->indices.empty() || !InMask(view.cullingMask, renderer->gameObject().Layer())) continue;
        const glm::mat4& model = renderer->transform().localToWorld();
        BoundingBox bounds = mesh->bounds().Transformed(model);
        if (!view.frustum.Intersects(bounds)) continue;
        const auto& slots = renderer->sharedMaterials();
        // Slots and submeshes are paired by index and any surplus is ignored: three materials on a
        // mesh of two submeshes draw two items.
        size_t drawn = std::min(slots.size(), mesh->SubmeshCount());
        for (size_t slot = 0; slot < drawn; ++slot) {
            const Material* material = slots[slot].get();
            // A slot covered by a batch is drawn by the batch loop below; drawing it here too
            // would double it.
            if (!material || renderer->CoveredByBatch(slot)) continue;
            Mesh::Submesh submesh = mesh->GetSubmesh(slot);
            add(mesh, submesh.firstIndex, submesh.indexCount, material, model, bounds, renderer->receiveShadows);
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (StaticBatch* batch : StaticBatch::Active()) {
        const glm::mat4& model = batch->transform().localToWorld();
        for (const StaticBatch::Group& group : batch->Groups()) {
            if (!InMask(view.cullingMask, group.layer)) continue;
            BoundingBox bounds = group.mesh->bounds().Transformed(model);
            if (!view.frustum.Intersects(bounds)) continue;
            // The group's box has passed as a whole; this narrows it to the index ranges in view.
            // `ranges` is one vector reused for all groups.
            batch->VisibleRanges(group, view.frustum, ranges);
            for (auto [first, count] : ranges)
                add(group.mesh.get(), first, count, group.material.get(), model, bounds, true);
        }
    }
    // The queue decides first. Shader, material and mesh then bring equal items together, which
    // saves state changes and lets DrawItems merge neighbours into one instanced draw. The pointer
    // order has no meaning beyond grouping, and distance only breaks ties, near to far, so that
    // hidden pixels fail the depth test early.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Blending depends on order, so within a queue the farthest goes first. The distance is
    // measured to the centre of the bounds, and all ranges of one batch group share the same
    // value.
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        return a.distance > b.distance;
    });
}

// Like Collect, but culled against the light's frustum, so objects outside the camera's view can
// still throw shadows into it. Transparent materials cast none.
void SceneRenderer::CollectCasters(const Frustum& lightFrustum, uint32_t mask, std::vector<DrawItem>& out)
{
    out.clear();
    const Shader* caster = &Shader::ShadowCaster();
    for (MeshRenderer* renderer : MeshRenderer::Active()) {
        const Mesh* mesh = renderer->mesh().get();
        if (!renderer->castShadows || !mesh || mesh->indices.empty() || !InMask(mask, renderer->gameObject().Layer()))
            continue;
        const glm::mat4& model = renderer->transform().localToWorld();
        if (!lightFrustum.Intersects(mesh->bounds().Transformed(model))) continue;
        const auto& slots = renderer->sharedMaterials();
        size_t drawn = std::min(slots.size(), mesh->SubmeshCount());
        for (size_t slot = 0; slot < drawn; ++slot) {
            const Material* material = slots[slot].get();
            if (!material || renderer->CoveredByBatch(slot) || material->shader()->Transparent()) continue;
            Mesh::Submesh submesh = mesh->GetSubmesh(slot);
            // All casters share one shader and their order does not affect the depth result, so
            // distance and shadow receiving are left at neutral values.
            out.push_back({ mesh, submesh.firstIndex, submesh.indexCount, material, caster, model, 0.0f, false });
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (StaticBatch* batch : StaticBatch::Active()) {
        const glm::mat4& model = batch->transform().localToWorld();
        for (const StaticBatch::Group& group : batch->Groups()) {
            if (!group.castShadows || !InMask(mask, group.layer) || group.material->shader()->Transparent()) continue;
            if (!lightFrustum.Intersects(group.mesh->bounds().Transformed(model))) continue;
            batch->VisibleRanges(group, lightFrustum, ranges);
            for (auto [first, count] : ranges)
                out.push_back({ group.mesh.get(), first, count, group.material.get(), caster, model, 0.0f, false });
        }
    }
    // Only the mesh matters for grouping here, since the material is not used in the shadow pass.
    std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
}

// Returns the world positions of the corners of the view between two distances, the four near ones
// first. At 10 m a 60 degree view is 10 * tan(30) = 5.77 high to each side of the centre, and with
// an aspect of 2 it is 11.5 wide to each side.
std::array<glm::vec3, 8> SceneRenderer::ViewCorners(
    const Camera& camera, float aspect, float nearDistance, float farDistance)
{
    glm::mat4 toWorld = glm::inverse(camera.worldToCameraMatrix());
    std::array<glm::vec3, 8> corners;
    size_t index = 0;
    for (float distance : { nearDistance, farDistance }) {
        // An orthographic view has the same height at both distances.
        float halfHeight = camera.orthographic ? camera.orthographicSize
                                               : distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        float halfWidth = halfHeight * aspect;
        for (float y : { -1.0f, 1.0f })
            for (float x : { -1.0f, 1.0f })
                corners[index++] = glm::vec3(toWorld * glm::vec4(x * halfWidth, y * halfHeight, distance, 1.0f));
    }
    return corners;
}

// Makes the fallback textures, the two sky meshes and the instance buffer on the first call. The
// white texture is the mark that this has been done.
void SceneRenderer::EnsureDefaults()
{
    if (whiteTexture) return;
    const uint8_t white[4] = { 255, 255, 255, 255 };
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The largest depth value, so a shadow comparison against this texture finds nothing in the
    // way and the surface stays lit.
    const uint32_t far = 0xFFFFFFFFu;
    glGenTextures(1, &emptyDepth);
    glBindTexture(GL_TEXTURE_2D, emptyDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A shadow sampler needs a depth texture with comparison on. The default comparison, less or
    // equal, is the one wanted.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenTextures(1, &emptyCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, emptyCube);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
            GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // One triangle that covers the screen, for the sky at the better levels.
    const float corners[] = { -1, -1, 0, 3, -1, 0, -1, 3, 0 };
    // The corners reach out to 3, so the slanted edge passes through (1, 1) and the whole square
    // from -1 to 1 lies inside the triangle.
    glGenVertexArrays(1, &screenSkyArray);
    glGenBuffers(1, &screenSkyBuffer);
    glBindVertexArray(screenSkyArray);
    glBindBuffer(GL_ARRAY_BUFFER, screenSkyBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The sky's dome at the cheap levels: unit directions round the camera, in rings of
    // elevation that crowd towards the horizon, where the sky changes fastest.
    // Few corners: the software rasteriser shades and sets them up on the main thread.
    const float rings[] = { -90, -20, -5, 0, 1.5f, 4, 8, 13, 19, 27, 37, 50, 66, 90 };
    // 14 rings of 49 points make 686 vertices, well within 16-bit indices. The 13 bands of 48
    // cells at 6 indices each give 3744 indices.
    constexpr int kRingCount = static_cast<int>(sizeof(rings) / sizeof(rings[0]));
    constexpr int kAround = 48;
    std::vector<glm::vec3> directions;
    for (float ring : rings) {
        float elevation = glm::radians(ring);
        // The loop runs to kAround inclusive, so each ring repeats its first point at the end and
        // the last cell closes without wrapping its index.
        for (int i = 0; i <= kAround; ++i) {
            float azimuth = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(kAround);
            directions.emplace_back(
                std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth));
        }
    }
    std::vector<uint16_t> indices;
    for (int r = 0; r + 1 < kRingCount; ++r)
        for (int i = 0; i < kAround; ++i) {
            // Vertices are stored ring by ring, 49 to a ring: step 2 of ring 1 is vertex 51.
            auto at = [](int ring, int step) { return static_cast<uint16_t>(ring * (kAround + 1) + step); };
            // Seen from inside, both ways round: the sky is drawn without culling.
            indices.insert(
                indices.end(), { at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i), at(r + 1, i + 1), at(r, i + 1) });
        }
    skyIndexCount = static_cast<int>(indices.size());
    glGenVertexArrays(1, &skyArray);
    glGenBuffers(1, &skyBuffer);
    glGenBuffers(1, &skyIndexBuffer);
    glBindVertexArray(skyArray);
    glBindBuffer(GL_ARRAY_BUFFER, skyBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(directions.size() * sizeof(glm::vec3)), directions.data(),
        GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
        GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array, so the array is unbound before other
    // code can bind an index buffer and change it.
    glBindVertexArray(0);
    glGenBuffers(1, &instanceBuffer);
}

// Puts the model matrices in the buffer in list order, so item i starts at i * 64 bytes. The draw
// loops rely on this to find a run's matrices from the index of its first item.
void SceneRenderer::UploadInstances(const std::vector<DrawItem>& items)
{
    instanceMatrices.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        instanceMatrices[i] = items[i].model;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A fresh store each time: the driver may still be reading the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceMatrices.size() * sizeof(glm::mat4)),
        instanceMatrices.data(), GL_STREAM_DRAW);
}

// Makes the off-window picture for this size and sample count, or keeps the present one when
// nothing has changed and the context is still the same. It leaves a new framebuffer bound, so
// callers must bind their own afterwards.
void SceneRenderer::EnsureSceneTarget(int width, int height, int samples)
{
    if (scene->framebuffer && GraphicsDevice::Owns(scene->generation) && scene->width == width
        && scene->height == height && scene->samples == samples)
        return;
    // After a change of context the old names mean nothing, so they are forgotten, not deleted.
    if (!GraphicsDevice::Owns(scene->generation)) *scene = Target {};
    scene->Release();
    scene->width = width;
    scene->height = height;
    scene->samples = samples;
    scene->generation = GraphicsDevice::Generation();
    // Builds one framebuffer with colour and depth renderbuffers and tells whether GL accepts it.
    // A count of 0 gives ordinary single-sampled storage.
    auto make = [&](unsigned& framebuffer, unsigned& color, unsigned& depth, int count) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (!make(scene->framebuffer, scene->color, scene->depth, 0))
        Log::Error("render: the {} x {} scene picture is not a complete framebuffer", width, height);
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // The driver's limit wins: 4 samples asked for with a limit of 2 gives 2. At 1 or below
        // the plain framebuffer is used alone.
        int count = std::min(samples, static_cast<int>(most));
        if (count > 1 && !make(scene->msaaFramebuffer, scene->msaaColor, scene->msaaDepth, count)) {
            Log::Warn("render: {}x multisampling is not available; drawing without it", count);
            glDeleteFramebuffers(1, &scene->msaaFramebuffer);
            glDeleteRenderbuffers(1, &scene->msaaColor);
            glDeleteRenderbuffers(1, &scene->msaaDepth);
            // Zeroing the names sends DrawFramebuffer back to the plain framebuffer and makes
            // RenderFrame skip the resolve.
            scene->msaaFramebuffer = scene->msaaColor = scene->msaaDepth = 0;
        }
    }
}

// Works out the sun, its shadow fit and the nearest local lights for one view. `out` is reset
// first, so nothing carries over from the view before, and without a sun its colour stays black.
void SceneRenderer::PrepareLights(const Camera& camera, const View& view, float aspect, bool withShadows, Frame& out)
{
    out = Frame {};
    out.vertexLit = QualitySettings::lighting() == QualitySettings::Lighting::PerVertex;
    QualitySettings::Shadows allowed = QualitySettings::shadows();
    Light* sun = Light::Sun();
    if (sun && sun->intensity > 0.0f) {
        // The light shines along its forward axis; shading wants the direction back towards it.
        out.sunDirection = -sun->transform().forward();
        out.sunColor = glm::vec3(sun->color) * sun->intensity;
        // Shadows past the far plane would never be seen: a reach of 150 m with a far plane of 100
        // m becomes 100 m.
        float distance = std::min(QualitySettings::shadowDistance(), camera.farClipPlane);
        // The caller, the quality level and the light must all allow shadows, and the distance
        // must lie beyond the near plane or there would be no volume to fit.
        if (withShadows && allowed != QualitySettings::Shadows::None && sun->shadows != Light::Shadows::None
            && sun->shadowStrength > 0.0f && distance > camera.nearClipPlane) {
            int resolution = QualitySettings::shadowResolution();
            auto corners = ViewCorners(camera, aspect, camera.nearClipPlane, distance);
            // The map is fitted to the part of the view from the near plane to the shadow
            // distance, so a shorter distance spreads the same texels over less ground and
            // sharpens the shadows.
            out.shadowFit = ShadowMap::FitToCorners(sun->transform().forward(), corners, resolution);
            out.shadows = true;
            // Soft shadows need both the light to ask for them and the level to allow all kinds;
            // otherwise they are hard.
            out.softShadows = sun->shadows == Light::Shadows::Soft && allowed == QualitySettings::Shadows::All;
            out.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
            // The depth bias is divided by the depth range because stored depth is relative to it:
            // 0.05 over a range of 100 becomes 0.0005. The normal bias grows with the texel size,
            // so coarser maps get a larger offset.
            out.shadowBias
                = { sun->shadowBias / out.shadowFit.depthRange, sun->shadowNormalBias * out.shadowFit.texelSize };
            out.shadowDistance = distance;
        }
    }
    struct Candidate {
        Light* light;
        float distance;
    };
    std::vector<Candidate> candidates;
    for (Light* light : Light::Active()) {
        if (light->type == Light::Type::Directional || light->intensity <= 0.0f || light->range <= 0.0f) continue;
        glm::vec3 position = light->transform().position();
        // The light is tested as a cube around its range: a range of 10 m gives a cube of 20 m a
        // side. This may keep a light that just misses the view but never drops one that reaches
        // it.
        BoundingBox reach = BoundingBox::FromCenterSize(position, glm::vec3(light->range * 2.0f));
        if (!view.frustum.Intersects(reach)) continue;
        candidates.push_back({ light, glm::distance(position, view.position) });
    }
    std::sort(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // The lights nearest the camera win. With six in view, a level that allows two keeps two, and
    // kMaxSpots caps the rest so the arrays cannot overflow.
    int count = std::min({ static_cast<int>(candidates.size()), QualitySettings::pixelLightCount(), kMaxSpots });
    for (int i = 0; i < count; ++i) {
        Light& light = *candidates[static_cast<size_t>(i)].light;
        size_t slot = static_cast<size_t>(i);
        out.spotPosition[slot] = glm::vec4(light.transform().position(), light.range);
        // A cosine is never below -1, so with these limits every direction counts as inside the
        // cone, which is how a point light passes through the same data as a spot light.
        float outer = -2.0f, inner = -1.9f;
        if (light.type == Light::Type::Spot) {
            // A spot angle of 60 degrees gives a half angle of 30: the outer cosine is 0.866, and
            // the inner one, at 24 degrees, 0.914. The light can fade between the two.
            float half = glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f);
            outer = std::cos(half);
            inner = std::cos(half * 0.8f);
        }
        out.spotDirection[slot] = glm::vec4(light.transform().forward(), outer);
        out.spotColor[slot] = glm::vec4(glm::vec3(light.color) * light.intensity, inner);
    }
    out.spotCount = count;
}

// Draws the depth of the casters as seen from the sun. It leaves its own framebuffer and viewport
// set, so it has to run before DrawView, which sets both again.
void SceneRenderer::DrawShadowMap(const Frame& lights, uint32_t casterMask)
{
    shadowMap->Prepare(QualitySettings::shadowResolution());
    CollectCasters(Frustum(lights.shadowFit.viewProjection), casterMask, casters);
    stats.shadowCasters += static_cast<int>(casters.size());
    const Shader::Program* program = Shader::ShadowCaster().GetProgram(false);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->Framebuffer());
    glViewport(0, 0, shadowMap->Resolution(), shadowMap->Resolution());
    // glClear obeys the scissor box and the depth mask, so both are opened up before the map is
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The map has been cleared by now, so without a caster program nothing lies in shadow.
    if (!program) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces cast: thin ground pieces and open meshes shadow too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that surfaces
    // do not shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(program->id);
    Set(program->locations.data(), Shader::kViewProj, lights.shadowFit.viewProjection);
    UploadInstances(casters);
    for (size_t first = 0; first < casters.size();) {
        const DrawItem& item = casters[first];
        size_t last = first + 1;
        // Neighbours with the same mesh and index range become one instanced draw. For casters A,
        // A, A, B the first draw takes three matrices from offset 0 and the second takes one from
        // offset 192.
        while (last < casters.size() && casters[last].mesh == item.mesh && casters[last].firstIndex == item.firstIndex
            && casters[last].indexCount == item.indexCount)
            ++last;
        item.mesh->Bind();
        item.mesh->DrawInstanced(item.firstIndex, item.indexCount, instanceBuffer, first * sizeof(glm::mat4),
            static_cast<int>(last - first));
        ++stats.drawCalls;
        first = last;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sends everything that stays the same for a whole view. DrawItems calls it once per program and
// view, and the program must be in use.
void SceneRenderer::UploadFrame(const int* locations, const View& view, const Frame& lights)
{
    Set(locations, Shader::kViewProj, view.viewProjection);
    Set(locations, Shader::kCameraPos, view.position);
    Set(locations, Shader::kSunDirection, lights.sunDirection);
    Set(locations, Shader::kSunColor, lights.sunColor);
    Set(locations, Shader::kAmbient, glm::vec3(RenderSettings::ambientLight()));
    const auto& reflection = RenderSettings::customReflection();
    // The second value tells the shader whether there is a cube map at all.
    Set(locations, Shader::kReflection, glm::vec2(RenderSettings::reflectionIntensity(), reflection ? 1.0f : 0.0f));
    Set(locations, Shader::kFogColor, RenderSettings::fogColor());
    Set(locations, Shader::kFog, FogNow());
    Set(locations, Shader::kShadowMatrix, lights.shadowFit.textureMatrix);
    // In order: strength (0 turns shadows off), the size of one map texel, the soft flag and the
    // shadow distance, kept at 1 or more. DrawItems overwrites this uniform for items that do not
    // receive shadows.
    Set(locations, Shader::kShadow,
        glm::vec4(lights.shadows ? lights.shadowStrength : 0.0f,
            1.0f / static_cast<float>(std::max(1, shadowMap->Resolution())), lights.softShadows ? 1.0f : 0.0f,
            std::max(lights.shadowDistance, 1.0f)));
    Set(locations, Shader::kShadowBias, lights.shadowBias);
    if (locations[Shader::kSpotCount] >= 0) glUniform1i(locations[Shader::kSpotCount], lights.spotCount);
    if (locations[Shader::kSpotPosition] >= 0) {
        // The whole arrays are sent each time; entries past the light count are zero from the
        // reset in PrepareLights.
        glUniform4fv(locations[Shader::kSpotPosition], kMaxSpots, glm::value_ptr(lights.spotPosition[0]));
        glUniform4fv(locations[Shader::kSpotDirection], kMaxSpots, glm::value_ptr(lights.spotDirection[0]));
        glUniform4fv(locations[Shader::kSpotColor], kMaxSpots, glm::value_ptr(lights.spotColor[0]));
    }
}

// Draws the sky material behind what is already there: as a dome of vertices at the levels that
// light per vertex, otherwise as one screen-filling triangle. It uses its own program and leaves
// depth writes and culling switched on again.
void SceneRenderer::DrawSky(const View& view, const Frame& lights)
{
    const auto& material = RenderSettings::skybox();
    if (!material) return;
    // The cheap levels draw the sky with less per pixel, as they light per vertex; only a sky
    // with the moon or stars out takes the program that draws them.
    bool night = material->GetFloat("_StarBrightness") > 0.0f || material->GetColor("_MoonColor").a > 0.0f;
    const Shader::Program* program = material->shader()->GetProgram(night, lights.vertexLit);
    if (!program) return;
    glUseProgram(program->id);
    const int* locations = program->locations.data();
    glm::mat4 rotationOnly = view.view;
    // Clearing the translation keeps the sky centred on the camera, so it turns with the view but
    // never comes nearer.
    rotationOnly[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glm::mat4 projection = view.projection;
    // This element is 1 in an orthographic matrix and 0 in a perspective one.
    if (projection[3][3] == 1.0f) {
        // An orthographic camera sees the sky as a perspective one of its shape would.
        float aspect = projection[0][0] != 0.0f ? projection[1][1] / projection[0][0] : 1.0f;
        projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    }
    Set(locations, Shader::kViewProj, projection * rotationOnly);
    Set(locations, Shader::kInverseViewProj, glm::inverse(view.projection * rotationOnly));
    const Material::Packed& values = material->packed();
    Set(locations, Shader::kSkyTint, values.skyTint);
    Set(locations, Shader::kGroundColor, values.groundColor);
    Set(locations, Shader::kExposure, values.exposure);
    Set(locations, Shader::kSunSize, values.sunSize);
    // What the Sky component adds (all zero, and so left out, on a plain sky material).
    Set(locations, Shader::kSkyHorizon, material->GetColor("_SkyHorizon"));
    Set(locations, Shader::kSkySunDir, material->GetVector("_SunDir"));
    Set(locations, Shader::kSunTint, material->GetColor("_SunTint"));
    Set(locations, Shader::kMoonColor, material->GetColor("_MoonColor"));
    Set(locations, Shader::kDuskColor, material->GetColor("_DuskColor"));
    Set(locations, Shader::kCloudColor, material->GetColor("_CloudColor"));
    Set(locations, Shader::kCloudParams, material->GetVector("_CloudParams"));
    Set(locations, Shader::kStarBrightness, material->GetFloat("_StarBrightness"));
    if (!lights.vertexLit) { // the cheap levels' clouds need no texture
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        unsigned clouds = values.mainTex ? values.mainTex->GlTexture() : 0;
        glBindTexture(GL_TEXTURE_2D, clouds ? clouds : whiteTexture);
    }
    Set(locations, Shader::kSunDirection, lights.sunDirection);
    Set(locations, Shader::kSunColor, lights.sunColor);
    Set(locations, Shader::kFogColor, RenderSettings::fogColor());
    Set(locations, Shader::kFog, FogNow());
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal is needed because the sky sits at the far plane, at the same depth the buffer
    // was cleared to.
    glDepthFunc(GL_LEQUAL);
    // The sky writes no depth; the mask goes back on below because later clears obey it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (lights.vertexLit) {
        glBindVertexArray(skyArray);
        glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glBindVertexArray(screenSkyArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Draws a sorted list with as few state changes as it can. The locals remember what is bound, so
// program, material, shadow and mesh state are sent only when they differ from the previous run.
// They start empty on each call because other code may have changed the GL state in between.
void SceneRenderer::DrawItems(const std::vector<DrawItem>& items, const View& view, const Frame& lights)
{
    std::unordered_map<unsigned, uint64_t>& programViews = Shared().programViews;
    unsigned program = 0;
    const int* locations = nullptr;
    const Material* material = nullptr;
    uint64_t materialVersion = 0;
    const Mesh* mesh = nullptr;
    int receiving = -1;
    // A texture that is missing, or has no GL object, is replaced by the fallback. White leaves a
    // colour it is multiplied with unchanged.
    auto bindTexture = [](int unit, const Texture* texture, unsigned fallback) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        unsigned id = texture ? texture->GlTexture() : 0;
        glBindTexture(GL_TEXTURE_2D, id ? id : fallback);
    };
    // The whole list is uploaded before the loop, so the offset of a run depends only on its place
    // in the list, even when earlier runs are skipped.
    UploadInstances(items);
    for (size_t first = 0; first < items.size();) {
        const DrawItem& item = items[first];
        size_t last = first + 1;
        // A run may only hold items that need exactly the same state, since a single draw call
        // covers it and only the matrices differ.
        while (last < items.size() && items[last].mesh == item.mesh && items[last].material == item.material
            && items[last].shader == item.shader && items[last].firstIndex == item.firstIndex
            && items[last].indexCount == item.indexCount && items[last].receiveShadows == item.receiveShadows)
            ++last;
        size_t instanceOffset = first * sizeof(glm::mat4);
        int instances = static_cast<int>(last - first);
        // Moved on before the program check, so that the `continue` below cannot repeat the same
        // run for ever.
        first = last;
        const Material::Packed& values = item.material->packed();
        const Shader::Program* chosen = item.shader->GetProgram(values.specularHighlightsOff, lights.vertexLit);
        if (!chosen) continue;
        if (chosen->id != program) {
            program = chosen->id;
            locations = chosen->locations.data();
            glUseProgram(program);
            // Uniforms stay with their program, so the view's values need sending only the first
            // time the program is used under this token. The opaque and transparent passes of one
            // view share a token, and the second does not send them again.
            uint64_t& seen = programViews[program];
            if (seen != viewToken) {
                seen = viewToken;
                UploadFrame(locations, view, lights);
            }
            // Material and shadow values belong to the program too, so after a switch both have to
            // be sent afresh. Resetting `receiving` also undoes a strength of 0 that an earlier
            // pass may have left in this program.
            material = nullptr;
            receiving = -1;
        }
        // The version catches a material that was changed while its pointer stayed the same.
        if (item.material != material || item.material->Version() != materialVersion) {
            material = item.material;
            materialVersion = material->Version();
            Set(locations, Shader::kColor, values.color);
            Set(locations, Shader::kSpecColor, values.specColor);
            Set(locations, Shader::kEmisColor, values.emisColor);
            Set(locations, Shader::kEmissionColor, values.emissionColor);
            Set(locations, Shader::kMainTexST, values.mainST);
            Set(locations, Shader::kDetailST, values.detailST);
            Set(locations, Shader::kGlossiness, values.glossiness);
            Set(locations, Shader::kGlossMapScale, values.glossMapScale);
            Set(locations, Shader::kMetallic, values.metallic);
            Set(locations, Shader::kOcclusionStrength, values.occlusionStrength);
            Set(locations, Shader::kSpecularHighlights, values.specularHighlights);
            Set(locations, Shader::kMapFlags,
                glm::vec2(values.detail ? 1.0f : 0.0f, values.occlusionMap ? 1.0f : 0.0f));
            bindTexture(kUnitMain, values.mainTex, whiteTexture);
            bindTexture(kUnitDetail, values.detail, whiteTexture);
            bindTexture(kUnitOcclusion, values.occlusionMap, whiteTexture);
        }
        // An item receives shadows only if it wants them and this view has a shadow map; otherwise
        // the strength is sent as 0 with the other values unchanged.
        int receives = item.receiveShadows && lights.shadows ? 1 : 0;
        if (receives != receiving && locations[Shader::kShadow] >= 0) {
            receiving = receives;
            glUniform4f(locations[Shader::kShadow], receives ? lights.shadowStrength : 0.0f,
                1.0f / static_cast<float>(std::max(1, shadowMap->Resolution())), lights.softShadows ? 1.0f : 0.0f,
                std::max(lights.shadowDistance, 1.0f));
        }
        if (item.mesh != mesh) {
            item.mesh->Bind();
            mesh = item.mesh;
        }
        item.mesh->DrawInstanced(item.firstIndex, item.indexCount, instanceBuffer, instanceOffset, instances);
        ++stats.drawCalls;
    }
}

// Clears the target, binds what the whole view shares and draws the collected lists: opaque, sky,
// transparent. Collect must have filled the lists for this same view. On return blending, scissor
// and vertex array are reset, but the framebuffer stays bound.
void SceneRenderer::DrawView(const View& view, const Frame& lights, unsigned framebuffer, const glm::ivec4& viewport,
    Camera::ClearFlags clearFlags, const glm::vec4& background, bool mirrored)
{
    EnsureDefaults();
    // A new token makes each program take this view's uniforms at its first use, even if the same
    // camera is drawn twice.
    viewToken = ++Shared().lastViewToken;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // The viewport does not limit glClear; the scissor box does, and keeps a camera with a partial
    // rect from wiping its neighbours.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A camera set to the sky without a sky material falls back to its background colour. With
    // one, only depth is cleared, because the sky will cover each pixel that the opaque objects
    // leave free.
    bool sky = clearFlags == Camera::ClearFlags::Skybox && RenderSettings::skybox();
    if (clearFlags == Camera::ClearFlags::SolidColor || (clearFlags == Camera::ClearFlags::Skybox && !sky)) {
        glClearColor(background.r, background.g, background.b, background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (clearFlags != Camera::ClearFlags::Nothing) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glActiveTexture(GL_TEXTURE0 + kUnitCube);
    const auto& reflection = RenderSettings::customReflection();
    unsigned cube = reflection ? reflection->GlTexture() : 0;
    // The cube and shadow units always get a texture of the right kind, since a program may sample
    // them even when the scene has no reflection or shadow.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube ? cube : emptyCube);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, lights.shadows && shadowMap->Texture() ? shadowMap->Texture() : emptyDepth);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise as seen from outside; a mirrored view (cube faces) sees them the other way.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    DrawItems(opaque, view, lights);
    // The sky after the opaque objects, at the far plane behind the depth test: only the pixels
    // nothing covers are shaded, once each.
    if (sky) DrawSky(view, lights);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75. With the colour factors it would stay at 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still hidden by opaque ones through the depth test but do not hide
    // each other. The mask is opened again afterwards so that the next depth clear works.
    glDepthMask(GL_FALSE);
    DrawItems(transparent, view, lights);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Back to GL's default winding, for code that draws after this view.
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Draws one camera into its render texture, straight into the window while RenderFrame allows it,
// or into the scene picture. The last case sets `screenDrawn`, which tells RenderFrame that there
// is a picture to copy.
void SceneRenderer::RenderCamera(Camera& camera)
{
    if (!GraphicsDevice::Available()) return;
    EnsureDefaults();
    unsigned framebuffer = 0;
    glm::ivec2 full;
    if (camera.targetTexture) {
        framebuffer = camera.targetTexture->Framebuffer();
        full = { camera.targetTexture->Width(), camera.targetTexture->Height() };
    } else if (drawingToWindow) {
        framebuffer = 0;
        full = { Screen::width(), Screen::height() };
    } else {
        EnsureSceneTarget(Screen::width(), Screen::height(), QualitySettings::antiAliasing());
        framebuffer = scene->DrawFramebuffer();
        full = { scene->width, scene->height };
        screenDrawn = true;
    }
    // The rect is given in fractions of the target: (0.5, 0, 0.5, 1) on 1280 x 720 becomes x 640,
    // y 0, 640 x 720. Width and height are at least 1 pixel, so the aspect below never divides by
    // zero.
    glm::vec4 rect = glm::clamp(camera.rect, glm::vec4(0.0f), glm::vec4(1.0f));
    glm::ivec4 viewport(glm::round(rect.x * static_cast<float>(full.x)),
        glm::round(rect.y * static_cast<float>(full.y)),
        std::max(1.0f, glm::round(rect.z * static_cast<float>(full.x))),
        std::max(1.0f, glm::round(rect.w * static_cast<float>(full.y))));
    float aspect = static_cast<float>(viewport.z) / static_cast<float>(viewport.w);
    View view = MakeView(camera, aspect);
    PrepareLights(camera, view, aspect, true, *frame);
    if (frame->shadows) {
        Light* sun = Light::Sun();
        // Only layers that both the camera and the sun include throw shadows.
        DrawShadowMap(*frame, camera.cullingMask & (sun ? sun->cullingMask.bits : 0xFFFFFFFFu));
    }
    Collect(view, opaque, transparent);
    DrawView(view, *frame, framebuffer, viewport, camera.clearFlags, camera.backgroundColor, false);
    camera.CountRender();
    ++stats.cameras;
}

// Renders the faces whose bits are set in `faceMask`, so 5 (binary 101) draws faces 0 and 2. It
// reuses the members that hold a camera's lights and lists, so it must not run in the middle of
// another view.
void SceneRenderer::RenderCubemap(Camera& camera, Cubemap& cubemap, int faceMask)
{
    if (!GraphicsDevice::Available()) return;
    EnsureDefaults();
    glm::vec3 position = camera.transform().position();
    float nearPlane = std::max(camera.nearClipPlane, 0.01f);
    float farPlane = std::max(camera.farClipPlane, nearPlane + 0.1f);
    // A square view of 90 degrees covers exactly one face, so the six together see every direction
    // without gaps.
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, nearPlane, farPlane);
    for (int face = 0; face < 6; ++face) {
        if (!((faceMask >> face) & 1)) continue;
        View view;
        glm::mat3 basis = Cubemap::FaceBasis(face);
        view.view = glm::mat4(basis);
        // The position is turned into the face's axes and negated, which puts the camera at the
        // origin of the view.
        view.view[3] = glm::vec4(-(basis * position), 1.0f);
        view.projection = projection;
        view.viewProjection = projection * view.view;
        view.position = position;
        view.cullingMask = camera.cullingMask;
        view.frustum = Frustum(view.viewProjection);
        // The reflection is a blurred backdrop: the sun lights it, shadows are left out.
        PrepareLights(camera, view, 1.0f, false, *frame);
        Collect(view, opaque, transparent);
        DrawView(view, *frame, cubemap.FaceFramebuffer(face), { 0, 0, cubemap.Size(), cubemap.Size() },
            camera.clearFlags, camera.backgroundColor, true);
    }
    cubemap.FinishRender();
    cubemap.CountRender();
}

// Draws all active cameras, brings the picture to the window and lets the overlays draw last. The
// window's back buffer is left ready for the caller to swap.
void SceneRenderer::RenderFrame(int windowWidth, int windowHeight)
{
    if (!GraphicsDevice::Available()) return;
    std::vector<Camera*> cameras = Camera::Active();
    // Cameras with a render texture go first, so their pictures are ready when a later camera
    // shows them. The rest follow by depth, the higher drawn over the lower, and equal depths keep
    // their order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = static_cast<bool>(a->targetTexture), tb = static_cast<bool>(b->targetTexture);
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    // At full size without multisampling the cameras draw straight into the window: no copy of
    // the picture, and a software rasteriser need not finish one frame before the next is sent.
    drawingToWindow = !screenDrawn && QualitySettings::antiAliasing() <= 1 && Screen::width() == windowWidth
        && Screen::height() == windowHeight;
    if (drawingToWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The window is cleared as a whole because the camera rects need not cover it.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras)
        RenderCamera(*camera);
    bool drewToWindow = drawingToWindow;
    // Switched off at once, so that a camera rendered on its own later goes to the scene picture
    // and not into the window.
    drawingToWindow = false;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    // On the direct path the window already holds the picture, and clearing it would erase the
    // frame.
    if (!drewToWindow) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (screenDrawn && scene->framebuffer) {
        if (scene->msaaFramebuffer) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene->msaaFramebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene->framebuffer);
            // Resolving and scaling are two steps, because a blit from a multisampled framebuffer
            // to a plain one needs both areas to be the same size.
            glBlitFramebuffer(
                0, 0, scene->width, scene->height, 0, 0, scene->width, scene->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        bool same = scene->width == windowWidth && scene->height == windowHeight;
        // Linear filtering smooths a picture drawn at another resolution; at equal size nearest
        // copies it pixel for pixel.
        glBlitFramebuffer(0, 0, scene->width, scene->height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
            same ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Gives the overlays a plain starting state, whatever the last view left. They draw at the
    // window's full size, after the scaling, and so stay sharp at a lower render resolution.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    RenderOverlay::DrawAll(windowWidth, windowHeight);
    screenDrawn = false;
    // The finished counts are published and counting starts again, so cameras rendered between two
    // frames count towards the next one.
    lastFrame = stats;
    stats = Stats {};
}

} // namespace engine

/*
 * Manages a cube texture with one framebuffer per face, and reads and writes references to it as
 * JSON. GL objects are made lazily: the accessors call Ensure(), which builds them for the current
 * context generation, and Release() forgets them on resize or destruction. To render, draw into
 * the face framebuffers and then call FinishRender() to refresh the smaller mip levels. References
 * resolve through a registry held by the context, so documents can share a cube by id or name.
 */
#include "platform/render/Cubemap.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/render/AssetRegistry.h"
#include "platform/render/GraphicsDevice.h"

namespace engine {

namespace {
// Longest side of a face in pixels: six faces with their mipmaps stay under 128 MB.
constexpr int kMaxSize = 2048;

AssetRegistry<Cubemap>& Registry()
{
    return Context::Current().Get<AssetRegistry<Cubemap>>();
}
} // namespace

// Clamps the size and takes a fresh id, but does not register the cube; ReadRef() does that for
// the unnamed cubes it makes.
Cubemap::Cubemap(int size)
    : size(std::clamp(size, 1, kMaxSize))
    , id(Registry().NewId())
{
}

Cubemap::~Cubemap() { Release(); }

void Cubemap::Resize(int newSize)
{
    newSize = std::clamp(newSize, 1, kMaxSize);
    // Compared after clamping, so asking a 2048 cube for 5000 keeps its storage and picture.
    if (newSize == size) return;
    // The faces are lost here; storage of the new size is made at the next use.
    Release();
    size = newSize;
}

glm::mat3 Cubemap::FaceBasis(int face)
{
    // From GL's face selection (ES 3.0, table 3.21): a direction with major axis +x reads
    // s = -z, t = -y, and so on; screen right and up must follow s and t.
    static const glm::vec3 kBasis[6][3] = {
        { { 0, 0, -1 }, { 0, -1, 0 }, { 1, 0, 0 } },
        { { 0, 0, 1 }, { 0, -1, 0 }, { -1, 0, 0 } },
        { { 1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } },
        { { 1, 0, 0 }, { 0, 0, -1 }, { 0, -1, 0 } },
        { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } },
        { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },
    };
    // An index outside 0..5 takes the nearest face, so 7 reads face 5.
    const auto& basis = kBasis[std::clamp(face, 0, 5)];
    // Rows of the world-to-face rotation.
    return glm::transpose(glm::mat3(basis[0], basis[1], basis[2]));
}

// Const because the GL handles are a mutable cache, which Ensure() can rebuild.
void Cubemap::Release() const
{
    // Handles from an earlier context are dropped without a GL call, since the same numbers may
    // now name other objects.
    if (texture && GraphicsDevice::Owns(gpuGeneration)) {
        glDeleteTextures(1, &texture);
        glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteFramebuffers(6, framebuffers.data());
    }
    // Zeroed in both cases, so that Ensure() sees there is nothing to reuse.
    texture = depthBuffer = 0;
    framebuffers.fill(0);
}

// Makes the texture, depth buffer and framebuffers unless they already exist in this context.
// Without a context it returns before touching GL.
void Cubemap::Ensure() const
{
    if (!GraphicsDevice::Available()) return;
    if (texture && GraphicsDevice::Owns(gpuGeneration)) return;
    // Handles still set here belong to a lost context, so they are overwritten and not deleted.
    texture = depthBuffer = 0;
    gpuGeneration = GraphicsDevice::Generation();
    GLint previous = 0;
    // Storage may be made in the middle of a frame; the caller's framebuffer is put back at the
    // end so its drawing is not redirected.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA8, size, size, 0, GL_RGBA,
            GL_UNSIGNED_BYTE, nullptr);
    // Allocates the smaller levels, without which the mipmapped filter below would leave the
    // texture incomplete. The contents are undefined until the faces are drawn.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // The six faces share this depth buffer, so depth must be cleared before each face or the
    // previous one would hide parts of it.
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glGenFramebuffers(6, framebuffers.data());
    for (int face = 0; face < 6; ++face) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[static_cast<size_t>(face)]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
            static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render: cube map '{}' face {} is not a complete framebuffer", name, face);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

unsigned Cubemap::GlTexture() const
{
    Ensure();
    return texture;
}

unsigned Cubemap::FaceFramebuffer(int face) const
{
    Ensure();
    // Clamped like FaceBasis(), so both pick the same face for an index out of range.
    return framebuffers[static_cast<size_t>(std::clamp(face, 0, 5))];
}

void Cubemap::FinishRender() const
{
    // Does not call Ensure(): with no texture made, no face has been drawn.
    if (!texture) return;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // The framebuffers write level 0, so the other levels would keep the old picture. Call this
    // after the last face.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

void Cubemap::WriteRef(const Cubemap* cubemap, nlohmann::json& out)
{
    if (!cubemap) {
        out = nullptr;
        return;
    }
    // The id lets ReadRef() find this same live cube again, while size and name are enough to
    // describe a new one.
    out = { { "id", cubemap->id }, { "size", cubemap->size } };
    if (!cubemap->name.empty()) out["name"] = cubemap->name;
}

// Accepts null, a name, or an object, which is tried by id, then by name, then as a new unnamed
// cube. On failure it returns false with `cubemap` unchanged.
bool Cubemap::ReadRef(const nlohmann::json& in, std::shared_ptr<Cubemap>& cubemap, std::vector<std::string>& problems)
{
    if (in.is_null()) {
        cubemap.reset();
        return true;
    }
    auto named = [](const std::string& name) {
        return Registry().FindOrMakeNamed(name, [] { return std::make_shared<Cubemap>(); });
    };
    if (in.is_string()) {
        if (in.get_ref<const std::string&>().empty()) {
            problems.push_back("expected a cube map name, got an empty text");
            return false;
        }
        // A bare name carries no size, so a cube found this way is not resized.
        cubemap = named(in.get<std::string>());
        return true;
    }
    if (!in.is_object()) {
        problems.push_back(
            fmt::format("expected a cube map name, a description or null, got {}", JsonUtil::Describe(in)));
        return false;
    }
    // A live match wins outright, and the size and name beside it are not read. An unknown id
    // falls through to the description.
    if (auto id = in.find("id"); id != in.end() && id->is_number_unsigned())
        if (auto live = Registry().FindId(id->get<uint64_t>())) {
            cubemap = live;
            return true;
        }
    int size = 128;
    if (!JsonUtil::ReadOptionalInt(in, "size", 1, kMaxSize, size, problems)) return false;
    std::string name;
    if (!JsonUtil::ReadOptionalText(in, "name", name, problems)) return false;
    if (!name.empty()) {
        cubemap = named(name);
        // The cube is shared, so a new size here clears the picture for its other holders too.
        cubemap->Resize(size);
        return true;
    }
    cubemap = std::make_shared<Cubemap>(size);
    // Registered under its own new id, not the one in the document, so a reference written later
    // finds it.
    Registry().Add(cubemap->id, cubemap);
    return true;
}

} // namespace engine

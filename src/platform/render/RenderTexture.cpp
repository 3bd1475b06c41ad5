/*
 * Implements a texture that cameras can draw into, with its GL objects made on demand and its
 * references read from and written to JSON. GlTexture() and Framebuffer() go through Ensure(),
 * which builds the objects when there are none for the present GL context; Resize() only drops
 * them and notes the new size. The registry of the current Context hands out the ids and finds
 * textures by id or name, so that several references can share one object.
 */
#include "platform/render/RenderTexture.h"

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
// Longest side in pixels: a larger one would take more than 256 MB of video memory.
constexpr int kMaxSize = 8192;

AssetRegistry<RenderTexture>& Registry()
{
    return Context::Current().Get<AssetRegistry<RenderTexture>>();
}
} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width(std::clamp(width, 1, kMaxSize))
    , height(std::clamp(height, 1, kMaxSize))
    , depthBits(depthBits)
    , id(Registry().NewId())
{
}

RenderTexture::~RenderTexture() { Release(); }

// Sizes are clamped before they are compared, so asking for 0 on a side that is already 1 changes
// nothing. The object and its id stay the same, so holders of the texture see the new size, but a
// GL name fetched earlier is no longer valid.
void RenderTexture::Resize(int newWidth, int newHeight)
{
    newWidth = std::clamp(newWidth, 1, kMaxSize);
    newHeight = std::clamp(newHeight, 1, kMaxSize);
    if (newWidth == width && newHeight == height) return;
    Release();
    width = newWidth;
    height = newHeight;
}

// Deletes the GL objects only when they belong to the present context. Names from an earlier
// context are merely forgotten, since the same numbers may now stand for other objects.
void RenderTexture::Release() const
{
    if (framebuffer && GraphicsDevice::Owns(gpuGeneration)) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colorTexture);
        if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    }
    framebuffer = colorTexture = depthBuffer = 0;
}

// Const because it only fills the mutable GL names, which lets a reader of the texture trigger the
// build. Without a context it returns early.
void RenderTexture::Ensure() const
{
    if (!GraphicsDevice::Available()) return;
    if (framebuffer && GraphicsDevice::Owns(gpuGeneration)) return;
    framebuffer = colorTexture = depthBuffer = 0;
    gpuGeneration = GraphicsDevice::Generation();
    GLint previous = 0;
    // Ensure can be called in the middle of drawing, so the caller's framebuffer is noted here and
    // bound again at the end. The 2D texture binding of the active unit is not put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    // Null data reserves the storage without filling it; the contents are undefined until a camera
    // clears or draws.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    // With 0 depth bits no buffer is made and its name stays 0, which Release checks.
    if (depthBits > 0) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render: render texture '{}' ({} x {}) is not a complete framebuffer", name, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

unsigned RenderTexture::GlTexture() const
{
    Ensure();
    return colorTexture;
}

unsigned RenderTexture::Framebuffer() const
{
    Ensure();
    return framebuffer;
}

// A null texture becomes JSON null. The id lets ReadRef find the same live object again, while the
// size and name are enough to make one where that id is not known.
void RenderTexture::WriteRef(const RenderTexture* texture, nlohmann::json& out)
{
    if (!texture) {
        out = nullptr;
        return;
    }
    out = { { "id", texture->id }, { "width", texture->width }, { "height", texture->height } };
    if (!texture->name.empty()) out["name"] = texture->name;
}

// Accepts null, a name or a description object. On failure it adds a line to `problems`, returns
// false and leaves `texture` as it was.
bool RenderTexture::ReadRef(
    const nlohmann::json& in, std::shared_ptr<RenderTexture>& texture, std::vector<std::string>& problems)
{
    if (in.is_null()) {
        texture.reset();
        return true;
    }
    // A name may be used before the document describes it: the first use makes the texture,
    // the description then sizes it.
    auto named = [](const std::string& name) {
        return Registry().FindOrMakeNamed(name, [] { return std::make_shared<RenderTexture>(256, 256); });
    };
    if (in.is_string()) {
        if (in.get_ref<const std::string&>().empty()) {
            problems.push_back("expected a render texture name, got an empty text");
            return false;
        }
        texture = named(in.get<std::string>());
        return true;
    }
    if (!in.is_object()) {
        problems.push_back(
            fmt::format("expected a render texture name, a description or null, got {}", JsonUtil::Describe(in)));
        return false;
    }
    // A live id wins and the rest of the description is not read; an unknown id falls through to
    // the size and name below.
    if (auto id = in.find("id"); id != in.end() && id->is_number_unsigned())
        if (auto live = Registry().FindId(id->get<uint64_t>())) {
            texture = live;
            return true;
        }
    int sizes[2] = { 256, 256 };
    const char* keys[2] = { "width", "height" };
    for (int i = 0; i < 2; ++i)
        if (auto value = in.find(keys[i]); value != in.end()) {
            // A size outside 1..8192 is reported here, whereas the constructor and Resize would
            // clamp it.
            auto read = JsonUtil::ReadInt(*value, 1, kMaxSize);
            if (!read) {
                problems.push_back(fmt::format("{}: {}", keys[i], read.error()));
                return false;
            }
            sizes[i] = static_cast<int>(*read);
        }
    int depth = 24;
    if (!JsonUtil::ReadOptionalInt(in, "depth", 0, 32, depth, problems)) return false;
    std::string name;
    if (!JsonUtil::ReadOptionalText(in, "name", name, problems)) return false;
    if (!name.empty()) {
        texture = named(name);
        // Resizing the shared object, not replacing it, keeps earlier references by this name
        // pointing at the same texture.
        texture->Resize(sizes[0], sizes[1]);
        return true;
    }
    texture = std::make_shared<RenderTexture>(sizes[0], sizes[1], depth);
    // Registered under its id so that a reference written by WriteRef finds it again.
    Registry().Add(texture->id, texture);
    return true;
}

} // namespace engine

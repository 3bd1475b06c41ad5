#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/render/AssetRef.h"

namespace engine {

/// A colour texture with a depth buffer that cameras render into (mirror, mini-map, map view,
/// garage preview) and the user interface shows. Scene documents describe one as
///     { "name": "MirrorView", "width": 512, "height": 256 }
/// and name it elsewhere ("MirrorView") to share it. GL objects are made on first use; without
/// a context GlTexture() is 0 and the size is still known.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    std::string name;

    int Width() const { return width; }
    int Height() const { return height; }
    /// Changes the size; the GL storage is remade on next use.
    void Resize(int newWidth, int newHeight);
    uint64_t Id() const { return id; }

    /// GL: the colour texture (0 without a context).
    unsigned GlTexture() const;
    /// GL: the framebuffer to draw into (0 without a context).
    unsigned Framebuffer() const;

    static void WriteRef(const RenderTexture* texture, nlohmann::json& out);
    static bool ReadRef(
        const nlohmann::json& in, std::shared_ptr<RenderTexture>& texture, std::vector<std::string>& problems);

private:
    void Ensure() const;
    void Release() const;

    int width;
    int height;
    int depthBits;
    uint64_t id;
    mutable unsigned colorTexture = 0;
    mutable unsigned depthBuffer = 0;
    mutable unsigned framebuffer = 0;
    mutable uint32_t gpuGeneration = 0;
};

using RenderTextureRef = AssetRef<RenderTexture>;

} // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/AssetRef.h"

namespace engine {

/// A cube of six square colour faces: the scene's reflection source, rendered from a point by
/// Camera::RenderToCubemap. Scene documents describe one as { "name": "Reflection", "size": 128 }
/// and name it to share it. GL storage is made on first use.
class Cubemap {
public:
    explicit Cubemap(int size = 128);
    ~Cubemap();
    Cubemap(const Cubemap&) = delete;
    Cubemap& operator=(const Cubemap&) = delete;

    std::string name;
    int Size() const { return size; }
    void Resize(int newSize);
    uint64_t Id() const { return id; }
    /// How often it has been rendered into (reflection updates are rare and counted).
    int RenderCount() const { return renders; }
    void CountRender() { ++renders; }

    /// The view basis of face `face` (GL order +x, -x, +y, -y, +z, -z) as rows right, up,
    /// forward: what a camera must see so that the face reads back as GL samples it.
    static glm::mat3 FaceBasis(int face);

    /// GL: the cube texture (0 without a context).
    unsigned GlTexture() const;
    /// GL: a framebuffer with `face` attached as colour and a shared depth buffer.
    unsigned FaceFramebuffer(int face) const;
    /// GL: rebuilds the mip chain after the faces were drawn (rough surfaces read the blurred levels).
    void FinishRender() const;

    static void WriteRef(const Cubemap* cubemap, nlohmann::json& out);
    static bool ReadRef(
        const nlohmann::json& in, std::shared_ptr<Cubemap>& cubemap, std::vector<std::string>& problems);

private:
    void Ensure() const;
    void Release() const;

    int size;
    uint64_t id;
    int renders = 0;
    mutable unsigned texture = 0;
    mutable unsigned depthBuffer = 0;
    mutable std::array<unsigned, 6> framebuffers {};
    mutable uint32_t gpuGeneration = 0;
};

using CubemapRef = AssetRef<Cubemap>;

} // namespace engine

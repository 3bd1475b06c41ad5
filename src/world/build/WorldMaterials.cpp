#include "world/build/WorldMaterials.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/context/Context.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace game {

namespace {

std::shared_ptr<engine::Material> Make(const char* name, const char* shader, const glm::vec4& color)
{
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(shader));
    material->name = name;
    material->SetColor(color);
    engine::Material::Register(material);
    return material;
}

/// 8-bit hash noise, so the asphalt is not one flat grey.
uint8_t Grain(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>((h ^ (h >> 16)) & 0xff);
}

/// The carriageway seen from above: U across from the left edge of the left shoulder to the
/// right edge of the right one (two lanes of 3.5 m and shoulders of 2.5 m), V along one dash
/// period. A dashed yellow centre line, white solid edge lines, shoulders a shade lighter.
std::shared_ptr<engine::Texture> RoadTexture()
{
    constexpr int kWidth = 256, kHeight = 64;
    constexpr float kHalf = 6.0f, kLane = 3.5f;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
        float along = (static_cast<float>(y) + 0.5f) / kHeight * WorldMaterials::kDashPeriod;
        for (int x = 0; x < kWidth; ++x) {
            float across = ((static_cast<float>(x) + 0.5f) / kWidth * 2.0f - 1.0f) * kHalf;
            float a = std::abs(across);
            int grain = Grain(x, y) / 12;
            glm::ivec3 c(70 + grain, 72 + grain, 76 + grain);
            if (a > kLane + 0.2f) c += glm::ivec3(14, 13, 10);
            bool edge = a > kLane + 0.05f && a < kLane + 0.2f;
            bool centre = a < 0.07f && along < 3.0f; // dashed: passing allowed
            if (edge) c = glm::ivec3(225, 225, 220);
            if (centre) c = glm::ivec3(220, 175, 40);
            uint8_t* p = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
        }
    }
    auto texture = std::make_shared<engine::Texture>(kWidth, kHeight, std::move(pixels));
    texture->name = "World/RoadMarkings";
    return texture;
}

WorldMaterials MakeAll()
{
    WorldMaterials m;
    m.terrain = Make("World/Terrain", "Legacy Shaders/Diffuse", glm::vec4(1.0f));
    m.road = Make("World/Road", "Standard", glm::vec4(1.0f));
    m.road->SetMainTexture(RoadTexture());
    m.road->SetFloat("_Glossiness", 0.35f);
    m.road->SetFloat("_GlossMapScale", 0.7f);
    m.road->SetFloat("_OcclusionStrength", 0.5f);
    m.pad = Make("World/Junction", "Standard", glm::vec4(0.3f, 0.3f, 0.32f, 1.0f));
    m.pad->SetFloat("_Glossiness", 0.35f);
    m.pad->SetFloat("_GlossMapScale", 0.7f);
    m.pad->SetFloat("_OcclusionStrength", 0.5f);
    m.foliage = Make("World/Foliage", "Legacy Shaders/Diffuse", glm::vec4(1.0f));
    m.grass = Make("World/Grass", "Legacy Shaders/Diffuse", glm::vec4(1.0f));
    m.props = Make("World/Props", "Legacy Shaders/Diffuse", glm::vec4(1.0f));
    m.lamps = Make("World/Lamps", "Legacy Shaders/Diffuse", glm::vec4(1.0f, 0.95f, 0.8f, 1.0f));
    m.lamps->SetColor("_EmissionColor", glm::vec4(1.6f, 1.4f, 1.0f, 1.0f));
    return m;
}

} // namespace

const WorldMaterials& WorldMaterials::Get()
{
    // One set per engine context: the materials hold that context's shaders and are registered
    // in it. Kept for the process, a second run drew with the first run's freed shaders.
    struct Made {
        std::optional<WorldMaterials> materials;
    };
    Made& made = engine::Context::Current().Get<Made>();
    if (!made.materials) made.materials = MakeAll();
    return *made.materials;
}

} // namespace game

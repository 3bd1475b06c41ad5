#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A named way of drawing: lighting model, blending and queue. The four lit shaders the game
/// switches between fall in cost: "Standard" (metallic, GGX highlights, reflections, soft
/// shadows, spot lights), "Standard (Specular setup)" (the same with a specular colour),
/// "Legacy Shaders/Diffuse" (Lambert, spot lights, soft shadows) and "Mobile/Diffuse" (Lambert,
/// sun only, hard shadows). Also "Unlit/Color", "Unlit/Texture", "Unlit/Transparent",
/// "Legacy Shaders/Transparent/Diffuse" and the sky "Skybox/Procedural".
class Shader {
public:
    enum class Model { Standard = 0, StandardSpecular = 1, LegacyDiffuse = 2, MobileDiffuse = 3, Unlit = 4, Sky = 5 };

    /// Uniform slots every program is asked for once, at link time.
    enum Uniform : int {
        kViewProj,
        kColor,
        kSpecColor,
        kEmisColor,
        kEmissionColor,
        kMainTexST,
        kDetailST,
        kGlossiness,
        kGlossMapScale,
        kMetallic,
        kOcclusionStrength,
        kSpecularHighlights,
        kMapFlags,
        kCameraPos,
        kSunDirection,
        kSunColor,
        kAmbient,
        kReflection,
        kFogColor,
        kFog,
        kShadowMatrix,
        kShadow,
        kShadowBias,
        kSpotCount,
        kSpotPosition,
        kSpotDirection,
        kSpotColor,
        kInverseViewProj,
        kSkyTint,
        kGroundColor,
        kExposure,
        kSunSize,
        kSkyHorizon,
        kSkySunDir,
        kSunTint,
        kMoonColor,
        kDuskColor,
        kCloudColor,
        kCloudParams,
        kStarBrightness,
        kMainTex,
        kDetailAlbedoMap,
        kOcclusionMap,
        kReflectionCube,
        kShadowMap,
        kUniformCount
    };

    struct Program {
        unsigned id = 0;
        std::array<int, kUniformCount> locations {};
    };

    /// The shader called `name`, or null.
    static const Shader* Find(std::string_view name);
    static const std::vector<const Shader*>& All();
    /// The depth-only program of the sun's shadow map.
    static const Shader& ShadowCaster();

    const std::string& Name() const { return name; }
    Model model() const { return lightingModel; }
    /// Relative per-pixel cost, for choosing among shaders (higher is dearer).
    int Cost() const { return cost; }
    bool Transparent() const { return transparent; }
    /// Draw order: 1000 background, 2000 opaque geometry, 3000 transparent.
    int RenderQueue() const { return queue; }
    /// The value of a shader tag ("RenderType": "Opaque", "Transparent", "Background").
    std::string_view Tag(std::string_view key) const;

    /// GL: the program for the keyword variant, compiled on first use; null without a
    /// context or when compilation failed (logged once). `vertexLit`: the variant that lights
    /// per vertex (the cheap quality levels); for the sky, its cheaper drawing at those levels,
    /// and `specularHighlightsOff` picks its night program (moon and stars); the shadow caster
    /// has none.
    const Program* GetProgram(bool specularHighlightsOff, bool vertexLit = false) const;

    Shader(std::string name, Model model, int cost, bool transparent, int queue);

private:
    std::string name;
    Model lightingModel;
    int cost;
    bool transparent;
    int queue;
    static constexpr size_t kVariants = 4; ///< highlights off × lit per vertex
    mutable std::array<Program, kVariants> programs {};
    mutable std::array<uint32_t, kVariants> generations {};
    mutable std::array<bool, kVariants> failed {};
};

} // namespace engine

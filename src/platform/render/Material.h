#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/AssetRef.h"
#include "platform/render/Texture.h"

namespace engine {

class Shader;

/// A shader with named properties and keywords. Renderers share materials: a change to a
/// shared material shows on every object that uses it; MeshRenderer::material() makes a
/// renderer its own copy first.
///
/// Properties the lit shaders read (defaults in brackets): colours `_Color` [white],
/// `_SpecColor` [0.2 grey], `_EmisColor` [black: albedo × this is added, the cab light],
/// `_EmissionColor` [black, added]; floats `_Glossiness` [0.5], `_GlossMapScale` [1: smoothness
/// is _Glossiness × _GlossMapScale], `_Metallic` [0], `_OcclusionStrength` [1: how much the
/// occlusion map, or without one the main texture's brightness, darkens ambient light and
/// reflections], `_SpecularHighlights` [1: 0 turns highlights off]; textures `_MainTex`,
/// `_DetailAlbedoMap` (multiplies the albedo by twice its colour: grey leaves it as it is),
/// `_OcclusionMap`; vectors `_MainTex_ST`, `_DetailAlbedoMap_ST` [tiling xy, offset zw].
/// Keyword `_SPECULARHIGHLIGHTS_OFF` drops the highlight term. The sky reads `_SkyTint`,
/// `_GroundColor`, `_Exposure`, `_SunSize`.
///
/// In scene documents: a name ("Roads/Asphalt") shares the material of that name, or
///     { "name": "Paint", "shader": "Standard", "colors": { "_Color": [1, 0, 0, 1] },
///       "floats": { "_Glossiness": 0.8 }, "textures": { "_MainTex": <texture recipe> },
///       "keywords": ["_SPECULARHIGHLIGHTS_OFF"], "renderQueue": 2000 }
class Material {
public:
    /// Null uses "Standard".
    explicit Material(const Shader* shader = nullptr);
    /// A copy with its own id, named after the original with " (Instance)".
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;

    const Shader* shader() const { return shaderUsed; }
    /// A null shader (a name that Shader::Find did not know) leaves the shader as it is.
    void SetShader(const Shader* newShader);

    void SetColor(std::string_view property, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view property) const;
    void SetVector(std::string_view property, const glm::vec4& value) { SetColor(property, value); }
    glm::vec4 GetVector(std::string_view property) const { return GetColor(property); }
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    /// Null clears the slot.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    glm::vec4 color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    /// The shader's queue unless set (-1).
    int renderQueue() const;
    void SetRenderQueue(int queue) { queueOverride = queue; }

    uint64_t Id() const { return id; }
    /// Rises with every change (the renderer re-sends properties when it moves).
    uint64_t Version() const { return version; }

    /// What the shaders read, gathered once per change.
    struct Packed {
        glm::vec4 color, specColor, emisColor, emissionColor, mainST, detailST, skyTint, groundColor;
        float glossiness, glossMapScale, metallic, occlusionStrength, specularHighlights, exposure, sunSize;
        const Texture* mainTex;
        const Texture* detail;
        const Texture* occlusionMap;
        bool specularHighlightsOff;
    };
    const Packed& packed() const;

    /// A material registered under `name` by a document or by code; null when there is none.
    static std::shared_ptr<Material> Find(const std::string& name);
    /// Registers `material` under its name for documents to share.
    static void Register(const std::shared_ptr<Material>& material);

    static void WriteRef(const Material* material, nlohmann::json& out);
    static bool ReadRef(
        const nlohmann::json& in, std::shared_ptr<Material>& material, std::vector<std::string>& problems);
    /// Applies a description's shader, properties and keywords; false (one log line each) when
    /// a part of it is malformed; the well-formed parts are applied.
    bool Apply(const nlohmann::json& description);
    /// The same, with a text for each malformed part in `problems` instead of log lines.
    bool Apply(const nlohmann::json& description, std::vector<std::string>& problems);

private:
    void Changed() { ++version; }

    const Shader* shaderUsed;
    std::map<std::string, glm::vec4, std::less<>> vectors;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::set<std::string, std::less<>> keywords;
    int queueOverride = -1;
    uint64_t id;
    uint64_t version = 1;
    mutable uint64_t packedVersion = 0;
    mutable Packed packedValues {};
};

using MaterialRef = AssetRef<Material>;

} // namespace engine

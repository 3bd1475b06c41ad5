/*
 * Builds a fixed set of shaders once per Context and compiles their GL programs when they are
 * first asked for. GetProgram joins a header of defines to the bodies from ShaderSources, has
 * GraphicsDevice compile them and looks up the uniform slots. Each keyword variant keeps its
 * program, the context generation it belongs to and whether compiling failed, so success and
 * failure are both remembered until the generation changes.
 */
#include "platform/render/Shader.h"

#include <epoxy/gl.h>

#include <memory>

#include "platform/context/Context.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/ShaderSources.h"

namespace engine {

namespace {
// Indexed by Shader::Uniform, so a name and its enumerator must be added, removed or moved
// together; slot 1 is kColor and "_Color".
const char* const kUniformNames[Shader::kUniformCount] = {
    "u_ViewProj",
    "_Color",
    "_SpecColor",
    "_EmisColor",
    "_EmissionColor",
    "_MainTex_ST",
    "_DetailAlbedoMap_ST",
    "_Glossiness",
    "_GlossMapScale",
    "_Metallic",
    "_OcclusionStrength",
    "_SpecularHighlights",
    "u_MapFlags",
    "u_CameraPos",
    "u_SunDirection",
    "u_SunColor",
    "u_Ambient",
    "u_Reflection",
    "u_FogColor",
    "u_Fog",
    "u_ShadowMatrix",
    "u_Shadow",
    "u_ShadowBias",
    "u_SpotCount",
    "u_SpotPosition",
    "u_SpotDirection",
    "u_SpotColor",
    "u_InverseViewProj",
    "_SkyTint",
    "_GroundColor",
    "_Exposure",
    "_SunSize",
    "_SkyHorizon",
    "_SunDir",
    "_SunTint",
    "_MoonColor",
    "_DuskColor",
    "_CloudColor",
    "_CloudParams",
    "_StarBrightness",
    "_MainTex",
    "_DetailAlbedoMap",
    "_OcclusionMap",
    "u_ReflectionCube",
    "u_ShadowMap",
};

struct Library {
    std::vector<std::unique_ptr<Shader>> owned;
    std::vector<const Shader*> all;
    // Kept out of `all`, so Find and All do not offer it.
    std::unique_ptr<Shader> shadowCaster;
    Library()
    {
        using M = Shader::Model;
        auto add = [&](const char* name, M model, int cost, bool transparent, int queue) {
            // Each shader sits in its own allocation, so the raw pointers in `all` stay good when
            // `owned` grows.
            owned.push_back(std::make_unique<Shader>(name, model, cost, transparent, queue));
            all.push_back(owned.back().get());
        };
        add("Standard", M::Standard, 100, false, 2000);
        add("Standard (Specular setup)", M::StandardSpecular, 95, false, 2000);
        add("Legacy Shaders/Diffuse", M::LegacyDiffuse, 40, false, 2000);
        add("Mobile/Diffuse", M::MobileDiffuse, 20, false, 2000);
        add("Unlit/Color", M::Unlit, 5, false, 2000);
        add("Unlit/Texture", M::Unlit, 6, false, 2000);
        add("Unlit/Transparent", M::Unlit, 8, true, 3000);
        add("Legacy Shaders/Transparent/Diffuse", M::LegacyDiffuse, 45, true, 3000);
        add("Skybox/Procedural", M::Sky, 10, false, 1000);
        shadowCaster = std::make_unique<Shader>("Hidden/ShadowCaster", M::Unlit, 1, false, 2000);
    }
};

Library& Shaders() { return Context::Current().Get<Library>(); }
} // namespace

Shader::Shader(std::string name, Model model, int cost, bool transparent, int queue)
    : name(std::move(name))
    , lightingModel(model)
    , cost(cost)
    , transparent(transparent)
    , queue(queue)
{
}

const Shader* Shader::Find(std::string_view name)
{
    for (const Shader* shader : Shaders().all)
        if (shader->name == name) return shader;
    return nullptr;
}

const std::vector<const Shader*>& Shader::All() { return Shaders().all; }
const Shader& Shader::ShadowCaster() { return *Shaders().shadowCaster; }

std::string_view Shader::Tag(std::string_view key) const
{
    if (key != "RenderType") return {};
    // Tested first, since the sky is not marked transparent and would read as opaque.
    if (lightingModel == Model::Sky) return "Background";
    return transparent ? "Transparent" : "Opaque";
}

const Shader::Program* Shader::GetProgram(bool specularHighlightsOff, bool vertexLit) const
{
    if (!GraphicsDevice::Available()) return nullptr;
    // The caster's text has no VERTEX_LIT branch; clearing the flag keeps the same program from
    // being compiled twice.
    if (this == &ShadowCaster()) vertexLit = false;
    // Highlights off adds 1 and vertex lighting 2, so both together pick slot 3, the last of four.
    size_t variant = (specularHighlightsOff ? 1 : 0) + (vertexLit ? 2 : 0);
    Program& program = programs[variant];
    if (generations[variant] != GraphicsDevice::Generation()) {
        // Made under a context that is gone (or never made): start afresh.
        program = {};
        // A failure under the old context must not block a try under the new one.
        failed[variant] = false;
        generations[variant] = GraphicsDevice::Generation();
    }
    if (program.id) return &program;
    // Stops a broken shader from being compiled again on each call.
    if (failed[variant]) return nullptr;
    std::string header
        = ShaderSources::Header(static_cast<int>(lightingModel), transparent, specularHighlightsOff, vertexLit);
    unsigned id = 0;
    if (this == &ShadowCaster())
        id = GraphicsDevice::CompileProgram(
            name, header + ShaderSources::ShadowVertex(), header + ShaderSources::ShadowFragment());
    else if (lightingModel == Model::Sky)
        id = GraphicsDevice::CompileProgram(
            name, header + ShaderSources::SkyCommon() + ShaderSources::SkyVertex(),
            header + ShaderSources::SkyCommon() + ShaderSources::SkyFragment());
    else
        id = GraphicsDevice::CompileProgram(
            name, header + ShaderSources::LitVertex(), header + ShaderSources::LitFragment());
    if (!id) {
        failed[variant] = true;
        return nullptr;
    }
    program.id = id;
    // A uniform the variant does not use gets -1, which glUniform calls ignore.
    for (int i = 0; i < kUniformCount; ++i)
        program.locations[static_cast<size_t>(i)] = glGetUniformLocation(id, kUniformNames[i]);
    // Texture units are fixed per sampler.
    glUseProgram(id);
    // The order gives the unit: _MainTex is 0 and u_ShadowMap 4. Samplers of different types must
    // not share a unit when drawing, and left unset they would all read unit 0. The new program
    // stays in use after this call.
    const int units[] = { kMainTex, kDetailAlbedoMap, kOcclusionMap, kReflectionCube, kShadowMap };
    for (int unit = 0; unit < 5; ++unit)
        if (int location = program.locations[static_cast<size_t>(units[unit])]; location >= 0)
            glUniform1i(location, unit);
    return &program;
}

} // namespace engine

/*
 * Hands out one shared material per kind, building it the first time it is asked for. Get turns
 * the kind into a name and asks the engine for a material of that name; only on a miss does it
 * call Make and register the result. The sharing state therefore sits in the engine's material
 * list and not here. Make and Get each hold their own copy of the names, and the two must stay
 * identical.
 */
#include "world/city/CityMaterials.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace game {

namespace {

std::shared_ptr<engine::Material> Make(CityMaterials::Kind kind)
{
    using Kind = CityMaterials::Kind;
    // Every kind starts as a matt Standard material with highlights off; the cases below change
    // only what differs, so a new default here reaches each kind that does not override it.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    material->SetFloat("_Glossiness", 0.12f);
    material->SetFloat("_SpecularHighlights", 0.0f);
    material->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
    switch (kind) {
    case Kind::Painted:
        material->name = "City/Painted";
        material->SetShader(engine::Shader::Find("Legacy Shaders/Diffuse"));
        break;
    case Kind::Asphalt:
        material->name = "City/Asphalt";
        material->SetMainTexture(engine::Texture::FromRecipe(
            { { "kind", "noise" }, { "size", { 64, 64 } }, { "seed", 7 }, { "colorA", { 0.2, 0.2, 0.21, 1 } },
                { "colorB", { 0.3, 0.3, 0.31, 1 } }, { "name", "City/AsphaltNoise" } }));
        material->SetFloat("_Glossiness", 0.25f);
        break;
    case Kind::Concrete:
        material->name = "City/Concrete";
        material->SetMainTexture(engine::Texture::FromRecipe(
            { { "kind", "noise" }, { "size", { 64, 64 } }, { "seed", 11 }, { "colorA", { 0.6, 0.6, 0.58, 1 } },
                { "colorB", { 0.7, 0.69, 0.66, 1 } }, { "name", "City/ConcreteNoise" } }));
        break;
    case Kind::Paint:
        material->name = "City/Paint";
        material->SetShader(engine::Shader::Find("Legacy Shaders/Diffuse"));
        break;
    case Kind::Glass:
        material->name = "City/Glass";
        material->SetFloat("_Glossiness", 0.85f);
        material->SetFloat("_SpecularHighlights", 1.0f);
        // Undoes the keyword set before the switch; the float and the keyword are switched
        // together in both places.
        material->DisableKeyword("_SPECULARHIGHLIGHTS_OFF");
        break;
    case Kind::LitWindows:
        material->name = "City/LitWindows";
        material->SetFloat("_Glossiness", 0.7f);
        break;
    case Kind::LampGlow:
        material->name = "City/LampGlow";
        material->SetShader(engine::Shader::Find("Legacy Shaders/Diffuse"));
        break;
    }
    return material;
}

} // namespace

std::shared_ptr<engine::Material> CityMaterials::Get(Kind kind)
{
    // The enum value is the index, so the order must follow Kind: Glass is 4 and gives
    // "City/Glass".
    static const char* const kNames[kKindCount] = { "City/Painted", "City/Asphalt", "City/Concrete", "City/Paint",
        "City/Glass", "City/LitWindows", "City/LampGlow" };
    const std::string name = kNames[static_cast<int>(kind)];
    if (auto found = engine::Material::Find(name)) return found;
    auto made = Make(kind);
    engine::Material::Register(made);
    return made;
}

} // namespace game

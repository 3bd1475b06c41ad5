/*
 * Keeps a material's shader, named properties and keywords, packs them for the renderer and
 * converts them to and from JSON scene documents. Property and keyword changes raise a version
 * number, and packed() gathers its struct again only when that number has moved. Unset properties
 * are answered from default tables and never stored, so documents list only what was set.
 * Materials are shared by id and name through a registry in the current context: ReadRef looks
 * there first, registers a new material when it finds none, and lets Apply fill it. Malformed
 * parts of a description are reported as texts while the rest still takes effect.
 */
#include "platform/render/Material.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/render/AssetRegistry.h"
#include "platform/render/Shader.h"

namespace engine {

namespace {
AssetRegistry<Material>& Registry()
{
    // Fetched on each call because the registry belongs to whichever context is current; a kept
    // reference would still point at the previous context's registry.
    return Context::Current().Get<AssetRegistry<Material>>();
}

// Answers for a colour or vector that was never set. The result is not stored, so HasProperty
// stays false for it and WriteRef leaves it out.
glm::vec4 DefaultVector(std::string_view property)
{
    if (property == "_Color") return glm::vec4(1.0f);
    if (property == "_SpecColor") return glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
    if (property == "_EmisColor" || property == "_EmissionColor") return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Tiling 1 and offset 0 leave texture coordinates as they are: u = 0.25 gives 0.25 * 1 + 0 =
    // 0.25. The zero fallback below would squeeze the whole surface onto one point of the texture.
    if (property == "_MainTex_ST" || property == "_DetailAlbedoMap_ST") return glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    if (property == "_SkyTint") return glm::vec4(0.45f, 0.62f, 0.85f, 1.0f);
    if (property == "_GroundColor") return glm::vec4(0.37f, 0.35f, 0.34f, 1.0f);
    return glm::vec4(0.0f);
}

float DefaultFloat(std::string_view property)
{
    if (property == "_Glossiness") return 0.5f;
    // These act as factors or switches, so they start at 1; falling through to 0 would cancel the
    // smoothness or turn the highlights off. `_Metallic` does rely on the 0 at the end.
    if (property == "_GlossMapScale" || property == "_OcclusionStrength" || property == "_SpecularHighlights"
        || property == "_Exposure")
        return 1.0f;
    if (property == "_SunSize") return 0.04f;
    return 0.0f;
}

bool ReadVector(const nlohmann::json& value, glm::vec4& out)
{
    // Three numbers are enough because the fourth component starts at 1: [1, 0, 0] reads as (1, 0,
    // 0, 1). On failure `out` may be partly overwritten, so callers must use it only after true.
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    out = glm::vec4(1.0f);
    for (size_t i = 0; i < value.size(); ++i) {
        auto number = JsonUtil::ReadFloat(value[i]);
        if (!number) return false;
        out[static_cast<int>(i)] = *number;
    }
    return true;
}

/// A name used before the document describes it makes the material; the description fills it.
std::shared_ptr<Material> Named(const std::string& name)
{
    auto found = Registry().FindName(name);
    if (!found) {
        found = std::make_shared<Material>();
        // The name has to be set before Register, which files a material under its name only when
        // that name is not empty.
        found->name = name;
        Material::Register(found);
    }
    return found;
}
} // namespace

// The shader pointer is dereferenced without a check by renderQueue and WriteRef, so null is
// replaced by "Standard" here and refused in SetShader.
Material::Material(const Shader* shader)
    : shaderUsed(shader ? shader : Shader::Find("Standard"))
    , id(Registry().NewId())
{
}

// Textures are copied as shared pointers, so both materials use the same Texture objects while
// their slots can change separately. Version and packed cache are left out on purpose of this
// list: they take their starting values 1 and 0, so the copy gathers its own packed values on
// first use. The copy is not registered here; callers do that with Register.
Material::Material(const Material& other)
    : name(other.name + " (Instance)")
    , shaderUsed(other.shaderUsed)
    , vectors(other.vectors)
    , floats(other.floats)
    , textures(other.textures)
    , keywords(other.keywords)
    , queueOverride(other.queueOverride)
    , id(Registry().NewId())
{
}

void Material::SetShader(const Shader* newShader)
{
    if (!newShader || newShader == shaderUsed) return;
    shaderUsed = newShader;
    Changed();
}

void Material::SetColor(std::string_view property, const glm::vec4& value)
{
    // The maps compare with std::less<>, so a string_view is looked up directly and a std::string
    // is made only when a property is first added. Setting an equal value still raises the
    // version.
    auto it = vectors.find(property);
    if (it == vectors.end())
        vectors.emplace(std::string(property), value);
    else
        it->second = value;
    Changed();
}

glm::vec4 Material::GetColor(std::string_view property) const
{
    auto it = vectors.find(property);
    return it == vectors.end() ? DefaultVector(property) : it->second;
}

void Material::SetFloat(std::string_view property, float value)
{
    auto it = floats.find(property);
    if (it == floats.end())
        floats.emplace(std::string(property), value);
    else
        it->second = value;
    Changed();
}

float Material::GetFloat(std::string_view property) const
{
    auto it = floats.find(property);
    return it == floats.end() ? DefaultFloat(property) : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture)
{
    auto it = textures.find(property);
    if (!texture) {
        // Clearing removes the entry instead of storing null, so HasProperty turns false and
        // WriteRef never meets an empty slot.
        if (it != textures.end()) textures.erase(it);
    } else if (it == textures.end()) {
        textures.emplace(std::string(property), std::move(texture));
    } else {
        it->second = std::move(texture);
    }
    Changed();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const
{
    auto it = textures.find(property);
    return it == textures.end() ? nullptr : it->second;
}

bool Material::HasProperty(std::string_view property) const
{
    return vectors.count(property) || floats.count(property) || textures.count(property);
}

void Material::EnableKeyword(std::string_view keyword)
{
    // Only a keyword that was really added raises the version; enabling it again costs the
    // renderer nothing. DisableKeyword follows the same rule.
    if (keywords.emplace(keyword).second) Changed();
}

void Material::DisableKeyword(std::string_view keyword)
{
    auto it = keywords.find(keyword);
    if (it == keywords.end()) return;
    keywords.erase(it);
    Changed();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords.count(keyword) > 0; }

// An override of 0 counts as set; only negative values fall back to the shader's queue.
int Material::renderQueue() const { return queueOverride >= 0 ? queueOverride : shaderUsed->RenderQueue(); }

// Gathers the values through the normal getters, so defaults are filled in. packedVersion starts
// at 0 and version at 1, which makes the first call always gather. Each setter that touches a
// packed value must call Changed(), or the renderer keeps reading the old struct. The reference
// stays the same between calls, but its contents are rewritten after a change.
const Material::Packed& Material::packed() const
{
    if (packedVersion == version) return packedValues;
    packedVersion = version;
    Packed& p = packedValues;
    p.color = GetColor("_Color");
    p.specColor = GetColor("_SpecColor");
    p.emisColor = GetColor("_EmisColor");
    p.emissionColor = GetColor("_EmissionColor");
    p.mainST = GetColor("_MainTex_ST");
    p.detailST = GetColor("_DetailAlbedoMap_ST");
    p.skyTint = GetColor("_SkyTint");
    p.groundColor = GetColor("_GroundColor");
    p.glossiness = GetFloat("_Glossiness");
    p.glossMapScale = GetFloat("_GlossMapScale");
    p.metallic = GetFloat("_Metallic");
    p.occlusionStrength = GetFloat("_OcclusionStrength");
    p.specularHighlights = GetFloat("_SpecularHighlights");
    p.exposure = GetFloat("_Exposure");
    p.sunSize = GetFloat("_SunSize");
    // Plain pointers are enough here: the textures map holds the owning references, and replacing
    // or clearing a slot raises the version, so the next call fetches the pointers again.
    p.mainTex = GetTexture("_MainTex").get();
    p.detail = GetTexture("_DetailAlbedoMap").get();
    p.occlusionMap = GetTexture("_OcclusionMap").get();
    p.specularHighlightsOff = IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF");
    return p;
}

std::shared_ptr<Material> Material::Find(const std::string& name) { return Registry().FindName(name); }

// Files the material under its id in every case, and under its name only when it has one, so
// unnamed materials can be found by id alone.
void Material::Register(const std::shared_ptr<Material>& material)
{
    if (!material) return;
    Registry().Add(material->id, material);
    if (!material->name.empty()) Registry().Name(material->name, material);
}

bool Material::Apply(const nlohmann::json& in)
{
    std::vector<std::string> problems;
    bool ok = Apply(in, problems);
    for (const std::string& problem : problems)
        Log::Warn("render: material '{}': {}", name.empty() ? std::string("(unnamed)") : name, problem);
    return ok;
}

bool Material::Apply(const nlohmann::json& in, std::vector<std::string>& problems)
{
    // The list may already hold problems from the caller's other parts, so success means that
    // nothing was added since this count. With 2 texts on entry, 2 at the end gives true and 3
    // gives false.
    size_t before = problems.size();
    auto leftOut = [&](std::string where, std::string_view expected, const nlohmann::json& value) {
        problems.push_back(
            fmt::format("{}: expected {}, got {}; left out", where, expected, JsonUtil::Describe(value)));
    };
    if (!in.is_object()) {
        leftOut("description", "an object", in);
        return false;
    }
    // An unknown name and a value that is not text both end as a null shader, which is reported
    // while the current shader stays. The properties below are still applied.
    if (auto shaderName = in.find("shader"); shaderName != in.end()) {
        const Shader* found = shaderName->is_string() ? Shader::Find(shaderName->get<std::string>()) : nullptr;
        if (found)
            SetShader(found);
        else
            problems.push_back(fmt::format("shader {} is unknown; it keeps '{}'",
                shaderName->is_string() ? JsonUtil::Quote(shaderName->get<std::string>())
                                        : JsonUtil::Describe(*shaderName),
                shaderUsed->Name()));
    }
    // Each group is an object of property names to values.
    auto group = [&](const char* key) -> const nlohmann::json* {
        // A missing group is normal and stays silent; a group of the wrong type is reported once.
        // Both return null, so the loops below are skipped.
        auto found = in.find(key);
        if (found == in.end()) return nullptr;
        if (found->is_object()) return &*found;
        leftOut(key, "an object of property names to values", *found);
        return nullptr;
    };
    if (const nlohmann::json* colors = group("colors"))
        for (auto& [property, value] : colors->items()) {
            glm::vec4 color;
            if (ReadVector(value, color))
                SetColor(property, color);
            else
                leftOut("colors." + JsonUtil::Printable(property), "[r, g, b] or [r, g, b, a] numbers", value);
        }
    if (const nlohmann::json* values = group("floats"))
        for (auto& [property, value] : values->items()) {
            if (auto number = JsonUtil::ReadFloat(value))
                SetFloat(property, *number);
            else
                problems.push_back(
                    fmt::format("floats.{}: {}; left out", JsonUtil::Printable(property), number.error()));
        }
    if (const nlohmann::json* maps = group("textures"))
        for (auto& [property, value] : maps->items()) {
            std::shared_ptr<Texture> texture;
            std::vector<std::string> reasons;
            // A reference that reads successfully as null goes through SetTexture too, where it
            // clears the slot. On failure the slot keeps its earlier texture.
            if (Texture::ReadRef(value, texture, reasons)) {
                SetTexture(property, texture);
                continue;
            }
            for (const std::string& reason : reasons)
                problems.push_back(fmt::format("textures.{}: {}; left out", JsonUtil::Printable(property), reason));
        }
    if (auto words = in.find("keywords"); words != in.end()) {
        if (!words->is_array()) {
            leftOut("keywords", "a list of texts", *words);
        } else {
            for (auto& word : *words) {
                if (word.is_string())
                    EnableKeyword(word.get<std::string>());
                else
                    leftOut("keywords", "texts", word);
            }
        }
    }
    if (auto queue = in.find("renderQueue"); queue != in.end()) {
        // -1 leaves the order to the shader.
        if (auto read = JsonUtil::ReadInt(*queue, -1, 5000))
            SetRenderQueue(static_cast<int>(*read));
        else
            problems.push_back(fmt::format("renderQueue: {}; left out", read.error()));
    }
    return problems.size() == before;
}

// Writes the form that ReadRef and Apply read back. Empty groups and an unset queue are omitted,
// so reading the result elsewhere does not pin defaults as set values.
void Material::WriteRef(const Material* material, nlohmann::json& out)
{
    if (!material) {
        out = nullptr;
        return;
    }
    out = nlohmann::json::object();
    out["id"] = material->id;
    if (!material->name.empty()) out["name"] = material->name;
    out["shader"] = material->shaderUsed->Name();
    if (!material->vectors.empty()) {
        nlohmann::json& colors = out["colors"];
        for (const auto& [property, value] : material->vectors)
            colors[property] = { value.r, value.g, value.b, value.a };
    }
    if (!material->floats.empty()) out["floats"] = material->floats;
    if (!material->textures.empty()) {
        nlohmann::json& maps = out["textures"];
        for (const auto& [property, texture] : material->textures)
            Texture::WriteRef(texture.get(), maps[property]);
    }
    if (!material->keywords.empty()) out["keywords"] = material->keywords;
    if (material->queueOverride >= 0) out["renderQueue"] = material->queueOverride;
}

// Tries null, a name, a live id and then a full description, in that order. When it returns false,
// `material` keeps its earlier value.
bool Material::ReadRef(
    const nlohmann::json& in, std::shared_ptr<Material>& material, std::vector<std::string>& problems)
{
    if (in.is_null()) {
        material.reset();
        return true;
    }
    if (in.is_string()) {
        if (in.get_ref<const std::string&>().empty()) {
            problems.push_back("expected a material name, got an empty text");
            return false;
        }
        // A name that is not known yet makes an empty material, which a later description of the
        // same name fills for everyone who already holds it.
        material = Named(in.get<std::string>());
        return true;
    }
    if (!in.is_object()) {
        problems.push_back(
            fmt::format("expected a material name, a description or null, got {}", JsonUtil::Describe(in)));
        return false;
    }
    // A live id wins over the rest of the object: the existing material is returned and the
    // description is not applied to it. An id that is not found is no error; reading goes on, and
    // a material made below gets a fresh id of its own.
    if (auto id = in.find("id"); id != in.end() && id->is_number_unsigned())
        if (auto live = Registry().FindId(id->get<uint64_t>())) {
            material = live;
            return true;
        }
    std::string name;
    // The name decides which material is shared; without it there is no telling.
    if (!JsonUtil::ReadOptionalText(in, "name", name, problems)) return false;
    std::shared_ptr<Material> made;
    if (!name.empty()) {
        // A description of an existing name changes the shared material in place. Properties it
        // does not mention keep their values, and every user of that material sees the change.
        made = Named(name);
    } else {
        made = std::make_shared<Material>();
        Registry().Add(made->id, made);
    }
    (void)made->Apply(in, problems);
    // Apply's result is dropped because its problems are already in the list. A partly malformed
    // description still yields a material, so the caller must look at `problems`, not only at the
    // returned true.
    material = made;
    return true;
}

} // namespace engine

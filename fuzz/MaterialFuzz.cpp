// Material descriptions as scene documents give them, textures recipes included: one
// description, or a list of them sharing materials by name.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/core/JsonUtil.h"
#include "platform/render/Material.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    fuzzing::FuzzContext run;
    auto document = engine::JsonUtil::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!document) return 0;
    std::vector<const nlohmann::json*> descriptions;
    if (document->is_array())
        for (const nlohmann::json& entry : *document)
            descriptions.push_back(&entry);
    else
        descriptions.push_back(&*document);
    // Kept until the end, as the renderers of a scene keep theirs: later entries may share them.
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (const nlohmann::json* description : descriptions) {
        std::shared_ptr<engine::Material> material;
        std::vector<std::string> problems;
        if (engine::Material::ReadRef(*description, material, problems) && material) {
            (void)material->packed();
            materials.push_back(std::move(material));
        }
    }
    return 0;
}

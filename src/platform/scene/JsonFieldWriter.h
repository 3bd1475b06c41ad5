#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Reflector.h"

namespace engine {

/// Writes reflected fields into a JSON object. References are written as the target's path
/// from its scene root (for the debug dump and documents), or as raw ids (for cloning).
class JsonFieldWriter final : public Reflector {
public:
    enum class RefStyle { Path, Id };

    JsonFieldWriter(nlohmann::json& out, RefStyle style, bool meshData = true);
    bool WantsMeshData() const override { return meshData; }

    using Reflector::Field;
    void Field(std::string_view name, bool& value) override { Put(name, value); }
    void Field(std::string_view name, int32_t& value) override { Put(name, value); }
    void Field(std::string_view name, int64_t& value) override { Put(name, value); }
    void Field(std::string_view name, float& value) override { Put(name, value); }
    void Field(std::string_view name, double& value) override { Put(name, value); }
    void Field(std::string_view name, std::string& value) override { Put(name, value); }
    void Field(std::string_view name, glm::vec2& value) override;
    void Field(std::string_view name, glm::vec3& value) override;
    void Field(std::string_view name, glm::vec4& value) override;
    void Field(std::string_view name, glm::quat& value) override;
    void Field(std::string_view name, const RefField& ref) override;
    void Field(std::string_view name, CustomField& custom) override;
    void Field(std::string_view name, ActionBindings& bindings) override;
    bool BeginObject(std::string_view name) override;
    void EndObject() override;
    bool BeginArray(std::string_view name, size_t& size) override;
    void EndArray() override;

    /// The text a reference is dumped as: "/Root/Child", "/Root/Child:Type" for a component,
    /// or null.
    static nlohmann::json RefPath(const RefField& ref);

private:
    void Put(std::string_view name, nlohmann::json value);

    RefStyle style;
    bool meshData;
    std::vector<nlohmann::json*> stack;
};

} // namespace engine

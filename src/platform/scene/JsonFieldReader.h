#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/JsonFieldWriter.h"
#include "platform/scene/Reflector.h"

namespace engine {

struct CloneMap;

/// Reads reflected fields from a JSON object. Fields the document does not name keep their
/// values, so the same reader applies a full description or a few overrides. Values of the
/// wrong type or out of range, and names no field has, are reported with one log line each
/// (the file, the object and component, the field's path, what was expected) and left alone.
class JsonFieldReader final : public Reflector {
public:
    enum class Pass { All, Values, References };

    struct Context {
        Pass pass = Pass::All;
        JsonFieldWriter::RefStyle refs = JsonFieldWriter::RefStyle::Path;
        const CloneMap* map = nullptr; ///< for RefStyle::Id: originals to copies
        GameObject* base = nullptr; ///< relative reference paths start here
        /// Resolves "/A/B" paths; by default base's scene roots.
        std::function<GameObject*(std::string_view)> findAbsolute;
        std::string source; ///< document, for messages ("scenes/Main.json")
        std::string where; ///< object and component, for messages ("Truck: Spinner")
    };

    JsonFieldReader(const nlohmann::json& in, Context context);

    /// Names of the root object's keys that the reader should not call unknown.
    void Ignore(std::vector<std::string> keys) { ignored = std::move(keys); }
    /// Reports root keys that no field read. Call after Reflect.
    void Finish();

    using Reflector::Field;
    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, int32_t& value) override;
    void Field(std::string_view name, int64_t& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, double& value) override;
    void Field(std::string_view name, std::string& value) override;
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

    /// The object a path in a document names, relative to `base` unless it starts with "/".
    GameObject* ResolvePath(std::string_view path) const;

private:
    struct Frame {
        const nlohmann::json* value;
        size_t next = 0; ///< next element, when value is an array
        std::vector<std::string> seen;
        std::string label; ///< its part of a field's path: "wheels", "[2]"
    };

    const nlohmann::json* Take(std::string_view name);
    bool ReadsValues() const { return context.pass != Pass::References; }
    bool ReadsReferences() const { return context.pass != Pass::Values; }
    /// The path of the value Take just gave for `name`: "wheels[2].radius".
    std::string PathOf(std::string_view name) const;
    /// The path of the innermost object or list being read: "wheels[2]".
    std::string StackPath() const;
    void Push(const nlohmann::json& value, std::string_view name);
    void Mismatch(std::string_view name, std::string_view expected) const;
    void Refuse(std::string_view name, const std::string& reason) const;
    void ReportUnknown(const Frame& frame) const;
    void ReadCopiedBindings(const nlohmann::json& in, ActionBindings& bindings) const;
    template <class Vec> void ReadFloats(std::string_view name, Vec& value, int count, const char* expected);

    Context context;
    std::vector<Frame> stack;
    std::vector<std::string> ignored;
};

} // namespace engine

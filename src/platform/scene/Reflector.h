#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/scene/ObjRef.h"

namespace engine {

class GameObject;
class Transform;
class Component;
class ActionBindings;

/// A reference field seen by a reflector: the handle's id slot and what it may point at.
struct RefField {
    enum class Kind { GameObject, Transform, Component };
    ObjectId* id;
    Kind kind;
    /// For component references: the component of the right type on an object, or null.
    Object* (*findOn)(GameObject& object) = nullptr;
    /// Whether `object` is of the field's type.
    bool (*accepts)(Object* object) = nullptr;
};

/// A field type the reflector does not know, written and read as JSON by the type itself
/// (materials, clips and other assets named by text). The type provides
/// `void ToJson(nlohmann::json&) const` and either `bool FromJson(const nlohmann::json&)` or,
/// when it can take part of a value and say what it left out,
/// `bool FromJson(const nlohmann::json&, std::vector<std::string>& problems)`.
class CustomField {
public:
    virtual ~CustomField() = default;
    virtual void ToJson(nlohmann::json& out) const = 0;
    /// False leaves the field as it was. `problems` gets one short text for each part of the
    /// value that was wrong ("cells: expected a whole number from 1 to 4096, got \"x\"");
    /// the reader adds the file and the field's path.
    virtual bool FromJson(const nlohmann::json& in, std::vector<std::string>& problems) = 0;
};

template <class T>
concept Reflectable = requires(T& value, class Reflector& reflector)
{
    value.Reflect(reflector);
};

template <class T>
concept ReadsJson = requires(T& value, const nlohmann::json& in)
{
    {
        value.FromJson(in)
        } -> std::convertible_to<bool>;
};

template <class T>
concept ReadsJsonWithProblems = requires(T& value, const nlohmann::json& in, std::vector<std::string>& problems)
{
    {
        value.FromJson(in, problems)
        } -> std::convertible_to<bool>;
};

template <class T>
concept JsonConvertible = (ReadsJson<T> || ReadsJsonWithProblems<T>)&&requires(const T& value, nlohmann::json& out)
{
    value.ToJson(out);
};

/// Visits the scene-set fields of a component. Each component lists its fields once, in
/// `Reflect(Reflector&)`; that one list serves loading from documents, cloning and the debug dump.
///     void Reflect(Reflector& r) override { r.Field("speed", speed); r.Field("target", target); }
class Reflector {
public:
    virtual ~Reflector() = default;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int32_t& value) = 0;
    virtual void Field(std::string_view name, int64_t& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, double& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, glm::vec2& value) = 0;
    virtual void Field(std::string_view name, glm::vec3& value) = 0;
    virtual void Field(std::string_view name, glm::vec4& value) = 0;
    virtual void Field(std::string_view name, glm::quat& value) = 0;
    virtual void Field(std::string_view name, const RefField& ref) = 0;
    virtual void Field(std::string_view name, CustomField& custom) = 0;
    /// A control event's bindings ("onClick": [{"object", "component", "call", "arg"}], see
    /// ActionBinding). Readers resolve them; a reflector that has no use for them skips them.
    virtual void Field(std::string_view /*name*/, ActionBindings& /*bindings*/) { }

    /// Structured values. Begin returns false when the value is to be skipped (for example a
    /// reader whose document does not name it); End is called only after a true Begin.
    virtual bool BeginObject(std::string_view name) = 0;
    virtual void EndObject() = 0;
    /// `size` is the container's current size; a reader sets it to the document's size.
    virtual bool BeginArray(std::string_view name, size_t& size) = 0;
    virtual void EndArray() = 0;

    template <class T> void Field(std::string_view name, ObjRef<T>& ref) { Field(name, MakeRefField(ref)); }

    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& value)
    {
        auto raw = static_cast<int32_t>(value);
        Field(name, raw);
        value = static_cast<E>(raw);
    }

    template <Reflectable T> void Field(std::string_view name, T& value)
    {
        if (BeginObject(name)) {
            value.Reflect(*this);
            EndObject();
        }
    }

    template <JsonConvertible T>
    requires(!Reflectable<T>) void Field(std::string_view name, T& value)
    {
        struct Adapter final : CustomField {
            T& target;
            explicit Adapter(T& t)
                : target(t)
            {
            }
            void ToJson(nlohmann::json& out) const override { target.ToJson(out); }
            bool FromJson(const nlohmann::json& in, std::vector<std::string>& problems) override
            {
                if constexpr (ReadsJsonWithProblems<T>)
                    return target.FromJson(in, problems);
                else
                    return target.FromJson(in);
            }
        } adapter(value);
        Field(name, static_cast<CustomField&>(adapter));
    }

    /// Bulk geometry (a collider's vertices, say): a field like any other, except that a scene
    /// dump leaves it out unless asked (it would be most of the file).
    template <class T> void MeshData(std::string_view name, std::vector<T>& values)
    {
        if (WantsMeshData()) Field(name, values);
    }
    virtual bool WantsMeshData() const { return true; }

    template <class T> void Field(std::string_view name, std::vector<T>& values)
    {
        size_t size = values.size();
        if (!BeginArray(name, size)) return;
        values.resize(size);
        for (size_t i = 0; i < size; ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool element = values[i];
                Field({}, element);
                values[i] = element;
            } else {
                Field({}, values[i]);
            }
        }
        EndArray();
    }

private:
    template <class T> static RefField MakeRefField(ObjRef<T>& ref);
};

} // namespace engine

#include "platform/scene/ReflectorRefs.h"

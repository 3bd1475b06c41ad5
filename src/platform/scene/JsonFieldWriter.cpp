/*
 * Turns reflected fields into JSON by keeping a stack of pointers into the output document, whose
 * top is the object or array being filled. Put stores a finished value there, while BeginObject
 * and BeginArray add an empty container and push it until the matching End pops it. The pointers
 * stay good because a parent gains no new element while its child is on the stack. The reference
 * style picks between paths for people and raw ids for copying.
 */
#include "platform/scene/JsonFieldWriter.h"

#include "platform/scene/ActionBinding.h"
#include "platform/scene/GameObject.h"

namespace engine {

JsonFieldWriter::JsonFieldWriter(nlohmann::json& out, RefStyle style, bool meshData)
    : style(style)
    , meshData(meshData)
{
    // An object passed in keeps its keys, so fields are added to it; anything else, null included,
    // is replaced by an empty object.
    if (!out.is_object()) out = nlohmann::json::object();
    stack.push_back(&out);
}

void JsonFieldWriter::Put(std::string_view name, nlohmann::json value)
{
    nlohmann::json& top = *stack.back();
    // Array elements go by position and their name is ignored; in an object, a repeated name
    // overwrites the earlier value.
    if (top.is_array())
        top.push_back(std::move(value));
    else
        top[std::string(name)] = std::move(value);
}

void JsonFieldWriter::Field(std::string_view name, glm::vec2& v) { Put(name, nlohmann::json::array({ v.x, v.y })); }

void JsonFieldWriter::Field(std::string_view name, glm::vec3& v)
{
    Put(name, nlohmann::json::array({ v.x, v.y, v.z }));
}

void JsonFieldWriter::Field(std::string_view name, glm::vec4& v)
{
    Put(name, nlohmann::json::array({ v.x, v.y, v.z, v.w }));
}

void JsonFieldWriter::Field(std::string_view name, glm::quat& q)
{
    Put(name, nlohmann::json::array({ q.x, q.y, q.z, q.w }));
}

nlohmann::json JsonFieldWriter::RefPath(const RefField& ref)
{
    // A destroyed target no longer resolves, so it is written as null, just like an unset
    // reference.
    Object* target = Object::Resolve(*ref.id);
    if (!target) return nullptr;
    if (auto* object = dynamic_cast<GameObject*>(target)) return "/" + object->Path();
    if (auto* transform = dynamic_cast<Transform*>(target)) return "/" + transform->gameObject().Path();
    if (auto* component = dynamic_cast<Component*>(target))
        return "/" + component->gameObject().Path() + ":" + component->Type().Name();
    return nullptr;
}

void JsonFieldWriter::Field(std::string_view name, const RefField& ref)
{
    // Ids are written without resolving them and without their context serial, so they identify an
    // object only within the context it lives in.
    if (style == RefStyle::Id) {
        Put(name,
            ref.id->index ? nlohmann::json::array({ ref.id->index, ref.id->generation }) : nlohmann::json(nullptr));
        return;
    }
    Put(name, RefPath(ref));
}

void JsonFieldWriter::Field(std::string_view name, CustomField& custom)
{
    nlohmann::json value;
    custom.ToJson(value);
    Put(name, std::move(value));
}

void JsonFieldWriter::Field(std::string_view name, ActionBindings& bindings)
{
    nlohmann::json list = nlohmann::json::array();
    for (const ActionBinding& binding : bindings.list) {
        nlohmann::json entry = binding.WriteNames();
        // What the binding was resolved to: the dump shows it, a copy points it at its own copy.
        if (style == RefStyle::Id) {
            ObjectId id = binding.target.Id();
            entry["target"] = id ? nlohmann::json::array({ id.index, id.generation }) : nlohmann::json(nullptr);
        } else if (Component* target = binding.target.get()) {
            // Unlike the id branch, this needs a live target, because the path is read from its
            // game object.
            entry["target"] = "/" + target->gameObject().Path() + ":" + target->Type().Name();
        } else {
            entry["target"] = nullptr;
        }
        if (binding.deferred) entry["deferred"] = true;
        list.push_back(std::move(entry));
    }
    Put(name, std::move(list));
}

bool JsonFieldWriter::BeginObject(std::string_view name)
{
    nlohmann::json& top = *stack.back();
    nlohmann::json* child;
    if (top.is_array()) {
        top.push_back(nlohmann::json::object());
        child = &top.back();
    } else {
        child = &(top[std::string(name)] = nlohmann::json::object());
    }
    stack.push_back(child);
    return true;
}

void JsonFieldWriter::EndObject() { stack.pop_back(); }

// The size is left untouched, so a vector being written keeps its length when Reflector::Field
// resizes it to that number.
bool JsonFieldWriter::BeginArray(std::string_view name, size_t&)
{
    nlohmann::json& top = *stack.back();
    nlohmann::json* child;
    if (top.is_array()) {
        top.push_back(nlohmann::json::array());
        child = &top.back();
    } else {
        child = &(top[std::string(name)] = nlohmann::json::array());
    }
    stack.push_back(child);
    return true;
}

void JsonFieldWriter::EndArray() { stack.pop_back(); }

} // namespace engine

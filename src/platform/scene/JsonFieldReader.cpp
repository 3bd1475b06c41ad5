/*
 * Fills reflected fields from JSON. Each Field, BeginObject or BeginArray call takes its value
 * from the innermost open container on the stack, and a missing field is left as it was.
 * ReadsValues and ReadsReferences decide what a run may write, so names and values can be read
 * before the objects they refer to exist. References arrive as paths from documents or as ids from
 * copies, depending on the context. Begin and End calls must pair up, and Finish comes last
 * because it reports the keys nobody asked for.
 */
#include "platform/scene/JsonFieldReader.h"

#include <algorithm>
#include <cmath>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/ActionBinding.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace engine {

// The frames keep pointers into `in`, so the JSON must outlive the reader. The root frame gets no
// label, which is why StackPath starts at index 1.
JsonFieldReader::JsonFieldReader(const nlohmann::json& in, Context context)
    : context(std::move(context))
{
    stack.push_back(Frame { &in, 0, {}, {} });
}

// Finds the next value in the open container. In an array the name is ignored and elements come in
// order, with null after the last one; in an object the key is looked up and noted as seen for
// ReportUnknown. A JSON null that is present counts as found, so callers get a pointer to it and
// not a null pointer.
const nlohmann::json* JsonFieldReader::Take(std::string_view name)
{
    Frame& top = stack.back();
    if (top.value->is_array()) {
        if (top.next >= top.value->size()) return nullptr;
        return &(*top.value)[top.next++];
    }
    if (!top.value->is_object()) return nullptr;
    auto found = top.value->find(name);
    if (found == top.value->end()) return nullptr;
    top.seen.emplace_back(name);
    return &*found;
}

namespace {

// A float field's value. Copies made within a run may carry infinities and NaN, which convert
// as they are; finite numbers past a float's range would not.
JsonUtil::Result<float> FloatOf(const nlohmann::json& value)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return static_cast<float>(value.get<double>());
    return JsonUtil::ReadFloat(value);
}

// Joins labels with dots except before an index: "wheels" and "[2]" give "wheels[2]", and adding
// "size" gives "wheels[2].size".
void Append(std::string& path, std::string_view label)
{
    if (!path.empty() && !label.starts_with('[')) path += '.';
    path += label;
}

} // namespace

std::string JsonFieldReader::StackPath() const
{
    std::string path;
    for (size_t i = 1; i < stack.size(); ++i)
        Append(path, stack[i].label);
    return path;
}

// Meant to be called after Take, which has already moved `next` past the element: once the third
// element is taken, `next` is 3 and the label is "[2]".
std::string JsonFieldReader::PathOf(std::string_view name) const
{
    std::string path = StackPath();
    const Frame& top = stack.back();
    if (top.value->is_array())
        Append(path, fmt::format("[{}]", top.next > 0 ? top.next - 1 : 0));
    else
        Append(path, JsonUtil::Printable(name));
    return path;
}

// The label is built before the new frame goes on, while stack.back() is still the parent whose
// position or key it describes. It is stored because the path is needed later, while the frame is
// open.
void JsonFieldReader::Push(const nlohmann::json& value, std::string_view name)
{
    std::string label = stack.back().value->is_array()
        ? fmt::format("[{}]", stack.back().next > 0 ? stack.back().next - 1 : 0)
        : JsonUtil::Printable(name);
    stack.push_back(Frame { &value, 0, {}, std::move(label) });
}

// Only logs. The field keeps its default because the callers return without writing to it.
void JsonFieldReader::Mismatch(std::string_view name, std::string_view expected) const
{
    Log::Warn("scene: {}: {}: field '{}' should be {}; kept its default", context.source, context.where, PathOf(name),
        expected);
}

void JsonFieldReader::Refuse(std::string_view name, const std::string& reason) const
{
    Log::Warn("scene: {}: {}: field '{}': {}; kept its default", context.source, context.where, PathOf(name), reason);
}

void JsonFieldReader::Field(std::string_view name, bool& value)
{
    // Take comes before the check on ReadsValues, here and in the other fields, so a run that
    // skips values still steps through arrays and marks keys as seen. Returning first would give
    // later elements the wrong position.
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    if (in->is_boolean())
        value = in->get<bool>();
    else
        Mismatch(name, "true or false");
}

void JsonFieldReader::Field(std::string_view name, int32_t& value)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    // The range is tested on the 64-bit value before narrowing: 3000000000 is above INT32_MAX
    // (2147483647) and is refused instead of wrapping. A number written as 3.0 is stored as a
    // float and is refused too.
    if (in->is_number_integer() && in->get<int64_t>() >= INT32_MIN && in->get<int64_t>() <= INT32_MAX)
        value = in->get<int32_t>();
    else
        Mismatch(name, "a whole number");
}

void JsonFieldReader::Field(std::string_view name, int64_t& value)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    if (in->is_number_integer())
        value = in->get<int64_t>();
    else
        Mismatch(name, "a whole number");
}

void JsonFieldReader::Field(std::string_view name, float& value)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    if (auto read = FloatOf(*in))
        value = *read;
    else
        Refuse(name, read.error());
}

void JsonFieldReader::Field(std::string_view name, double& value)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    if (in->is_number())
        value = in->get<double>();
    else
        Mismatch(name, "a number");
}

void JsonFieldReader::Field(std::string_view name, std::string& value)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    if (in->is_string())
        value = in->get<std::string>();
    else
        Mismatch(name, "a text");
}

// Reads a fixed number of floats, all or nothing. Every element is checked before the first is
// written, so [1, "a", 3] leaves the whole vector as it was. `count` must not exceed the
// components of Vec.
template <class Vec>
void JsonFieldReader::ReadFloats(std::string_view name, Vec& value, int count, const char* expected)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    // Numbers past a float's range would not convert.
    auto inRange = [](const nlohmann::json& v) { return FloatOf(v).has_value(); };
    if (!in->is_array() || in->size() != static_cast<size_t>(count) || !std::all_of(in->begin(), in->end(), inRange)) {
        Mismatch(name, expected);
        return;
    }
    for (int i = 0; i < count; ++i)
        value[i] = *FloatOf((*in)[static_cast<size_t>(i)]);
}

void JsonFieldReader::Field(std::string_view name, glm::vec2& value) { ReadFloats(name, value, 2, "[x, y]"); }
void JsonFieldReader::Field(std::string_view name, glm::vec3& value) { ReadFloats(name, value, 3, "[x, y, z]"); }
void JsonFieldReader::Field(std::string_view name, glm::vec4& value) { ReadFloats(name, value, 4, "[x, y, z, w]"); }

void JsonFieldReader::Field(std::string_view name, glm::quat& value)
{
    // Starts from the current rotation, so when ReadFloats writes nothing the same value is put
    // back. The JSON order is x, y, z, w, while the glm::quat constructor takes w first.
    glm::vec4 raw(value.x, value.y, value.z, value.w);
    ReadFloats(name, raw, 4, "[x, y, z, w]");
    value = glm::quat(raw.w, raw.x, raw.y, raw.z);
}

// A leading slash means an absolute path, searched with the context's own lookup if it has one and
// otherwise in the scene of the base object. Other paths start at the base object. Without a base
// or a lookup the result is null.
GameObject* JsonFieldReader::ResolvePath(std::string_view path) const
{
    if (!path.empty() && path.front() == '/') {
        if (context.findAbsolute) return context.findAbsolute(path);
        return context.base ? context.base->GetScene()->Find(path) : nullptr;
    }
    return context.base ? context.base->Find(path) : nullptr;
}

// Writes only the id of the target, in one of two forms. A missing key keeps the present
// reference, while an explicit null clears it.
void JsonFieldReader::Field(std::string_view name, const RefField& ref)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsReferences()) return;
    if (in->is_null()) {
        *ref.id = {};
        return;
    }
    if (context.refs == JsonFieldWriter::RefStyle::Id) {
        // The id form is an [index, generation] pair; anything else leaves the reference unchanged
        // without a warning.
        if (!in->is_array() || in->size() != 2) return;
        auto index = JsonUtil::ReadInt((*in)[0], 0, UINT32_MAX);
        auto generation = JsonUtil::ReadInt((*in)[1], 0, UINT32_MAX);
        if (!index || !generation) return;
        // Ids are written only within one run, for copies made in the current context.
        ObjectId original { static_cast<uint32_t>(*index), static_cast<uint32_t>(*generation),
            engine::Context::Current().Serial() };
        // A reference to something that was cloned along is moved to its copy; one to an object
        // outside the map keeps the original id. A cloned panel thus points at its own cloned
        // child but still at the shared object elsewhere in the scene.
        Object* copy = context.map ? context.map->CopyOf(original) : nullptr;
        *ref.id = copy ? copy->Id() : original;
        return;
    }
    if (!in->is_string()) {
        Mismatch(name, "a path text or null");
        return;
    }
    std::string_view path = in->get_ref<const std::string&>();
    // A dumped component reference carries its type after a colon; the field's type decides.
    if (auto colon = path.rfind(':'); colon != std::string_view::npos) path = path.substr(0, colon);
    GameObject* object = ResolvePath(path);
    Object* target = nullptr;
    if (object) {
        // The path names only an object; the kind of the field picks what on it is referenced.
        // findOn may give null although the object exists, which leads to the first of the two
        // texts in the warning below.
        switch (ref.kind) {
        case RefField::Kind::GameObject:
            target = object;
            break;
        case RefField::Kind::Transform:
            target = &object->transform();
            break;
        case RefField::Kind::Component:
            target = ref.findOn(*object);
            break;
        }
    }
    // A path that leads nowhere clears the reference, unlike a value of the wrong JSON type, which
    // keeps the default.
    if (!target) {
        Log::Warn("scene: {}: {}: field '{}' points at '{}', which {}", context.source, context.where, PathOf(name),
            JsonUtil::Printable(path), object ? "has no component of the field's type" : "does not exist");
        *ref.id = {};
        return;
    }
    *ref.id = target->Id();
}

void JsonFieldReader::Field(std::string_view name, CustomField& custom)
{
    const nlohmann::json* in = Take(name);
    if (!in || !ReadsValues()) return;
    std::vector<std::string> problems;
    // A false result refuses the value, with the collected problems joined by "; " as the reason,
    // or a general text when there are none. A true result may still carry problems; the value is
    // then kept and each problem is logged by itself.
    if (!custom.FromJson(*in, problems)) {
        if (problems.empty()) {
            Mismatch(name, "a value of its kind");
            return;
        }
        std::string reasons;
        for (const std::string& problem : problems)
            reasons += (reasons.empty() ? "" : "; ") + problem;
        Refuse(name, reasons);
        return;
    }
    for (const std::string& problem : problems)
        Log::Warn("scene: {}: {}: field '{}': {}", context.source, context.where, PathOf(name), problem);
}

// Reads names first and targets second, possibly in separate runs. The names are parsed in both,
// but errors in them are logged only when values are read, so a document read in two runs warns
// once. An unusable entry stays in the list, which keeps list positions equal to the indexes in
// the warnings.
void JsonFieldReader::Field(std::string_view name, ActionBindings& bindings)
{
    const nlohmann::json* in = Take(name);
    if (!in) return;
    bindings.owner = context.base;
    if (context.refs == JsonFieldWriter::RefStyle::Id) {
        ReadCopiedBindings(*in, bindings);
        return;
    }
    if (!in->is_array()) {
        if (ReadsValues()) Mismatch(name, "a list of bindings");
        return;
    }
    std::string field = PathOf(name);
    // A run for references alone keeps the entries from the earlier run, unless their number
    // differs from the JSON and they have to be built anew.
    if (bindings.list.size() != in->size() || ReadsValues()) bindings.list.assign(in->size(), {});
    for (size_t i = 0; i < in->size(); ++i) {
        ActionBinding& binding = bindings.list[i];
        std::vector<std::string> problems;
        bool usable = binding.ReadNames((*in)[i], problems);
        if (!usable && ReadsValues()) {
            std::string reasons;
            for (const std::string& problem : problems)
                reasons += (reasons.empty() ? "" : "; ") + problem;
            Log::Warn("scene: {}: {}: field '{}[{}]': {}; the binding does nothing", context.source, context.where,
                field, i, reasons);
        }
        // Targets are resolved once every object of the document exists.
        if (!usable || !ReadsReferences()) continue;
        GameObject* object = ResolvePath(binding.object);
        bool inTemplate = context.base && Templates::IsStorage(context.base->GetScene());
        // Only absolute paths may wait. A relative path that finds nothing goes on to Bind like
        // any other.
        if (!object && inTemplate && binding.object.starts_with('/')) {
            // Outside the template: the live scene it is copied into has it, or says so.
            binding.target.Reset();
            binding.operation = nullptr;
            binding.deferred = true;
            continue;
        }
        // Bind returns an empty text when it succeeds, otherwise the reason to log.
        if (std::string problem = binding.Bind(object, bindings.Given()); !problem.empty())
            Log::Warn("scene: {}: {}: field '{}[{}]': binding {}: {}; it does nothing", context.source, context.where,
                field, i, binding.Describe(), problem);
    }
}

// Rebuilds the bindings of a copy without warnings: an entry that fails a check keeps what was
// read up to then and the loop moves on. Targets are mapped as in reference fields, to the copy if
// there is one and otherwise to the original.
void JsonFieldReader::ReadCopiedBindings(const nlohmann::json& in, ActionBindings& bindings) const
{
    // Written by JsonFieldWriter for a copy: the names, the original's target id and whether it
    // still waits for its scene.
    if (!in.is_array()) return;
    bindings.list.assign(in.size(), {});
    for (size_t i = 0; i < in.size(); ++i) {
        ActionBinding& binding = bindings.list[i];
        const nlohmann::json& entry = in[i];
        std::vector<std::string> problems;
        if (!binding.ReadNames(entry, problems)) continue;
        if (auto deferred = entry.find("deferred"); deferred != entry.end() && deferred->is_boolean())
            binding.deferred = deferred->get<bool>();
        auto target = entry.find("target");
        if (target == entry.end() || !target->is_array() || target->size() != 2) continue;
        auto index = JsonUtil::ReadInt((*target)[0], 0, UINT32_MAX);
        auto generation = JsonUtil::ReadInt((*target)[1], 0, UINT32_MAX);
        if (!index || !generation) continue;
        ObjectId original { static_cast<uint32_t>(*index), static_cast<uint32_t>(*generation),
            engine::Context::Current().Serial() };
        Object* copy = context.map ? context.map->CopyOf(original) : nullptr;
        binding.target.IdSlot() = copy ? copy->Id() : original;
        // The JSON carries the operation's name, not its pointer, so it is looked up again on the
        // type of the target. This needs the target id set first; if the id leads to no component,
        // the lookup is skipped.
        if (Component* component = binding.target.get())
            binding.operation = component->Type().FindOperation(binding.call);
    }
}

// True means a frame was pushed and EndObject must follow. After false nothing was pushed, and
// calling EndObject would pop the parent's frame.
bool JsonFieldReader::BeginObject(std::string_view name)
{
    const nlohmann::json* in = Take(name);
    if (!in) return false;
    if (!in->is_object()) {
        if (ReadsValues()) Mismatch(name, "an object");
        return false;
    }
    Push(*in, name);
    return true;
}

void JsonFieldReader::EndObject()
{
    // Must come before the pop, since the report reads this frame and builds its path from the
    // stack.
    if (ReadsValues()) ReportUnknown(stack.back());
    stack.pop_back();
}

// Pairs with EndArray in the same way as BeginObject with EndObject. `size` is written only on
// success, and the elements are then taken in order by the calls that follow.
bool JsonFieldReader::BeginArray(std::string_view name, size_t& size)
{
    const nlohmann::json* in = Take(name);
    if (!in) return false;
    if (!in->is_array()) {
        if (ReadsValues()) Mismatch(name, "a list");
        return false;
    }
    size = in->size();
    Push(*in, name);
    return true;
}

// Elements have no keys, so there is nothing unknown to report; elements left unread are dropped
// silently.
void JsonFieldReader::EndArray() { stack.pop_back(); }

// Warns about each key of an object that no Take asked for, which catches misspelt names. `frame`
// must be the element in the stack and not a copy, because the root is recognised by its address.
// An unread "size" inside "wheel" is reported as "wheel.size".
void JsonFieldReader::ReportUnknown(const Frame& frame) const
{
    if (!frame.value->is_object()) return;
    for (auto it = frame.value->begin(); it != frame.value->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(frame.seen.begin(), frame.seen.end(), key) != frame.seen.end()) continue;
        // Ignored keys are excused at the root only; the same key in a nested object is still
        // reported.
        if (&frame == &stack.front() && std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
        std::string field = &frame == &stack.front() ? std::string() : StackPath();
        Append(field, JsonUtil::Printable(key));
        Log::Warn("scene: {}: {}: no field is called '{}'", context.source, context.where, field);
    }
}

// The root frame has no EndObject, so its leftover keys are checked here. Call it after the last
// field: any key not yet taken would be reported as unknown.
void JsonFieldReader::Finish()
{
    if (ReadsValues()) ReportUnknown(stack.front());
}

} // namespace engine

/*
 * Turns the action entries of scene documents into calls on live components. ReadNames fills in
 * the names and the argument, Bind finds the component on an object, and BindTo finds the
 * operation and checks the argument; target and operation are set only once all of that has
 * passed, and Run skips a binding that lacks either. A deferred binding goes through Bind from
 * inside Run instead. ReadNames, Bind and BindTo hand problems back as text, while Run,
 * ResolveDeferred and Add log them.
 */
#include "platform/scene/ActionBinding.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {

using Takes = ComponentOperation::Takes;

const char* KindName(Takes takes)
{
    switch (takes) {
    case Takes::Nothing:
        return "nothing";
    case Takes::Text:
        return "a text";
    case Takes::Bool:
        return "true or false";
    case Takes::Float:
        return "a number";
    case Takes::Int:
        return "a whole number";
    }
    return "?";
}

// The case numbers are positions in the ActionArgument variant, so reordering its alternatives
// would make these names wrong without a compile error.
const char* GivenName(const ActionArgument& argument)
{
    switch (argument.index()) {
    case 1:
        return "a text";
    case 2:
        return "true or false";
    case 3:
        return "a number";
    case 4:
        return "a whole number";
    default:
        return "none";
    }
}

// Whether `argument` suits `operation`, turning a whole number into a number where one is taken.
// "" when it does, else what is wrong.
std::string CheckArgument(
    const ComponentType& type, const ComponentOperation& operation, ActionArgument& argument, Takes given)
{
    bool none = std::holds_alternative<std::monostate>(argument);
    bool fits = false;
    switch (operation.takes) {
    case Takes::Nothing:
        fits = none;
        break;
    case Takes::Text:
        fits = std::holds_alternative<std::string>(argument);
        break;
    case Takes::Bool:
        // With no argument of its own, the binding still fits when the control hands over the same
        // kind; Run then fills in the control's value.
        fits = std::holds_alternative<bool>(argument) || (none && given == Takes::Bool);
        break;
    case Takes::Float:
        // This changes the binding's stored argument, so 3 stays 3.0 from here on, in WriteNames
        // too. Whole numbers beyond 2^24 may be rounded: 16777217 becomes 16777216.
        if (const int32_t* whole = std::get_if<int32_t>(&argument)) argument = static_cast<float>(*whole);
        fits = std::holds_alternative<float>(argument) || (none && given == Takes::Float);
        break;
    case Takes::Int:
        // Nothing is converted here: a document's 2.0 is read as a float and does not fit, and a
        // missing argument is not filled in from the control.
        fits = std::holds_alternative<int32_t>(argument);
        break;
    }
    if (fits) return {};
    // With no argument, the message also says what the control offers. A number wanted from a
    // control giving Bool reads "takes a number, and the binding gives none (the control hands
    // over true or false)".
    std::string control = none && given != Takes::Nothing ? fmt::format(" (the control hands over {})", KindName(given))
        : none                                            ? " (the control hands over no value)"
                                                          : "";
    return fmt::format("{}.{} takes {}, and the binding gives {}{}", type.Name(), operation.name,
        KindName(operation.takes), GivenName(argument), control);
}

} // namespace

// Clears the old result first, so a failure at any step leaves the binding unbound and no longer
// deferred.
std::string ActionBinding::Bind(GameObject* on, Takes given)
{
    target.Reset();
    operation = nullptr;
    deferred = false;
    if (!on) return "no object is there";
    const ComponentType* type = ComponentType::Find(component);
    if (!type) return fmt::format("no component type is called '{}'", JsonUtil::Printable(component));
    Component* found = nullptr;
    // IsA matches the exact type, so a component of a derived class is passed over. One already
    // being destroyed is skipped in favour of a later one of the same type.
    for (const auto& candidate : on->Components())
        if (!candidate->IsDestroying() && candidate->IsA(*type)) {
            found = candidate.get();
            break;
        }
    if (!found) return fmt::format("'{}' has no {} component", on->Path(), type->Name());
    return BindTo(*found, given);
}

// Repeats the clearing done by Bind because Add comes here directly. The target is this very
// component, even when its object has several of the type.
std::string ActionBinding::BindTo(Component& found, Takes given)
{
    target.Reset();
    operation = nullptr;
    deferred = false;
    const ComponentType& type = found.Type();
    const ComponentOperation* named = type.FindOperation(call);
    if (!named) {
        std::string known;
        for (const ComponentOperation& candidate : type.Operations())
            known += (known.empty() ? "" : ", ") + candidate.name;
        return fmt::format("{} has no operation '{}' ({})", type.Name(), JsonUtil::Printable(call),
            known.empty() ? std::string("it registers none") : "it has " + known);
    }
    if (std::string problem = CheckArgument(type, *named, argument, given); !problem.empty()) return problem;
    target = &found;
    operation = named;
    return {};
}

bool ActionBinding::ReadNames(const nlohmann::json& in, std::vector<std::string>& problems)
{
    if (!in.is_object()) {
        problems.push_back(
            "a binding should be an object with \"component\" and \"call\", got " + JsonUtil::Describe(in));
        return false;
    }
    // The caller's list may already hold problems, so success means that none were added here.
    // Fields that read well are stored even when another one fails.
    size_t before = problems.size();
    // A missing optional name leaves the field as it was, which for a new binding's object is ".".
    auto name = [&](const char* key, std::string& out, bool required) {
        auto found = in.find(key);
        if (found == in.end()) {
            if (required) problems.push_back(fmt::format("\"{}\" is missing", key));
            return;
        }
        if (auto read = JsonUtil::ReadName(*found))
            out = *read;
        else
            problems.push_back(fmt::format("{}: {}", key, read.error()));
    };
    name("object", object, false);
    name("component", component, true);
    name("call", call, true);
    if (auto arg = in.find("arg"); arg != in.end()) {
        // An integer that fits 32 bits stays whole; other numbers are kept as a float if ReadFloat
        // accepts them. So 3 is stored as int32_t and 2.5 as float, while 3000000000 is too large
        // for the first and tries the second.
        auto whole = JsonUtil::ReadInt(*arg, INT32_MIN, INT32_MAX);
        auto number = JsonUtil::ReadFloat(*arg);
        if (arg->is_null())
            argument = std::monostate {};
        else if (arg->is_string())
            argument = arg->get<std::string>();
        else if (arg->is_boolean())
            argument = arg->get<bool>();
        else if (arg->is_number_integer() && whole)
            argument = static_cast<int32_t>(*whole);
        else if (arg->is_number() && number)
            argument = *number;
        else
            problems.push_back("arg: should be a text, true or false, or a number, got " + JsonUtil::Describe(*arg));
    }
    // An unknown key makes the entry fail, so a misspelt "args" is reported instead of quietly
    // leaving the argument out.
    for (auto it = in.begin(); it != in.end(); ++it) {
        const std::string& key = it.key();
        if (key != "object" && key != "component" && key != "call" && key != "arg" && key != "target"
            && key != "deferred")
            problems.push_back(fmt::format("no field is called '{}'", JsonUtil::Printable(key)));
    }
    return problems.size() == before;
}

// An absent argument writes no "arg", which ReadNames reads back as none. Floats widen to double
// in the JSON, so 0.2 may appear as 0.20000000298023224 yet read back as the same float.
nlohmann::json ActionBinding::WriteNames() const
{
    nlohmann::json out = { { "object", object }, { "component", component }, { "call", call } };
    if (const std::string* text = std::get_if<std::string>(&argument))
        out["arg"] = *text;
    else if (const bool* flag = std::get_if<bool>(&argument))
        out["arg"] = *flag;
    else if (const float* number = std::get_if<float>(&argument))
        out["arg"] = *number;
    else if (const int32_t* whole = std::get_if<int32_t>(&argument))
        out["arg"] = *whole;
    return out;
}

std::string ActionBinding::Describe() const
{
    std::string shown;
    if (const std::string* text = std::get_if<std::string>(&argument))
        shown = JsonUtil::Quote(*text);
    else if (const bool* flag = std::get_if<bool>(&argument))
        shown = *flag ? "true" : "false";
    else if (const float* number = std::get_if<float>(&argument))
        shown = fmt::format("{}", *number);
    else if (const int32_t* whole = std::get_if<int32_t>(&argument))
        shown = fmt::format("{}", *whole);
    return fmt::format("{}.{}({}) on '{}'", JsonUtil::Printable(component), JsonUtil::Printable(call), shown,
        JsonUtil::Printable(object));
}

void ActionBindings::Run(const ActionArgument& value)
{
    // Set while an outer Run of this same list is still on the stack; that outer run carries on
    // with its next entry.
    if (running) {
        GameObject* control = owner.get();
        Log::Warn("scene: '{}': its bindings made it act again while they ran; the loop is cut there",
            control ? control->Path() : std::string("?"));
        return;
    }
    running = true;
    // Clears the flag on every way out, an exception included; otherwise the control would stay
    // dead.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } guard { running };
    // By index: an operation may change the list (a panel rewiring its buttons); the change
    // applies from the next entry on.
    for (size_t i = 0; i < list.size(); ++i) {
        // Has to come before target and operation are read, since resolving sets them.
        if (list[i].deferred) ResolveDeferred(list[i]);
        Component* target = list[i].target.get();
        const ComponentOperation* operation = list[i].operation;
        if (!target || !operation || target->IsDestroying() || target->gameObject().IsDestroying()) continue;
        // The argument is a copy and the target a plain pointer, so the call does not depend on
        // list[i], which the operation may move or erase.
        ActionArgument argument;
        // The binding's own argument wins. If a toggle runs this with true, a binding without one
        // gets true, and a binding with false still gets false.
        if (operation->takes != Takes::Nothing)
            argument = std::holds_alternative<std::monostate>(list[i].argument) ? value : list[i].argument;
        operation->invoke(*target, argument);
    }
}

// Tried once: Bind clears deferred whether or not it succeeds, so a failure is logged a single
// time and later runs skip the binding. The control's own scene is searched before SceneManager,
// and if both find nothing, Bind reports the missing object.
void ActionBindings::ResolveDeferred(ActionBinding& binding)
{
    GameObject* control = owner.get();
    GameObject* object = control && control->GetScene() ? control->GetScene()->Find(binding.object) : nullptr;
    if (!object) object = SceneManager::Find(binding.object);
    if (std::string problem = binding.Bind(object, given); !problem.empty())
        Log::Warn("scene: '{}': binding {}: {}; it does nothing", control ? control->Path() : std::string("?"),
            binding.Describe(), problem);
}

bool ActionBindings::Add(Component& target, std::string_view call, ActionArgument argument)
{
    ActionBinding binding;
    // The names are filled in first because BindTo looks up call and checks argument from these
    // fields, and the warning prints them.
    binding.object = "/" + target.gameObject().Path();
    binding.component = target.Type().Name();
    binding.call = std::string(call);
    binding.argument = std::move(argument);
    if (std::string problem = binding.BindTo(target, given); !problem.empty()) {
        Log::Warn("scene: binding {}: {}; not added", binding.Describe(), problem);
        return false;
    }
    // Run checks the list size on each pass, so a binding added by a running action is reached in
    // that same run.
    list.push_back(std::move(binding));
    return true;
}

} // namespace engine

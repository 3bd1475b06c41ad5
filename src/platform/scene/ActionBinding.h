#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/ComponentType.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class GameObject;

/// One action a scene or template document gives a control: "call this operation of that
/// component, with this argument". In a document it is an entry of a control's event list:
///
///     {"type": "Button", "onClick": [
///         {"object": "/UI/DashBoard", "component": "DashboardButtons", "call": "OnClick",
///          "arg": "ConnectTrailer"}]}
///
/// - "object": the target object's path, as every reference field's: relative to the control's
///   own object ("." itself, ".." its parent), or from the top nodes of the document and then the
///   scene when it starts with "/". Left out, the control's own object.
/// - "component": the registered name of a component type on that object (the first one of that
///   type is called).
/// - "call": an operation that type registered (REGISTER_OPERATION).
/// - "arg": left out, or a text, true or false, or a number, as the operation takes. An operation
///   taking a bool (a float) with no "arg" gets the control's value: a toggle's new state (a
///   slider's new value).
///
/// Bindings are resolved when the document is loaded; a name that cannot be resolved (no such
/// object, no such component on it, no such operation, an argument of the wrong kind) is one
/// log line then, and that binding does nothing. In a template, a "/" path to an object outside
/// the template is resolved in the live scene when the control first acts. A copy of an object
/// (a template instance, Scene::Clone) calls the copies of targets inside the copied tree.
struct ActionBinding {
    std::string object = ".";
    std::string component;
    std::string call;
    ActionArgument argument; ///< std::monostate: none given

    // Resolved at load.
    ObjRef<Component> target;
    const ComponentOperation* operation = nullptr;
    /// An absolute path that a template could not resolve inside itself; resolved at first use.
    bool deferred = false;

    /// Points the binding at `call` of the first `component` on `object` (null: no object there).
    /// `given` is what the control hands over (Nothing, Bool or Float). Returns "" when bound,
    /// otherwise what is missing ("'/UI/Dash' has no DashboardButtons"); the binding is then unbound.
    std::string Bind(GameObject* object, ComponentOperation::Takes given);
    /// The same for `call` of that very component.
    std::string BindTo(Component& component, ComponentOperation::Takes given);
    /// Reads the names and the argument of a document entry (the target is resolved by Bind).
    /// False, with one short text per problem in `problems`, when it cannot be used. The keys a
    /// scene dump adds ("target", "deferred") are accepted and left for the caller.
    bool ReadNames(const nlohmann::json& in, std::vector<std::string>& problems);
    /// The document entry: "object", "component", "call" and, when given, "arg".
    nlohmann::json WriteNames() const;

    /// How it reads in messages: "DashboardButtons.OnClick(\"ConnectTrailer\") on '/UI/DashBoard'".
    std::string Describe() const;
};

/// The bindings of one control event (a button's onClick, a slider's onValueChanged), with what
/// the control hands to them.
class ActionBindings {
public:
    explicit ActionBindings(ComponentOperation::Takes given = ComponentOperation::Takes::Nothing)
        : given(given)
    {
    }

    /// Nothing, Bool (toggles) or Float (sliders).
    ComponentOperation::Takes Given() const { return given; }

    /// Runs every bound action, in list order, with `value` for the ones that take the control's
    /// value. Targets that are destroyed, or marked for it this frame, are skipped. An action
    /// that makes the same control act again (toggle A switching toggle B switching A) is cut
    /// there, with one log line, instead of going round for ever.
    void Run(const ActionArgument& value = {});

    /// Binds `call` of `target` from code, as a document entry would; false (with one log line)
    /// when the operation is missing or takes another argument.
    bool Add(Component& target, std::string_view call, ActionArgument argument = {});

    std::vector<ActionBinding> list;
    /// The control's object, for the message of a binding resolved at first use.
    ObjRef<GameObject> owner;

private:
    void ResolveDeferred(ActionBinding& binding);

    ComponentOperation::Takes given;
    bool running = false;
};

} // namespace engine

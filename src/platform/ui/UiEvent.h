#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/scene/ActionBinding.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

namespace detail {
/// What a control event hands to bindings that take the control's value.
template <class... Args> constexpr ComponentOperation::Takes EventGives()
{
    if constexpr (sizeof...(Args) == 1 && (std::is_same_v<std::remove_cvref_t<Args>, bool> && ...))
        return ComponentOperation::Takes::Bool;
    else if constexpr (sizeof...(Args) == 1 && (std::is_same_v<std::remove_cvref_t<Args>, float> && ...))
        return ComponentOperation::Takes::Float;
    else
        return ComponentOperation::Takes::Nothing;
}
} // namespace detail

/// A list of actions a control runs (a button's onClick, a slider's onValueChanged): first the
/// `bindings` its scene document names (operations of components, by name; see ActionBinding),
/// then the actions code added. Actions added with an owner are skipped once that component is
/// destroyed, so a lambda that captures its component never runs on a dead one. Actions may add
/// or clear actions while the list runs; the change applies from the next Invoke.
template <class... Args> class UiEvent {
public:
    using Action = std::function<void(Args...)>;

    /// Set by the document (the control's Reflect lists them); a bool or float event hands its
    /// value to the bindings that take it.
    ActionBindings bindings { detail::EventGives<Args...>() };

    /// Returns an id for Remove.
    int Add(Action action) { return AddEntry(std::move(action), ObjRef<Component>(), false); }
    int Add(Component& owner, Action action) { return AddEntry(std::move(action), ObjRef<Component>(&owner), true); }
    void Remove(int id)
    {
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }), entries.end());
    }
    /// Removes every action code added; the document's bindings stay.
    void Clear() { entries.clear(); }
    /// Actions code added.
    size_t Count() const { return entries.size(); }

    void Invoke(Args... args)
    {
        RunBindings(args...);
        RunActions(args...);
    }
    void RunBindings(Args... args)
    {
        if (bindings.list.empty()) return;
        if constexpr (detail::EventGives<Args...>() != ComponentOperation::Takes::Nothing)
            bindings.Run(ActionArgument(std::in_place_type<std::remove_cvref_t<Args>...>, args...));
        else
            bindings.Run();
    }
    void RunActions(Args... args)
    {
        std::vector<Entry> running = entries;
        for (const Entry& entry : running) {
            if (entry.owned && !entry.owner) continue;
            entry.action(args...);
        }
    }

private:
    struct Entry {
        int id;
        Action action;
        ObjRef<Component> owner;
        bool owned;
    };

    int AddEntry(Action action, ObjRef<Component> owner, bool owned)
    {
        if (!action) return 0;
        entries.push_back({ nextId, std::move(action), owner, owned });
        return nextId++;
    }

    std::vector<Entry> entries;
    int nextId = 1;
};

} // namespace engine

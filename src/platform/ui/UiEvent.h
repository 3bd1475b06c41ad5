#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

/// A list of actions a control runs (a button's onClick, a slider's onValueChanged).
/// Actions added with an owner are skipped once that component is destroyed, so a lambda that
/// captures its component never runs on a dead one. Actions may add or clear actions while
/// the list runs; the change applies from the next Invoke.
template <class... Args> class UiEvent {
public:
    using Action = std::function<void(Args...)>;

    /// Returns an id for Remove.
    int Add(Action action) { return AddEntry(std::move(action), ObjRef<Component>(), false); }
    int Add(Component& owner, Action action) { return AddEntry(std::move(action), ObjRef<Component>(&owner), true); }
    void Remove(int id)
    {
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }), entries.end());
    }
    /// Removes every action.
    void Clear() { entries.clear(); }
    size_t Count() const { return entries.size(); }

    void Invoke(Args... args)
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

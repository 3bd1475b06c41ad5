#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

/// The components that receive one kind of step (fixed, frame or late), in the order they
/// joined. Removal during a traversal leaves a hole that is closed after it, so components can
/// enable, disable and destroy each other from inside their steps.
class StepList {
public:
    explicit StepList(int slot)
        : slot(slot)
    {
    }

    void Add(Component& component);
    void Remove(Component& component);
    bool Contains(const Component& component) const;
    size_t Size() const { return items.size() - holes; }

    template <class F> void ForEach(F&& step)
    {
        ++depth;
        // Items joining during the traversal are appended and reached in the same pass.
        for (size_t i = 0; i < items.size(); ++i)
            if (Component* component = items[i]) step(*component);
        if (--depth == 0 && holes > 0) Compact();
    }

private:
    void Compact();

    int slot;
    std::vector<Component*> items;
    size_t holes = 0;
    int depth = 0;
};

} // namespace engine

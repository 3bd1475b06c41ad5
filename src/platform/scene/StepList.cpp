/*
 * Keeps components in joining order without searching: a component stores its own index in
 * `stepSlots`, negative when absent. Remove leaves a null entry, and Compact closes the gaps and
 * renumbers.
 */
#include "platform/scene/StepList.h"

#include "platform/scene/Component.h"

namespace engine {

void StepList::Add(Component& component)
{
    if (component.stepSlots[slot] >= 0) return;
    component.stepSlots[slot] = static_cast<int32_t>(items.size());
    items.push_back(&component);
}

void StepList::Remove(Component& component)
{
    int32_t index = component.stepSlots[slot];
    if (index < 0) return;
    items[static_cast<size_t>(index)] = nullptr;
    component.stepSlots[slot] = -1;
    ++holes;
    // With 8 entries the third removal compacts (12 > 8). During ForEach indices must not shift,
    // so it waits.
    if (depth == 0 && holes * 4 > items.size()) Compact();
}

bool StepList::Contains(const Component& component) const { return component.stepSlots[slot] >= 0; }

void StepList::Compact()
{
    size_t out = 0;
    for (Component* component : items) {
        if (!component) continue;
        component->stepSlots[slot] = static_cast<int32_t>(out);
        items[out++] = component;
    }
    items.resize(out);
    holes = 0;
}

} // namespace engine

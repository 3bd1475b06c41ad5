/*
 * Loads a template once at the start and clones it in a row under the parent; a template that does
 * not load leaves the scene as it was.
 */
#include "checks/engine/CheckSpawner.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace checks {

REGISTER_COMPONENT(CheckSpawner)

void CheckSpawner::Reflect(engine::Reflector& r)
{
    r.Field("templateName", templateName);
    r.Field("parent", parent);
    r.Field("count", count);
    r.Field("spacing", spacing);
    r.Field("spawned", spawned);
}

void CheckSpawner::OnStart()
{
    engine::GameObject* original = engine::Templates::Load(templateName);
    if (!original) return;
    int32_t copies = count;
    if (copies > kMaxCount) {
        engine::Log::Warn("checks: CheckSpawner on '{}': count {} is cut to {}", gameObject().Path(), count, kMaxCount);
        copies = kMaxCount;
    }
    // A count of zero or less makes no copies.
    for (int32_t i = 0; i < copies; ++i) {
        engine::GameObject* copy = gameObject().GetScene()->Clone(*original, parent.get());
        // The first copy sits at the parent's origin: with the default spacing, three copies stand
        // at x 0, 2 and 4.
        copy->transform().SetLocalPosition(spacing * static_cast<float>(i));
        ++spawned;
    }
}

} // namespace checks

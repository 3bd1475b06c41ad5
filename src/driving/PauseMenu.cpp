/*
 * Freezes and restarts the game by setting the time scale to 0 and 1, with a panel shown in
 * between. `open` records that this menu stopped the time, and Resume and OnDestroy rely on it.
 */
#include "driving/PauseMenu.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace game {

REGISTER_COMPONENT(PauseMenu)
REGISTER_OPERATION(PauseMenu, Open)
REGISTER_OPERATION(PauseMenu, Resume)

namespace {

constexpr const char* kPanel = "UI/PausePanel";

} // namespace

void PauseMenu::Open()
{
    engine::GameObject* panel = gameObject().GetScene()->Find(kPanel);
    if (!panel) {
        engine::Log::Warn("pause: '{}' is missing; the game goes on", kPanel);
        return;
    }
    panel->SetActive(true);
    engine::Time::SetScale(0.0f);
    open = true;
}

void PauseMenu::Resume()
{
    if (engine::GameObject* panel = gameObject().GetScene()->Find(kPanel)) panel->SetActive(false);
    // Without a preceding Open the time scale is left as it is.
    if (open) engine::Time::SetScale(1.0f);
    open = false;
}

void PauseMenu::OnDestroy()
{
    // A scene left while paused must not leave the next one frozen.
    if (open) engine::Time::SetScale(1.0f);
}

} // namespace game

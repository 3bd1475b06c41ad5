#include "menus/OnSettingsEnable.h"

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "menus/MenuEnable.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

REGISTER_COMPONENT(OnSettingsEnable)

namespace {
void SetText(engine::GameObject* root, const char* path, const std::string& value)
{
    engine::GameObject* object = root ? root->Find(path) : nullptr;
    if (engine::Text* text = object ? object->Get<engine::Text>() : nullptr) text->text = value;
}
} // namespace

void OnSettingsEnable::Reflect(engine::Reflector& r)
{
    r.Field("settings", settings);
    r.Field("nav", nav);
    r.Field("controls", controls);
    r.Field("garage", garage);
    r.Field("showAd", showAd);
}

void OnSettingsEnable::OnActivate()
{
    engine::Scene& scene = *gameObject().GetScene();
    // The options on the settings and controls pages fill themselves from the saved state once
    // they exist; until then there is nothing to hold back while they are set.

    pause = MenuEnable::Of(scene);
    if (pause)
        pause->Enabled();
    else
        engine::Log::Warn("menu: no pause control on 'UI/Pause'; the game is not muted");

    // The navigation page shows the running job itself, and the garage page its trucks once
    // the dealership is built.

    // The game stands still while the menu is open.
    engine::Time::SetScale(0.0f);
    engine::Time::SetFixedStep(0.0f);
    // The menu covers the whole screen: the driving view behind it is not worth its render.
    if (engine::Camera* view = engine::Camera::main()) {
        view->SetEnabled(false);
        coveredView = view;
    }

    std::string money = RvTools::MoneyStr(Prefs::Money);
    std::string level = std::to_string(int32_t(Prefs::Level));
    std::string name = Prefs::Player;
    engine::GameObject* navPage = nav.get();
    SetText(navPage, "Panel/Profile/Panel/Balance", money);
    SetText(navPage, "Panel/Profile/Panel/Experience", level);
    SetText(navPage, "Panel/Header/Name", name);
    SetText(&gameObject(), "Header/coins/Balance", money);
    SetText(&gameObject(), "Header/levels/LvlVal", level);
    SetText(&gameObject(), "Header/gest/Name", name);
    if (engine::GameObject* ring = navPage ? navPage->Find("Panel/Profile/Panel/Logo/Ring") : nullptr)
        if (auto* image = ring->Get<engine::Image>()) {
            int32_t needed = RvTools::XpToLevelUp(Prefs::Level);
            image->SetFillAmount(needed > 0 ? float(Prefs::Xp) / float(needed) : 0.0f);
        }
    // Road surfaces follow the weather, the player's picture comes from the games service and
    // adverts from their network once those are part of the game; the menu works without them.
    isStoreSet = true;
}

void OnSettingsEnable::OnDeactivate()
{
    if (engine::Camera* view = coveredView.get()) view->SetEnabled(true);
    coveredView = nullptr;
    if (pause && !pause->IsDestroying()) pause->Disabled();
}

} // namespace game

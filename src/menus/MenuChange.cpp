/*
 * Switches the menu between its four pages by tab name: the matching page and its highlight are
 * activated and the other three pairs hidden. No variable records the picked tab; the pages' own
 * active flags are the state, and Current() reads the name back from them.
 */
#include "menus/MenuChange.h"

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/ui/Text.h"

namespace game {

REGISTER_COMPONENT(MenuChange)
REGISTER_OPERATION(MenuChange, OnMenuChanged)

namespace {
void Show(engine::GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}
} // namespace

void MenuChange::Reflect(engine::Reflector& r)
{
    r.Field("settings", settings);
    r.Field("nav", nav);
    r.Field("controls", controls);
    r.Field("garage", garage);
    r.Field("settingsSelected", settingsSelected);
    r.Field("navSelected", navSelected);
    r.Field("controlsSelected", controlsSelected);
    r.Field("garageSelected", garageSelected);
    r.Field("Money", Money);
}

// Goes through OnMenuChanged so that the other pages and highlights are hidden and the balance is
// filled in, whatever the scene had active.
void MenuChange::OnCreate()
{
    OnMenuChanged("Navigation");
    Show(nav.get(), true);
}

void MenuChange::OnMenuChanged(std::string_view Button)
{
    struct Tab {
        std::string_view name;
        engine::GameObject* page;
        engine::GameObject* selected;
    };
    const Tab tabs[] = {
        { "Navigation", nav.get(), navSelected.get() },
        { "Settings", settings.get(), settingsSelected.get() },
        { "Controls", controls.get(), controlsSelected.get() },
        { "Garage", garage.get(), garageSelected.get() },
    };
    // The name is checked before anything changes, since the loop below would hide all four pages
    // for an unknown one.
    bool known = false;
    for (const Tab& tab : tabs)
        known = known || tab.name == Button;
    if (!known) {
        engine::Log::Info("menu: no tab '{}'; the page stays", Button);
        return;
    }
    for (const Tab& tab : tabs) {
        if (!tab.page) engine::Log::Warn("menu: the '{}' page is missing", tab.name);
        Show(tab.page, tab.name == Button);
        Show(tab.selected, tab.name == Button);
    }
    // This class refreshes the balance only here, when the navigation tab is picked.
    if (Button == "Navigation")
        if (engine::Text* money = Money.get()) money->text = RvTools::MoneyStr(Prefs::Money);
}

std::string_view MenuChange::Current() const
{
    // Should several pages be active, the first in this order wins.
    if (nav.get() && nav->activeSelf()) return "Navigation";
    if (settings.get() && settings->activeSelf()) return "Settings";
    if (controls.get() && controls->activeSelf()) return "Controls";
    if (garage.get() && garage->activeSelf()) return "Garage";
    return "";
}

} // namespace game

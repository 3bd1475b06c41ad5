#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

/// The in-game menu's tab bar, on "UI/SettingsPanel": one page shows at a time, and each tab
/// shows whether it is the one picked.
class MenuChange : public engine::Component {
public:
    // The four pages.
    engine::ObjRef<engine::GameObject> settings, nav, controls, garage;
    // The tabs' highlights, shown on the picked tab.
    engine::ObjRef<engine::GameObject> settingsSelected, navSelected, controlsSelected, garageSelected;
    engine::ObjRef<engine::Text> Money; ///< the balance shown with the navigation page

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

    /// Shows the page of that tab: "Navigation", "Settings", "Controls" or "Garage". Any other
    /// name changes nothing.
    void OnMenuChanged(std::string_view Button);

    /// The tab whose page shows, or "" when none does.
    std::string_view Current() const;
};

} // namespace game

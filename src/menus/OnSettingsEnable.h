#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace game {

class MenuEnable;

/// The in-game menu "UI/SettingsPanel": opening it (activating the object) fills it from the
/// saved state and stops the game; closing it lets the game go on.
class OnSettingsEnable : public engine::Component {
public:
    // The four pages.
    engine::ObjRef<engine::GameObject> settings, nav, controls, garage;
    bool showAd = true; ///< an advert may show on leaving; the dashboard's Quit clears it

    void Reflect(engine::Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    MenuEnable* pause = nullptr; ///< found on every opening: the pause button's menu control
    bool isStoreSet = false; ///< the menu has been opened once
    /// The driving view, not drawn while the menu covers the screen (time stands still under it).
    engine::ObjRef<engine::Camera> coveredView;
};

} // namespace game

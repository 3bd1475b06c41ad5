#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

/// The in-game menu's pause, on the pause button "UI/Pause": while the menu is open the game is
/// muted, the menu's tune plays and time stands still; closing eases time back in. The button and
/// Escape (the back key on a phone) open and close the menu "UI/SettingsPanel".
class MenuEnable : public engine::Component {
public:
    std::string song = "MenuMusic"; ///< clip of the menu's tune
    engine::ObjRef<engine::GameObject> MenuNav; ///< shown while the menu is open; may be unset

    static constexpr float kSongVolume = 0.7f;
    static constexpr float kFadeStartScale = 0.02f;
    static constexpr float kFadeStartFixedStep = 0.0004f; ///< s: keeps physics steps per game second
    static constexpr float kFadeScaleStep = 0.04f;
    static constexpr float kFadeFixedStepStep = 0.0008f; ///< s
    static constexpr float kFadeInterval = 0.03f; ///< s of real time between steps

    void Reflect(engine::Reflector& r) override;
    void OnActivate() override;
    /// Has the menu's tune made beside the drive, so that the first opening does not wait for it.
    void OnStart() override;
    void OnInput() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    /// The menu opened: mutes the game, plays `song`, stops time.
    void Enabled();
    /// The menu closed: sound and time back. Nothing while this object is not active in the
    /// hierarchy (a menu that never opened leaves time and sound alone).
    void Disabled();
    /// Unmutes every sound and eases time back to 1 from a near stop. For any panel that slowed
    /// or muted the game, open menu or not.
    void RestoreTimeAndSound();

    /// The pause button and Escape: open the menu when closed, close it when open.
    void ToggleMenu();
    void OpenMenu();
    void CloseMenu();
    bool MenuOpen() const;

    /// The component on the scene's pause button, or null.
    static MenuEnable* Of(const engine::Scene& scene);

private:
    engine::Routine FadeTimeScale();
    void StopFade();
    void StopSong();
    engine::GameObject* Menu() const;

    engine::AudioSource* songSource = nullptr;
    engine::RoutineId fade = engine::RoutineId::Invalid;
    bool timeTaken = false; ///< time is stopped or easing back because of this component
};

} // namespace game

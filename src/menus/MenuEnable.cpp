#include "menus/MenuEnable.h"

#include <algorithm>
#include <span>
#include <string_view>

#include <SDL2/SDL_keycode.h>

#include "platform/app/Application.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/time/WaitReal.h"
#include "platform/vehicle/VehicleSettings.h"

namespace game {

REGISTER_COMPONENT(MenuEnable)
REGISTER_OPERATION(MenuEnable, Enabled)
REGISTER_OPERATION(MenuEnable, Disabled)
REGISTER_OPERATION(MenuEnable, RestoreTimeAndSound)
REGISTER_OPERATION(MenuEnable, ToggleMenu)
REGISTER_OPERATION(MenuEnable, OpenMenu)
REGISTER_OPERATION(MenuEnable, CloseMenu)

namespace {
constexpr const char* kMenu = "UI/SettingsPanel";

void MuteAll(engine::Scene& scene, bool mute)
{
    for (engine::AudioSource* source : scene.FindAllOfType<engine::AudioSource>(true))
        source->SetMute(mute);
}
} // namespace

void MenuEnable::Reflect(engine::Reflector& r)
{
    r.Field("song", song);
    r.Field("MenuNav", MenuNav);
}

MenuEnable* MenuEnable::Of(const engine::Scene& scene)
{
    engine::GameObject* pause = scene.Find("UI/Pause");
    return pause ? pause->Get<MenuEnable>() : nullptr;
}

// While the pause button is there, Escape is the menu's; before it shows (the tutorial, the
// start shot) and after, Escape quits as everywhere else.
void MenuEnable::OnActivate() { engine::Application::SetEscapeQuits(false); }

void MenuEnable::OnStart()
{
    // Made on first use, the tune would hold the frame that opens the menu for a third of a second.
    const std::string_view name = song;
    if (!name.empty()) engine::AudioClips::Prepare(std::span<const std::string_view>(&name, 1));
}

void MenuEnable::OnDeactivate()
{
    engine::Application::SetEscapeQuits(true);
    // The fade ends with this object: time must not stay slowed.
    if (timeTaken && !MenuOpen()) {
        engine::Time::SetScale(1.0f);
        engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
        timeTaken = false;
    }
    fade = engine::RoutineId::Invalid;
}

void MenuEnable::OnDestroy()
{
    engine::Application::SetEscapeQuits(true);
    // A scene left with the menu open must not leave the next one frozen.
    if (timeTaken) {
        engine::Time::SetScale(1.0f);
        engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
    }
}

void MenuEnable::OnInput()
{
    if (engine::Input::GetKeyDown(SDLK_ESCAPE) || engine::Input::GetKeyDown(SDLK_AC_BACK)) ToggleMenu();
}

engine::GameObject* MenuEnable::Menu() const { return gameObject().GetScene()->Find(kMenu); }

bool MenuEnable::MenuOpen() const
{
    engine::GameObject* menu = Menu();
    return menu && menu->activeSelf();
}

void MenuEnable::ToggleMenu()
{
    if (MenuOpen())
        CloseMenu();
    else
        OpenMenu();
}

void MenuEnable::OpenMenu()
{
    engine::GameObject* menu = Menu();
    if (!menu) {
        engine::Log::Warn("menu: '{}' is missing; the game goes on", kMenu);
        return;
    }
    menu->SetActive(true);
}

void MenuEnable::CloseMenu()
{
    if (engine::GameObject* menu = Menu()) menu->SetActive(false);
}

void MenuEnable::Enabled()
{
    // A fade still under way from the last closing would run time on under the open menu.
    StopFade();
    engine::Scene& scene = *gameObject().GetScene();
    MuteAll(scene, true);
    StopSong();
    songSource = gameObject().Add<engine::AudioSource>();
    if (songSource) {
        songSource->SetSpatialBlend(0.0f);
        songSource->SetLoop(true);
        songSource->SetVolume(kSongVolume);
        songSource->SetClip(engine::AudioClips::Get(song));
        songSource->Play();
    }
    if (engine::GameObject* nav = MenuNav.get()) nav->SetActive(true);
    engine::Time::SetScale(0.0f);
    timeTaken = true;
}

void MenuEnable::Disabled()
{
    if (!gameObject().activeInHierarchy()) return;
    RestoreTimeAndSound();
    if (engine::GameObject* nav = MenuNav.get()) nav->SetActive(false);
}

void MenuEnable::RestoreTimeAndSound()
{
    StopSong();
    MuteAll(*gameObject().GetScene(), false);
    StopFade();
    if (!gameObject().activeInHierarchy()) {
        // No routine runs on a hidden object: time comes back at once.
        engine::Time::SetScale(1.0f);
        engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
        timeTaken = false;
        return;
    }
    // From a near stop, with the physics step shrunk in proportion, so the truck's physics
    // steps stay as many per game second while time speeds up.
    engine::Time::SetScale(kFadeStartScale);
    engine::Time::SetFixedStep(kFadeStartFixedStep);
    timeTaken = true;
    fade = StartRoutine(FadeTimeScale());
}

engine::Routine MenuEnable::FadeTimeScale()
{
    while (engine::Time::Scale() < 1.0f) {
        // The last step would pass 1: a moment faster than the game ever runs.
        engine::Time::SetScale(std::min(1.0f, engine::Time::Scale() + kFadeScaleStep));
        engine::Time::SetFixedStep(engine::Time::FixedStep() + kFadeFixedStepStep);
        co_await engine::WaitReal(kFadeInterval);
    }
    engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
    engine::Time::SetScale(1.0f);
    timeTaken = false;
    fade = engine::RoutineId::Invalid;
}

void MenuEnable::StopFade()
{
    if (fade != engine::RoutineId::Invalid) StopRoutine(fade);
    fade = engine::RoutineId::Invalid;
}

void MenuEnable::StopSong()
{
    if (!songSource) return;
    songSource->Stop();
    engine::Scene::Destroy(songSource);
    songSource = nullptr;
}

} // namespace game

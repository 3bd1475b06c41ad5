/*
 * Settles a finished delivery and runs the result panel until the player continues. AutoPark reads
 * the job, ends it, books money, experience and statistics in Prefs, fills the panel and starts
 * the TimeStop routine. After a delay TimeStop mutes the scene, slows time and sets startAnimate,
 * which lets OnFrame move the ring and the experience text. Continue, or the panel's destruction,
 * brings time and sound back through RestoreTimeAndSound. DoubleReward relies on the sum AutoPark
 * left in totalRew.
 */
#include "jobs/JobFunctions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/Init.h"
#include "driving/Vdx_DashboardInputs.h"
#include "jobs/Achievements.h"
#include "jobs/DriverLevel.h"
#include "jobs/JobList.h"
#include "jobs/JobPayout.h"
#include "menus/MenuEnable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/DateTicks.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/sky/Sky.h"
#include "platform/social/GamesService.h"
#include "platform/store/PlainStore.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RevealAnimation.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CameraMouseOrbit.h"
#include "world/VehicleCameraController.h"

namespace game {

using engine::GameObject;
using engine::Log;

REGISTER_COMPONENT(JobFunctions)
REGISTER_OPERATION(JobFunctions, AutoPark)
REGISTER_OPERATION(JobFunctions, SocialRv)
REGISTER_OPERATION(JobFunctions, ShowParkUi)
REGISTER_OPERATION(JobFunctions, Double)
REGISTER_OPERATION(JobFunctions, DoubleReward)
REGISTER_OPERATION(JobFunctions, Continue)

engine::ObjRef<JobFunctions> JobFunctions::instansh;

namespace {

constexpr float kParkingBonus = JobPayout::kParkingBonus;

// The share t is limited to 0..1, so a long frame lands on b and does not overshoot it.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

} // namespace

void JobFunctions::Reflect(engine::Reflector& r)
{
    r.Field("ring", ring);
    r.Field("xpText", xpText);
}

void JobFunctions::OnCreate()
{
    // Later panels never replace the first.
    if (!instansh) instansh = this;
    FindParts();
}

// References that are already set are kept and only empty ones are looked up by path, so it can
// run both from OnCreate and at the start of each pay-out.
void JobFunctions::FindParts()
{
    if (!ring)
        if (GameObject* found = Find("Panel/Top/Logo/Ring")) ring = found->Get<engine::Image>();
    if (!xpText)
        if (GameObject* found = Find("Panel/Top/XP")) xpText = found->Get<engine::Text>();
}

void JobFunctions::OnDestroy()
{
    // Never leave the game crawling at the slow-motion speed.
    RestoreTimeAndSound();
    // Only the panel holding the shared reference clears it; destroying a later one leaves the
    // first reachable.
    if (instansh == this) instansh = nullptr;
}

GameObject* JobFunctions::Find(const std::string& path) const { return gameObject().Find(path); }

GameObject* JobFunctions::ParkPanel() const { return gameObject().GetScene()->Find("UI/Autopark"); }

void JobFunctions::SetText(const std::string& path, const std::string& text) const
{
    GameObject* object = Find(path);
    engine::Text* label = object ? object->Get<engine::Text>() : nullptr;
    if (!label) {
        Log::Warn("jobs: UI/JobDone/{} has no text; \"{}\" not shown", path, text);
        return;
    }
    label->text = text;
}

// Shows one of the panel's three parts and hides the other two. "slider" and "wrong" are matched
// by name, and other text, such as "button", gives the button.
void JobFunctions::ShowParkUi(const std::string& item)
{
    GameObject* panel = ParkPanel();
    if (!panel) {
        Log::Warn("jobs: UI/Autopark is missing; no park panel");
        return;
    }
    panel->SetActive(true);
    bool slider = item == "slider";
    bool wrong = item == "wrong";
    if (GameObject* part = panel->Find("Bg/Wrong")) part->SetActive(wrong);
    if (GameObject* part = panel->Find("Bg/Slider")) part->SetActive(slider);
    if (GameObject* part = panel->Find("Bg/Button")) part->SetActive(!slider && !wrong);
}

void JobFunctions::AutoPark(bool isAutoPark)
{
    // A second press, or the spot reporting again in the same step, must not pay twice.
    if (Prefs::Job::JobID == 0) {
        Log::Info("jobs: park asked for with no job running; nothing paid");
        return;
    }
    // The panel starts hidden, so it may not have been created yet.
    FindParts();
    engine::Scene& scene = *gameObject().GetScene();
    Init* init = Init::Of(scene);
    // Copied before FinishJob runs, so the park spot's path and the pay-out below do not depend on
    // what ending the job leaves in the preferences.
    const float reward = Prefs::Job::Reward;
    const float condition = Prefs::TrailerDamage;
    const std::string to = Prefs::Job::To;

    // The ring starts at the experience held before the pay-out: 300 of 1000 fills 0.3. The lower
    // limit of 1 guards the division against a threshold of 0.
    if (engine::Image* fill = ring.get())
        fill->SetFillAmount(static_cast<float>(Prefs::Xp) / std::max(1, static_cast<int32_t>(Prefs::XpToLevelUp)));
    if (init)
        init->FinishJob();
    else
        Log::Warn("jobs: the scene has no Init; the route stays");
    if (GameObject* spot = scene.Find("Areas/DeliverAreas/" + to + "/ParkSpot(Clone)")) engine::Scene::Destroy(spot);
    Prefs::IsTrailerContacted = false;
    // This ends the job, and it is the value the check at the top looks for, so a repeated call
    // returns without paying.
    Prefs::Job::JobID = 0;
    if (GameObject* panel = ParkPanel()) panel->SetActive(false);

    const JobPayout pay = JobPayout::For(reward, condition, isAutoPark);
    SetText("Panel/Content/Reward", RvTools::MoneyStr(pay.reward));
    SetText("Panel/Content/Park", isAutoPark ? "-" : RvTools::MoneyStr(kParkingBonus));
    SetText("Panel/Content/Damage", RvTools::MoneyStr(pay.damage));
    SetText("Panel/Content/Total", RvTools::MoneyStr(pay.Money()));
    SetText("Panel/Content/RewardXP", RvTools::NumberStr(pay.RewardXp()) + " XP");
    SetText("Panel/Content/ParkXP", isAutoPark ? "-" : RvTools::NumberStr(kParkingBonus) + " XP");
    SetText("Panel/Content/DamageXP", RvTools::NumberStr(pay.DamageXp()) + " XP");
    SetText("Panel/Content/TotalXP", RvTools::NumberStr(pay.Xp()) + " XP");

    // The offset can take a short job below zero, for example 5 km with an offset of -8, hence the
    // floor of 0. The panel and DistanceDriven use the same figure.
    const int32_t km = std::max(0, Prefs::Job::Km + engine::Random::Range(-10, 10));
    SetText("Panel/Top/Dist/Text", fmt::format("{} KM", km));

    // The saved time is the fallback; the sky's clock is used when the scene has one.
    int64_t now = Prefs::Time;
    if (init)
        if (engine::Sky* sky = init->sky.get()) now = sky->cycle.Ticks();
    // A job taken before the clock was set (or a clock set back) counts as no time at all.
    const int64_t elapsed = std::max<int64_t>(0, now - static_cast<int64_t>(Prefs::Job::Time));
    using engine::DateTicks;
    // Each remainder drops the units already shown, so 26 and a half hours read "1d 2h 30m".
    SetText("Panel/Top/Time/Text",
        fmt::format("{}d {}h {}m", elapsed / DateTicks::kTicksPerDay,
            elapsed % DateTicks::kTicksPerDay / DateTicks::kTicksPerHour,
            elapsed % DateTicks::kTicksPerHour / DateTicks::kTicksPerMinute));

    if (GameObject* line = scene.Find("UI/DashBoard/BottomBg/CurrentJob"))
        if (engine::Text* text = line->Get<engine::Text>()) text->text = JobList::kFreeDriveLine;

    Prefs::Money = Prefs::Money + pay.Money();
    totalRew = pay.Money();
    // Taken before the new level and experience are stored, because OnFrame counts up from these
    // values.
    lvlBefore = Prefs::Level;
    xpBefore = Prefs::Xp;
    xpToLevelUp = Prefs::XpToLevelUp;
    SetText("Panel/Top/Lvl", fmt::format("Lvl {}", lvlBefore));
    if (engine::Text* text = xpText.get()) text->text = fmt::format("{} / {}", xpBefore, xpToLevelUp);

    const DriverLevel after = DriverLevel::AfterGaining(lvlBefore, xpBefore, pay.WholeXp());
    lvlRaised = after.levelsGained;
    if (after.level != lvlBefore) Prefs::Level = after.level;
    Prefs::Xp = after.xp;

    // Read after the level and experience are stored: xp and xp2lvl are where the animation ends,
    // while xpBefore and xpToLevelUp are where it starts.
    xp = static_cast<float>(Prefs::Xp);
    xp2lvl = static_cast<float>(Prefs::XpToLevelUp);
    Prefs::CompetedJobs = Prefs::CompetedJobs + 1;
    Prefs::DistanceDriven = Prefs::DistanceDriven + km;
    Prefs::MoneyEarnt = Prefs::MoneyEarnt + totalRew;
    Prefs::TrailerDamage = 1.0f;

    gameObject().SetActive(true);
    if (engine::RevealAnimation* reveal = Get<engine::RevealAnimation>()) reveal->Play();
    if (init) {
        if (GameObject* truck = init->truck.get())
            if (GameObject* still = truck->Find("Static")) still->SetActive(true);
        // Called once the job is cleared and money, level and statistics are booked, so the save
        // follows the complete settlement.
        init->SaveGame();
    }
    const std::string city = Prefs::CurrentCity;
    if (!city.empty()) {
        if (GameObject* board = scene.Find("Map/Cities/" + city + "/" + city + "Repair/Jobs"))
            board->SetActive(true);
        else
            Log::Info("jobs: Map/Cities/{0}/{0}Repair/Jobs is missing; no job board to show", city);
    }

    // The animation waits until TimeStop sets startAnimate. A routine still running from an
    // earlier delivery is stopped first, so that two of them cannot mute and slow the game one
    // after the other.
    startAnimate = false;
    time = 0.0f;
    StopRoutine(timeStop);
    timeStop = StartRoutine(TimeStop());
    SetText("Panel/Double/Text", "Double reward");
    canDouble = true;
    if (GameObject* button = Find("Panel/Double"))
        if (engine::Button* press = button->Get<engine::Button>()) press->SetInteractable(true);

    SocialRv();
}

// Does nothing when signed out, and loses nothing by it: the scores are running totals, and
// achievements without their flag are reported again on the next call.
void JobFunctions::SocialRv()
{
    engine::GamesService& games = engine::GamesService::Get();
    if (!games.IsSignedIn()) return;
    const engine::GamesServiceConfig& ids = games.Config();
    games.ReportScore(ids.ReportIdOf("completedjobs"), Prefs::CompetedJobs, {});
    games.ReportScore(ids.ReportIdOf("distancedriven"), Prefs::DistanceDriven, {});
    const Achievements::Statistics reached { Prefs::CompetedJobs, static_cast<double>(Prefs::DistanceDriven),
        Prefs::Level, static_cast<double>(Prefs::MoneyEarnt) };
    for (const Achievements::Achievement* achievement : Achievements::Reached(reached)) {
        // The answer may come after the loop has moved on, so the callback carries its own copy of
        // the key.
        const std::string flag(achievement->flagKey);
        if (engine::PlainStore::Main().GetInt(flag) == 1) continue;
        // Not confirmed (refused, or the answer never came): asked again after the next delivery.
        games.ReportProgress(ids.ReportIdOf(achievement->id), 100.0, [flag](bool accepted) {
            if (accepted) engine::PlainStore::Main().SetInt(flag, 1);
        });
    }
}

// Muting comes before PlayMenuMusic, so the panel's new music source is not among the silenced
// ones.
engine::Routine JobFunctions::TimeStop()
{
    co_await engine::Wait(kSlowDownDelay);
    mutedSources.clear();
    for (engine::AudioSource* source : gameObject().GetScene()->FindAllOfType<engine::AudioSource>(true)) {
        // Sources that were silent already stay off the list, otherwise RestoreTimeAndSound would
        // turn them on.
        if (source->mute()) continue;
        source->SetMute(true);
        mutedSources.emplace_back(source);
    }
    PlayMenuMusic();
    // Tells RestoreTimeAndSound that there is a time scale and a fixed step to put back.
    timeSlowed = true;
    engine::Time::SetScale(kSlowTimeScale);
    engine::Time::SetFixedStep(kSlowFixedStep);
    lastRealTime = engine::Time::RealNow();
    startAnimate = true;
}

void JobFunctions::PlayMenuMusic()
{
    engine::AudioSource* source = Get<engine::AudioSource>();
    // The source of an earlier delivery is removed first, so that looping songs do not pile up on
    // the panel.
    if (source) engine::Scene::Destroy(source);
    // The pause menu owns the menu music.
    engine::AudioClip song;
    if (MenuEnable* menu = MenuEnable::Of(*gameObject().GetScene())) song = engine::AudioClip::FindLive(menu->song);
    if (!song) {
        Log::Info("jobs: UI/Pause has no menu song; the job-done panel stays quiet");
        return;
    }
    source = gameObject().Add<engine::AudioSource>();
    source->SetClip(song);
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
}

void JobFunctions::OnFrame()
{
    const double now = engine::Time::RealNow();
    // Measured in real time, since the game's own time is slowed while the panel shows, and capped
    // so that a stall does not make the animation jump. lastRealTime also moves on while nothing
    // is animated, which keeps the first step short.
    const float dt = std::min(static_cast<float>(now - lastRealTime), engine::Time::kMaxDelta);
    lastRealTime = now;
    if (!startAnimate) return;
    time += dt;
    engine::Image* fill = ring.get();
    engine::Text* label = xpText.get();
    // With no ring the amount counts as full, so each gained level passes in a single frame and
    // the text still ends on the final figures.
    float amount = fill ? fill->fillAmount() : 1.0f;
    // Each gained level fills the ring once and then empties it. With two levels gained, two full
    // rings pass before the other branch eases to the final experience.
    if (lvlRaised > 0) {
        // Covers a share of the remaining way each frame: with dt 0.02 the share is 0.06, taking
        // 0.5 to 0.53. The steps shrink towards 1, so the level counts as full from 0.99.
        amount = Lerp(amount, 1.0f, dt * 3.0f);
        const int32_t shown = amount >= 0.93f
            ? xpToLevelUp
            : static_cast<int32_t>(Lerp(static_cast<float>(xpBefore), static_cast<float>(xpToLevelUp), dt * 4.0f));
        if (label) label->text = fmt::format("{} / {}", shown, xpToLevelUp);
        if (amount >= 0.99f) {
            ++lvlBefore;
            xpToLevelUp = RvTools::XpToLevelUp(lvlBefore);
            SetText("Panel/Top/Lvl", fmt::format("Lvl {}", lvlBefore));
            amount = 0.0f;
            --lvlRaised;
            // The next level's experience counts up from nothing.
            xpBefore = 0;
        }
    } else {
        // For 400 of 2000 experience the ring comes to rest at 0.2; the limit of 1 again guards
        // the division.
        const float target = xp / std::max(1.0f, xp2lvl);
        amount = Lerp(amount, target, dt);
        const int32_t shown = static_cast<int32_t>(Lerp(static_cast<float>(xpBefore), xp, dt / 1.5f));
        if (label) label->text = fmt::format("{} / {}", shown, static_cast<int32_t>(xp2lvl));
        // Within 0.01 of the target the animation ends, and the exact figures replace the eased
        // ones.
        if (amount >= target - 0.01f) {
            if (label) label->text = fmt::format("{} / {}", static_cast<int32_t>(xp), static_cast<int32_t>(xp2lvl));
            startAnimate = false;
        }
    }
    if (fill) fill->SetFillAmount(amount);
}

void JobFunctions::Double()
{
    if (!canDouble) return;
    // No rewarded videos yet: doubling needs one, so nothing is granted for the press.
    Log::Info("ads: no ad coordinator; the rewarded video \"DubleReward\" is not shown");
}

// Pays totalRew a second time, at most once per delivery, since canDouble is cleared here and set
// again only by AutoPark. Experience and MoneyEarnt stay as they were. A total of 1500 then reads
// as 3000.
void JobFunctions::DoubleReward()
{
    if (!canDouble) {
        Log::Info("jobs: the last job's reward was doubled already, or no job was completed");
        return;
    }
    canDouble = false;
    Prefs::Money = Prefs::Money + totalRew;
    if (GameObject* button = Find("Panel/Double"))
        if (engine::Button* press = button->Get<engine::Button>()) press->SetInteractable(false);
    SetText("Panel/Content/Total", RvTools::MoneyStr(totalRew * 2.0f));
}

void JobFunctions::Continue()
{
    engine::Scene& scene = *gameObject().GetScene();
    if (GameObject* trailer = scene.FindWithTag("Trailer")) engine::Scene::Destroy(trailer);
    if (Init* init = Init::Of(scene)) {
        // The trailer has just been destroyed, so Init and the orbit camera must let go of it too.
        init->trailerTransform = nullptr;
        if (VehicleCameraController* camera = init->vcc.get())
            if (CameraMouseOrbit* orbit = camera->mouseOrbit.get()) orbit->trailer = nullptr;
    }
    if (Vdx_DashboardInputs* dashboard = scene.FindOfType<Vdx_DashboardInputs>()) dashboard->SetLabels();
    // Stopped before time and sound are restored; a routine still in its delay would otherwise
    // mute and slow the game after the panel has closed.
    StopRoutine(timeStop);
    startAnimate = false;
    RestoreTimeAndSound();
    if (engine::AudioSource* music = Get<engine::AudioSource>()) music->Stop();
    gameObject().SetActive(false);
    Log::Info("inter");
}

// Undoes only what TimeStop recorded, so it can be called before the slow-down began or twice in a
// row, as when the panel is destroyed after Continue.
void JobFunctions::RestoreTimeAndSound()
{
    if (timeSlowed) {
        engine::Time::SetScale(1.0f);
        engine::Time::SetFixedStep(engine::VehicleSettings::Get().fixedTimeStep);
        timeSlowed = false;
    }
    // Sources destroyed in the meantime resolve to null and are passed over.
    for (const engine::ObjRef<engine::AudioSource>& source : mutedSources)
        if (engine::AudioSource* live = source.get()) live->SetMute(false);
    mutedSources.clear();
}

} // namespace game

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class AudioSource;
class Image;
class Text;
} // namespace engine

namespace game {

/// The job-done panel "UI/JobDone": completes the running job at the destination (pay-out,
/// level, statistics, save), shows what it paid while time runs slowly, and fills the level
/// ring up to the new experience in real time.
class JobFunctions : public engine::Component {
public:
    /// The first panel created; the "DubleReward" reward action runs on it.
    static engine::ObjRef<JobFunctions> instansh;

    engine::ObjRef<engine::Image> ring; ///< "Panel/Top/Logo/Ring": progress to the next level
    engine::ObjRef<engine::Text> xpText; ///< "Panel/Top/XP"

    float totalRew = 0.0f; ///< money the last completed job paid (R + P + D)
    int32_t lvlBefore = 1; ///< level before the pay-out, then the level the ring shows
    int32_t xpBefore = 0; ///< experience before the pay-out
    int32_t xpToLevelUp = 1000; ///< threshold of the level the ring shows
    int32_t lvlRaised = 0; ///< levels gained still to be shown
    float xp = 0.0f; ///< experience after the pay-out
    float xp2lvl = 1000.0f; ///< threshold after the pay-out
    bool startAnimate = false;
    double lastRealTime = 0.0; ///< s of real time at the previous frame
    float time = 0.0f; ///< s of real time the ring has been filling

    static constexpr float kSlowTimeScale = 0.02f;
    static constexpr float kSlowFixedStep = 0.0004f; ///< s
    static constexpr float kSlowDownDelay = 0.35f; ///< s of game time before time slows

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

    /// Completes the running job: true when the park button was used, false when the trailer
    /// was reversed into the park spot (which adds the parking bonus). Without a running job
    /// nothing is paid (one log line).
    void AutoPark(bool isAutoPark);
    /// After a delivery, while signed in to the games service: the two leaderboard scores and
    /// every achievement now reached that the service has not yet confirmed.
    void SocialRv();
    /// The park panel "UI/Autopark" in mode "slider" (the bar), "wrong" (the wrong-way notice)
    /// or any other text (the park button).
    void ShowParkUi(const std::string& item);
    /// The "Double reward" button: asks for a rewarded video under "DubleReward".
    void Double();
    /// Pays the last job's money a second time, once per job.
    void DoubleReward();
    /// Closes the panel, takes the delivered trailer away and gives normal time and sound back.
    void Continue();
    /// Slows time down under the panel once it has come up, with the menu music playing.
    engine::Routine TimeStop();

    /// Whether the last job's money may still be doubled.
    bool CanDouble() const { return canDouble; }

private:
    void FindParts();
    engine::GameObject* ParkPanel() const;
    engine::GameObject* Find(const std::string& path) const;
    void SetText(const std::string& path, const std::string& text) const;
    void PlayMenuMusic();
    /// Normal speed, the normal fixed step and the sounds TimeStop muted.
    void RestoreTimeAndSound();

    bool canDouble = false;
    bool timeSlowed = false;
    engine::RoutineId timeStop {};
    std::vector<engine::ObjRef<engine::AudioSource>> mutedSources;
};

} // namespace game

#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/time/Routine.h"
#include "platform/ui/UiEvent.h"

namespace engine {

/// An element's entrance: it slides into its place from an offset, or grows to its size from a
/// fraction of it. Its place and size are taken when the element is created, unless
/// RememberRestPose took them before (it takes them again whenever called). Play hides it at once and, after the delay,
/// brings it in; PlayOut takes it the same way back out. Either way `onFinished` runs when the element arrives.
class RevealAnimation : public Component {
public:
    enum class Kind { SlideIn, ScaleIn };
    /// How the motion is paced: EaseOut settles softly, Back overshoots a little and settles
    /// (a button popping up), EaseInOut starts and ends softly.
    enum class Ease { EaseOut, Linear, EaseInOut, Back };

    Kind kind = Kind::SlideIn;
    Ease ease = Ease::EaseOut;
    float duration = 0.35f; ///< seconds at speed 1
    float speed = 1.0f; ///< playback rate; 2 plays in half the time. 0 or less jumps to the end
    glm::vec2 slideFrom { 0.0f, -300.0f }; ///< start offset from its place, canvas units
    float scaleFrom = 0.0f; ///< start size as a fraction of its own (ScaleIn)
    bool useRealTime = false; ///< run while the game is paused
    /// Runs when a Play or PlayOut ends, also when Finish cuts one short (not when the element is
    /// deactivated on the way: it is then simply put at the end). A document sets its bindings ("onFinished":
    /// [{"object": ..., "component": ..., "call": ...}]).
    UiEvent<> onFinished;

    void Play(float delay = 0.0f);
    /// The entrance backwards: from its place out to where Play starts.
    void PlayOut(float delay = 0.0f);
    /// Puts it at the start of the entrance.
    void Hide();
    /// Puts it at the end of the running animation at once (in its place when none runs).
    void Finish();
    bool IsPlaying() const { return playing; }
    /// True while the last Play or PlayOut was an exit.
    bool IsOut() const { return out; }
    void RememberRestPose();
    glm::vec2 restPosition() const { return restAt; }
    glm::vec3 restScale() const { return restSize; }

    /// `ease` applied to a progress in [0, 1]; 0 and 1 are kept.
    static float Eased(Ease ease, float progress);

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnDeactivate() override;

private:
    void Start(float delay, bool outwards);
    Routine Run(float delay);
    /// `progress` 0 is the start of the entrance, 1 its place.
    void Pose(float progress);
    void Arrive();

    glm::vec2 restAt { 0.0f };
    glm::vec3 restSize { 1.0f };
    bool restTaken = false; ///< by RememberRestPose, before or at creation
    bool playing = false;
    bool out = false;
    RoutineId running {};
    uint32_t starts = 0;
};

} // namespace engine

#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/time/Routine.h"

namespace engine {

/// An element's entrance: it slides into its place from an offset, or grows from nothing to
/// its size. Its place and size are taken when the element is created (RememberRestPose takes
/// them again). Play hides it at once and, after the delay, brings it in.
class RevealAnimation : public Component {
public:
    enum class Kind { SlideIn, ScaleIn };

    Kind kind = Kind::SlideIn;
    float duration = 0.35f; ///< seconds
    glm::vec2 slideFrom { 0.0f, -300.0f }; ///< start offset from its place, canvas units
    bool useRealTime = false; ///< run while the game is paused

    void Play(float delay = 0.0f);
    /// Puts it at the start of the animation.
    void Hide();
    /// Puts it in its place at once, ending a running animation.
    void Finish();
    bool IsPlaying() const { return playing; }
    void RememberRestPose();
    glm::vec2 restPosition() const { return restAt; }
    glm::vec3 restScale() const { return restSize; }

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnDeactivate() override;

private:
    Routine Run(float delay);
    void Pose(float progress);

    glm::vec2 restAt { 0.0f };
    glm::vec3 restSize { 1.0f };
    bool playing = false;
    RoutineId running {};
};

} // namespace engine

#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/rain/RainField.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class Mesh;
class MeshRenderer;

/// Rain falling around the camera: thin streaks in a column about it, drawn in the transparent
/// pass, more and faster ones the stronger the `intensity`. Switching the component off (as a
/// tunnel does), deactivating its object or an intensity of 0 stops it: nothing is then updated
/// or drawn. The streaks are drawn by the renderer of a child "Streaks", made the first time
/// rain falls.
class RainEffect final : public Component {
public:
    static constexpr const char* kStreaksName = "Streaks";

    float intensity = 1.0f; ///< 0 (dry) to 1 (downpour)
    /// Most streaks drawn, whatever the scene asks: each is a quad rebuilt every frame.
    static constexpr int32_t kMostStreaks = 20000;

    int32_t maxStreaks = 1400; ///< streaks at full intensity, up to kMostStreaks
    float radius = 16.0f; ///< metres from the camera to the sides of the column of rain
    float height = 14.0f; ///< metres of the column, centred on the camera
    float slowFall = 6.0f; ///< m/s of the drops in the lightest rain
    float fastFall = 11.0f; ///< m/s in a downpour
    float streakSeconds = 0.045f; ///< seconds of a drop's fall that one streak shows
    float streakWidth = 0.02f; ///< metres
    glm::vec4 color { 0.72f, 0.76f, 0.84f, 0.45f }; ///< at full intensity; light rain is fainter
    glm::vec3 wind { 0.8f, 0.0f, 0.3f }; ///< m/s
    ObjRef<Transform> target; ///< what the rain falls around; none: the main camera

    void Reflect(Reflector& r) override;
    void OnStart() override;
    void OnDeactivate() override;
    void OnLateFrame() override;

    /// Sets the intensity, held to 0..1 (not a number counts as 0).
    void SetIntensity(float value);
    /// Rain is falling: the component is on, its object active and the intensity above 0.
    bool IsFalling() const;
    /// Streaks drawn in the last frame (0 when it is not raining).
    int32_t StreakCount() const { return drawn; }
    /// Frames in which it laid out its streaks.
    int64_t Updates() const { return updates; }
    /// The renderer of its streaks; null until rain first fell.
    MeshRenderer* Renderer() const { return renderer.get(); }

private:
    Transform* Around() const;
    bool EnsureStreaks();
    void Hide();

    ObjRef<MeshRenderer> renderer;
    std::shared_ptr<Mesh> mesh;
    RainField field;
    float clock = 0.0f;
    glm::vec3 lastEye { 0.0f };
    glm::vec3 eyeVelocity { 0.0f };
    bool seenEye = false;
    int32_t drawn = 0;
    int64_t updates = 0;
};

} // namespace engine

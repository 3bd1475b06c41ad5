/*
 * Judges how a trailer stands in the spot and drives the park panel and its bar. An enter event
 * arms the spot, stay events pass both poses to Judge, and the result moves the bar, changes the
 * panel's mode or completes the parking through JobFunctions. Leaving disarms the spot and returns
 * the panel to its "button" mode.
 */
#include "jobs/ParkSpot.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "jobs/JobFunctions.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Slider.h"

namespace game {

REGISTER_COMPONENT(ParkSpot)

using engine::GameObject;

namespace {

constexpr float kEmptyBar = 0.1f;

/// `degrees` brought into [-180, 180].
float Wrapped(float degrees)
{
    // std::fmod keeps the sign of its first operand, hence the correction below: -350 becomes
    // -170, then 190, and ends as 10.
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped - 180.0f;
}

} // namespace

float ParkSpot::Yaw(const glm::quat& rotation)
{
    // Only the horizontal part of the forward vector counts, so a slope hardly matters; facing +z
    // gives 0 and facing +x gives 90.
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

std::string ParkSpot::Judge(
    glm::vec3 spotPosition, float spotYaw, glm::vec3 trailerPosition, float trailerYaw, float& percent)
{
    const float angle = std::fabs(Wrapped(spotYaw - trailerYaw));
    // Returning here leaves percent at its previous value.
    if (angle <= kRightWayAngle) return "wrong";
    const glm::vec3 offset = trailerPosition - spotPosition;
    // The fall is quadratic: 2 m off gives 100 - 400 / 170 = 97.6 and parks, 3 m off gives 94.7
    // and does not. Beyond about 13 m the result is negative.
    percent = 100.0f - glm::dot(offset, offset) * 100.0f / kEmptyDistanceSquared;
    return percent >= kCompletePercent ? "park" : "slider";
}

void ParkSpot::OnStart()
{
    engine::Scene& scene = *gameObject().GetScene();
    if (!slider)
        if (GameObject* bar = scene.Find("UI/Autopark/Bg/Slider")) slider = bar->Get<engine::Slider>();
    if (!jf)
        if (GameObject* panel = scene.Find("UI/JobDone")) jf = panel->Get<JobFunctions>();
    if (!jf) engine::Log::Warn("jobs: UI/JobDone has no JobFunctions; parking in the spot completes nothing");
    if (engine::Slider* bar = slider.get()) bar->SetValueWithoutNotify(kEmptyBar);
}

bool ParkSpot::IsTrailer(const engine::Collider& other)
{
    // The tag is read from the parent, so the collider must sit on a direct child of the object
    // tagged "Trailer".
    const GameObject* parent = other.gameObject().Parent();
    return parent && parent->CompareTag("Trailer");
}

void ParkSpot::OnTriggerEnter(engine::Collider& other)
{
    if (IsTrailer(other)) entered = true;
}

void ParkSpot::OnTriggerStay(engine::Collider& other)
{
    if (!entered || !IsTrailer(other)) return;
    const engine::Transform& trailer = other.transform();
    const std::string mode
        = Judge(transform().position(), Yaw(transform().rotation()), trailer.position(), Yaw(trailer.rotation()), perc);
    engine::Slider* bar = slider.get();
    if (mode == "park") {
        if (bar) bar->SetValueWithoutNotify(1.0f);
        // Disarmed before the panel is told, so further stay events cannot complete the job again
        // until a trailer collider re-enters.
        entered = false;
        if (JobFunctions* panel = jf.get()) panel->AutoPark(false);
        return;
    }
    if (mode == "slider" && bar) bar->SetValueWithoutNotify(perc / 100.0f);
    // The bar follows each stay event, but the panel is called only when the mode changes.
    if (mode != lastMenu) {
        if (JobFunctions* panel = jf.get()) panel->ShowParkUi(mode);
        lastMenu = mode;
    }
}

void ParkSpot::OnTriggerExit(engine::Collider& other)
{
    if (!IsTrailer(other)) return;
    entered = false;
    if (JobFunctions* panel = jf.get()) panel->ShowParkUi("button");
    // Forgetting the mode makes the next entry show its panel again, even if the mode is the same
    // as before.
    lastMenu.clear();
}

} // namespace game

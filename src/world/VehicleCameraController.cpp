/*
 * Runs the truck's camera as a small state machine: `mode` holds the request and `m_prevMode` the
 * mode last entered, and the late step swaps modes when the two differ before it updates the
 * running one. The button therefore only changes a number. OnActivate has to come first, as it
 * finds the truck and initialises the modes; until then a step does nothing.
 */
#include "world/VehicleCameraController.h"

#include "data/Prefs.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/store/Stores.h"
#include "platform/vehicle/TruckController.h"
#include "world/CameraMouseOrbit.h"

namespace game {

REGISTER_COMPONENT(VehicleCameraController)

void VehicleCameraController::Reflect(engine::Reflector& r)
{
    r.Field("mode", mode);
    r.Field("target", target);
    r.Field("attachTo", attachTo);
    r.Field("mouseOrbit", mouseOrbit);
    r.Field("lookAt", lookAt);
    r.Field("z", z);
}

engine::Transform* VehicleCameraController::FindTruck(engine::Scene& scene)
{
    // The player's truck carries the tag "Player"; traffic drives with its own components.
    if (engine::GameObject* player = scene.FindWithTag("Player"))
        if (player->Get<engine::TruckController>()) return &player->transform();
    // Without a tagged truck, any truck controller in the scene will do; null if there is none.
    auto* controller = scene.FindOfType<engine::TruckController>();
    return controller ? &controller->transform() : nullptr;
}

CameraMode* VehicleCameraController::Mode(int index) const
{
    if (index == 1) return mouseOrbit.get(); // a handle: the component may have gone
    return index >= 0 && index < kModes ? m_cameraModes[static_cast<size_t>(index)] : nullptr;
}

void VehicleCameraController::OnActivate()
{
    engine::Scene& scene = *gameObject().GetScene();
    // If no truck is found, the target set in the scene stays.
    if (engine::Transform* truck = FindTruck(scene)) target = truck;
    m_transform = &transform();
    if (!mouseOrbit) mouseOrbit = gameObject().Get<CameraMouseOrbit>();
    if (!mouseOrbit) mouseOrbit = gameObject().Add<CameraMouseOrbit>();
    // The orbit slot is a plain pointer used for initialising just below; later calls go through
    // Mode, which reads the handle instead.
    m_cameraModes = { &attachTo, mouseOrbit.get(), &lookAt };
    for (CameraMode* each : m_cameraModes)
        if (each) each->Initialize(transform());
    modesReady = true;
    m_prevTarget = target.get();
    if (mode < 0 || mode >= kModes) mode = 1;
    if (CameraMode* running = Mode(mode)) {
        running->Activate(transform(), target.get(), m_targetOffset);
        running->Reset(transform(), target.get(), m_targetOffset);
    }
    // The order matters: `m_prevMode` keeps the scene's mode while `mode` takes the stored one.
    // With 1 in the scene and 2 stored, the first step sees 2 against 1, leaves orbit and enters
    // roadside; setting both to 2 would skip that entry.
    m_prevMode = mode;
    if (engine::Stores::IsOpen()) mode = Prefs::Camera;
}

void VehicleCameraController::Step()
{
    if (!modesReady) return;
    // A stored mode out of range (a damaged save) is the orbit view.
    if (mode < 0 || mode >= kModes) mode = 1;
    if (mode != m_prevMode) {
        if (CameraMode* old = Mode(m_prevMode)) old->Deactivate(transform(), target.get(), m_targetOffset);
        if (CameraMode* next = Mode(mode)) {
            next->Activate(transform(), target.get(), m_targetOffset);
            next->Reset(transform(), target.get(), m_targetOffset);
        }
        m_prevMode = mode;
    }
    if (CameraMode* running = Mode(mode)) running->Update(transform(), target.get(), m_targetOffset, z);
}

void VehicleCameraController::OnLateFrame() { Step(); }

void VehicleCameraController::OnDeactivate()
{
    // Leaves the mode really running: a request made since the last step is in `mode` but has not
    // been entered.
    if (CameraMode* running = Mode(m_prevMode)) running->Deactivate(transform(), target.get(), m_targetOffset);
}

void VehicleCameraController::NextCameraMode()
{
    if (!enabled()) return;
    mode += 1;
    if (mode >= kModes) mode = 0;
}

void VehicleCameraController::SetCamera() { SetCamera(nullptr); }

void VehicleCameraController::SetCamera(engine::Transform* truck)
{
    // Unlike OnActivate, this takes the lookup's result even when it is null.
    target = truck ? truck : FindTruck(*gameObject().GetScene());
    m_prevTarget = target.get();
    // The target reaches every mode through its next Update, so only the cab view is activated
    // again here.
    if (mode == 0 && modesReady) attachTo.Activate(transform(), target.get(), glm::vec3(0.0f));
}

void VehicleCameraController::ResetCamera()
{
    if (!enabled()) return;
    if (CameraMode* running = Mode(m_prevMode)) running->Reset(transform(), target.get(), m_targetOffset);
}

} // namespace game

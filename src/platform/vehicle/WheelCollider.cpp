/*
 * Connects a wheel's stored settings with its runtime Wheel and its visible model. OnCreate checks
 * the settings, builds the runtime wheel from them and looks up the truck it obeys. The frame
 * update then only reads the spin and compression left by the physics.
 */
#include "platform/vehicle/WheelCollider.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"

namespace engine {

REGISTER_COMPONENT(WheelCollider)

void WheelCollider::Reflect(Reflector& r)
{
    r.Field("settings", settings);
    r.Field("wheelModel", wheelModel);
    r.Field("isGrounded", isGrounded);
    r.Field("compression", compression);
    r.Field("load", load);
    r.Field("slipRatio", slipRatio);
    r.Field("slipAngle", slipAngle);
    r.Field("steerAngle", steerAngle);
}

void WheelCollider::OnCreate()
{
    if (auto checked = settings.Check(); !checked) {
        Log::Warn("vehicle: {}: settings.{}; using the built-in wheel", gameObject().Path(), checked.error());
        settings = WheelSettings {};
    }
    // The runtime wheel keeps its own copy, so later edits to the settings field do not reach the
    // solver.
    wheel = Wheel(settings);
    RefreshController();
}

void WheelCollider::RefreshController()
{
    TruckController* found = nullptr;
    // A trailer above the wheel takes precedence. If it has no truck the result is null, and no
    // other controller is searched for.
    if (TruckTrailer* trailer = gameObject().GetInParents<TruckTrailer>())
        found = trailer->truck.get();
    else
        found = gameObject().GetInParents<TruckController>();
    controller = found;
}

TruckController* WheelCollider::carController() const { return controller.get(); }

Rigidbody* WheelCollider::Body() const { return gameObject().GetInParents<Rigidbody>(); }

void WheelCollider::OnLateFrame()
{
    spinAngle = Math::Repeat(spinAngle + wheel.AngularVelocity() * Math::kRad2Deg * Time::Delta(), 360.0f);
    Transform* model = wheelModel.get();
    if (!model) return;
    const Transform& mount = transform();
    // In the air the compression still holds its last grounded value, so it is ignored and the
    // wheel hangs at full rest length.
    float hang = settings.suspension.restLength - (isGrounded ? compression : 0.0f);
    model->SetPositionAndRotation(
        mount.position() - mount.up() * hang, mount.rotation() * Math::Euler(spinAngle, steerAngle, 0.0f));
}

} // namespace engine

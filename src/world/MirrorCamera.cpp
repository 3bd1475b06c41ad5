#include "world/MirrorCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Wait.h"

namespace game {

REGISTER_COMPONENT(MirrorCamera)

void MirrorCamera::Reflect(engine::Reflector& r)
{
    r.Field("cam", cam);
    r.Field("shortWait", shortWait);
}

void MirrorCamera::OnActivate()
{
    if (!cam) cam = gameObject().Get<engine::Camera>();
    StopRoutine(running);
    running = StartRoutine(RenderLoop());
}

void MirrorCamera::OnDeactivate() { StopRoutine(running); }

engine::Routine MirrorCamera::RenderLoop()
{
    for (;;) {
        if (engine::Camera* camera = cam.get()) camera->Render();
        co_await engine::Wait(shortWait);
    }
}

} // namespace game

#include "world/MirrorCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/time/WaitUntil.h"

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
    // Each render is due `shortWait` after the one before was due, not after it happened: a
    // wait that ends at the next frame would otherwise lose the rest of a frame every time.
    double due = engine::Time::Now();
    for (;;) {
        if (engine::Camera* camera = cam.get()) camera->Render();
        due += shortWait;
        // Far behind (time stood still, or a long frame): start counting from now.
        if (engine::Time::Now() - due > 0.5) due = engine::Time::Now() + shortWait;
        co_await engine::WaitUntil([due] { return engine::Time::Now() >= due - 1e-6; });
    }
}

} // namespace game

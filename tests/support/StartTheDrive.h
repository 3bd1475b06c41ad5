#pragma once

#include <string>

#include "driving/Init.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "support/DrivingFrame.h"

namespace testing_support {

/// Presses the start shot's "ENGINE START" button ("UI/StartEngine000/Button") as the player
/// does. False when it is not on screen (a scene without the start shot).
inline bool PressEngineStart(engine::Scene& scene)
{
    engine::GameObject* object = scene.Find("UI/StartEngine000/Button");
    auto* button = object ? object->Get<engine::Button>() : nullptr;
    if (!button || !object->activeInHierarchy()) return false;
    button->onClick.Invoke();
    return true;
}

/// The opening of a drive from the start shot: presses the start (after the scene's first
/// frame, which sets the shot up), then steps `step`-second
/// frames until the driving camera has taken over (at most `limit` seconds, about 5 are
/// needed). True when it did; a scene without the start shot is taken as started.
inline bool StartTheDrive(engine::Scene& scene, float step = 0.02f, float limit = 10.0f)
{
    game::Init* init = game::Init::Of(scene);
    if (!init || !init->startAnimate || init->isCamActivated) return true;
    // The shot is set up by the scene's start step, in its first frame.
    for (int i = 0; i < 3 && !PressEngineStart(scene); ++i) {
        DrivingFrame(scene, step);
        limit -= step;
    }
    if (!init->IsEngineStartPressed()) return false;
    while (!init->isCamActivated && limit > 0.0f) {
        DrivingFrame(scene, step);
        limit -= step;
    }
    return init->isCamActivated;
}

} // namespace testing_support

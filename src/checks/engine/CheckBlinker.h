#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace checks {

/// Switches another object on and off from a timed routine, in scaled or real time.
class CheckBlinker : public engine::Component {
public:
    engine::ObjRef<engine::GameObject> target;
    float interval = 0.5f; ///< seconds between switches
    bool realTime = false; ///< wait in real time instead of scaled time
    int32_t toggles = 0; ///< switches made so far

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;

private:
    engine::Routine Blink();
};

} // namespace checks

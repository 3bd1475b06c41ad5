#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

/// Switches another object on and off from a timed routine, in scaled or real time.
class CheckBlinker : public Component {
public:
    ObjRef<GameObject> target;
    float interval = 0.5f; ///< seconds between switches
    bool realTime = false; ///< wait in real time instead of scaled time
    int32_t toggles = 0; ///< switches made so far

    void Reflect(Reflector& r) override;
    void OnStart() override;

private:
    Routine Blink();
};

} // namespace engine

#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace checks {

/// Writes down the lifecycle steps it receives and runs a nested routine, so a scene dump shows
/// the order of steps, resolved references and the effect of routines.
class CheckRecorder : public engine::Component {
public:
    engine::ObjRef<engine::GameObject> partner; ///< any object; the dump shows where it points
    engine::ObjRef<engine::Transform> partnerTransform;
    float sequenceWait = 1.0f; ///< seconds the nested routine waits
    std::vector<std::string> events; ///< "create", "activate", "start", "sequence", ...
    int32_t frames = 0;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override { events.push_back("create"); }
    void OnActivate() override;
    void OnStart() override;
    void OnFrame() override { ++frames; }
    void OnDeactivate() override { events.push_back("deactivate"); }
    void OnAppQuit() override { events.push_back("quit"); }

private:
    engine::Routine Sequence();
    engine::Routine Pause(float seconds);
};

} // namespace checks

#pragma once

#include <string>
#include <vector>

#include "platform/context/Context.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjRef.h"
#include "platform/scene/Reflector.h"

namespace testing_support {

/// Every lifecycle step of every Probe of the current context, as "object:step", in the order
/// they happened.
struct ProbeSteps {
    std::vector<std::string> steps;
};
inline std::vector<std::string>& ProbeLog() { return engine::Context::Current().Get<ProbeSteps>().steps; }

/// Writes its lifecycle steps to ProbeLog; carries a few fields of each reflected kind.
class Probe : public engine::Component {
public:
    int32_t number = 0;
    float speed = 1.0f;
    std::string label;
    std::vector<int32_t> numbers;
    engine::ObjRef<engine::GameObject> other;
    engine::ObjRef<engine::Transform> otherTransform;
    engine::ObjRef<Probe> otherProbe;
    bool logFrames = false;

    void Reflect(engine::Reflector& r) override
    {
        r.Field("number", number);
        r.Field("speed", speed);
        r.Field("label", label);
        r.Field("numbers", numbers);
        r.Field("other", other);
        r.Field("otherTransform", otherTransform);
        r.Field("otherProbe", otherProbe);
        r.Field("logFrames", logFrames);
    }

    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnStart() override { Note("start"); }
    void OnFixedStep() override
    {
        if (logFrames) Note("fixed");
    }
    void OnFrame() override
    {
        ++frames;
        if (logFrames) Note("frame");
    }
    void OnLateFrame() override
    {
        if (logFrames) Note("late");
    }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroy() override { Note("destroy"); }
    void OnAppPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnAppQuit() override { Note("quit"); }

    int frames = 0;

private:
    void Note(const char* step) { ProbeLog().push_back(gameObject().Name() + ":" + step); }
};

/// A component that overrides no step at all.
class Idle : public engine::Component { };

} // namespace testing_support

#pragma once

#include "platform/scene/Component.h"

namespace game {

/// The start shot's big round button ("UI/StartEngine000/Button"): draws its ring and power
/// icons once per context, gives them to its "Ring" and "Icon" images, sinks a little while
/// pressed and breathes its ring while it waits.
class StartEngineButton : public engine::Component {
public:
    static constexpr const char* kRingSprite = "EngineStartRing";
    static constexpr const char* kPowerSprite = "EngineStartPower";

    /// Registers the two sprites (again, harmlessly, in a context that has them).
    static void RegisterSprites();

    void OnCreate() override;
    void OnFrame() override;

private:
    float clock = 0.0f; ///< s since shown, for the ring's breathing
};

} // namespace game

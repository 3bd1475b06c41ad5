#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

/// The pressed look of a touch control: while the TouchButton on its object is held (or the
/// SteeringWheel on it is turned) the control grows a little and every graphic in it darkens.
/// A mirrored control stays mirrored; the `upright` child is turned back so that its text
/// still reads.
class TouchControlLook : public engine::Component {
public:
    float pressedScale = 1.08f;
    float pressedShade = 0.7f; ///< colour multiplier while held
    engine::ObjRef<engine::Transform> upright;

    void Reflect(engine::Reflector& r) override;
    void OnFrame() override;
    void OnDeactivate() override;

    bool Held() const;

private:
    void Show(bool held);
    bool shownHeld = false;
    bool shaded = false; ///< the tint was written at least once
};

} // namespace game

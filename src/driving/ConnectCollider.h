#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// On a coupling aid's trigger volume (the waiting trailer's "Static/ConnectPoint"): while the
/// truck's coupling volume, a collider named "ConnectCollider", is inside it, the coupling
/// button ("UI/Controls" child "ConnectTrailer") shows; when it leaves, the button hides. The
/// aids are inactive while a trailer is coupled, so the button cannot show then.
class ConnectCollider : public engine::Component {
public:
    static constexpr const char* kButtonPath = "UI/Controls/ConnectTrailer";
    static constexpr const char* kPartnerName = "ConnectCollider";

    /// The coupling button; found at the start step when the scene leaves it empty.
    engine::ObjRef<engine::GameObject> connectTrailerButton;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    /// Leaving with the truck inside (coupled, the trailer removed) hides the button too.
    void OnDeactivate() override;

private:
    bool partnerInside = false;
};

} // namespace game

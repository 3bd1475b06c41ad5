/*
 * Shows the coupling button while the partner volume is inside the trigger, and hides it when the
 * partner leaves or the component is deactivated. The enter and exit handlers keep partnerInside,
 * from which OnDeactivate tells whether there is a button to hide.
 */
#include "driving/ConnectCollider.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"

namespace game {

REGISTER_COMPONENT(ConnectCollider)

void ConnectCollider::Reflect(engine::Reflector& r) { r.Field("connectTrailerButton", connectTrailerButton); }

void ConnectCollider::OnStart()
{
    if (!connectTrailerButton) connectTrailerButton = gameObject().GetScene()->Find(kButtonPath);
}

void ConnectCollider::OnTriggerEnter(engine::Collider& other)
{
    if (other.gameObject().Name() != kPartnerName) return;
    partnerInside = true;
    if (engine::GameObject* button = connectTrailerButton.get()) button->SetActive(true);
}

void ConnectCollider::OnTriggerExit(engine::Collider& other)
{
    if (other.gameObject().Name() != kPartnerName) return;
    partnerInside = false;
    if (engine::GameObject* button = connectTrailerButton.get()) button->SetActive(false);
}

void ConnectCollider::OnDeactivate()
{
    // With no partner inside, the button is left as it is.
    if (!partnerInside) return;
    partnerInside = false;
    if (engine::GameObject* button = connectTrailerButton.get()) button->SetActive(false);
}

} // namespace game

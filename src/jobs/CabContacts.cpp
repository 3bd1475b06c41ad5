#include "jobs/CabContacts.h"

#include "jobs/TruckDamage.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"

namespace game {

REGISTER_COMPONENT(CabContacts)

void CabContacts::OnContactBegin(const engine::Contact& contact)
{
    // The cab sits under "Chassis" of the truck's root.
    for (engine::GameObject* up = gameObject().Parent(); up; up = up->Parent())
        if (auto* damage = up->Get<TruckDamage>()) {
            damage->OnContactBegin(contact);
            return;
        }
}

} // namespace game

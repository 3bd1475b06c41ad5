#pragma once

#include "platform/scene/Component.h"

namespace game {

/// On a truck's cab ("Chassis/Head"), a body of its own on the frame: hands the cab's contacts
/// to the truck's TruckDamage, so a crash cab first wears the truck as one through the frame
/// does, with the one cooldown.
class CabContacts : public engine::Component {
public:
    void OnContactBegin(const engine::Contact& contact) override;
};

} // namespace game

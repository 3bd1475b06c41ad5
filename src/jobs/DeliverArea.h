#pragma once

#include "platform/scene/Component.h"

namespace game {

/// Delivery area "Areas/DeliverAreas/<city>": a box trigger volume named after its city, with
/// the park point "ParkPoint" where the route puts the park spot. It has no scene-set fields.
class DeliverArea : public engine::Component { };

} // namespace game

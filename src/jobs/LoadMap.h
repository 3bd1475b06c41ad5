#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// Streaming zone "Map/LoadMap/<section>Load": a trigger volume that switches its map section
/// on while the truck is inside.
class LoadMap : public engine::Component {
public:
    bool isins = false; ///< the truck is inside the zone
    bool isunl = false; ///< the zone has switched its section off
    /// The loading overlay shown around an interstitial.
    engine::ObjRef<engine::GameObject> Loading;

    void Reflect(engine::Reflector& r) override;
};

} // namespace game

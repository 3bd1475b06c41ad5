#pragma once

#include <string>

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
    /// The truck (a collider tagged "Player") entering switches the section on.
    void OnTriggerEnter(engine::Collider& other) override;
    /// ... and leaving switches it off again.
    void OnTriggerExit(engine::Collider& other) override;
    /// Shows `Loading` for 1.4 s (the interstitial in between comes with the ad coordinator).
    engine::Routine LoadingMap();

private:
    /// The section this zone streams: "Map/Cities/<city>" or "Map/<section>".
    engine::GameObject* Section(bool& isCity, std::string& name) const;
};

} // namespace game

#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace game {

/// Service station: a trigger volume on the map that is a repair shop or a fuel pump.
class RepairAndGas : public engine::Component {
public:
    /// "Repair" makes a repair shop; any other text a fuel pump.
    std::string Type;
    /// Price factor: a full repair costs price × 500, a litre of fuel costs price.
    float price = 1.0f;
    /// The station's dialog is open.
    bool hasEntered = false;

    /// The first station created; the repair and fuel reward actions run on it.
    static engine::ObjRef<RepairAndGas> Instansh;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace game

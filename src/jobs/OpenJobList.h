#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace game {

/// Job-board point "Map/Cities/<city>/<city>Repair/Jobs": a trigger volume that offers to open
/// the job board.
class OpenJobList : public engine::Component {
public:
    bool hasEntered = false; ///< the prompt is showing for this point

    void Reflect(engine::Reflector& r) override;
    /// The truck's traffic body (tagged "PlayerTraffic") driving in shows the prompt "UI/ShowJobList".
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    /// Opens the in-game menu on its job board, the city's list built and its first job selected.
    void ShowList();
};

} // namespace game

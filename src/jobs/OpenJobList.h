#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace game {

/// Job-board point "Map/Cities/<city>/<city>Repair/Jobs": a trigger volume that offers to open
/// the job board.
class OpenJobList : public engine::Component {
public:
    bool hasEntered = false; ///< the prompt is showing for this point
    /// The truck stands in the point but the engine-start shot still runs: the prompt waits
    /// for the drive to begin rather than covering the start button.
    bool promptWaiting = false;

    void Reflect(engine::Reflector& r) override;
    /// The truck's traffic body (tagged "PlayerTraffic") driving in shows the prompt "UI/ShowJobList".
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    /// Only the truck leaving hides the prompt: a car passing through the point does not.
    void OnTriggerExit(engine::Collider& other) override;
    /// Opens the in-game menu on its job board, the city's list built and its first job selected.
    void ShowList();

private:
    bool DriveStarted() const;
    void ShowPrompt();
};

} // namespace game

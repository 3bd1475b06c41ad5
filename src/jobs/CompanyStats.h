#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace game {

/// The company page of the job board ("UI/SettingsPanel/Navigation/Company"): the player's
/// fleet, jobs, money and distance, filled each time the page shows, with the games service's
/// achievements and leaderboards one press away.
class CompanyStats : public engine::Component {
public:
    void Reflect(engine::Reflector& r) override;
    void OnActivate() override;
    /// Fills the page from the saved state.
    void Fill();
    /// "Open" (the board's company button: this page instead of the jobs or the current job),
    /// "Back" (the page the board shows otherwise), "Achievements", "Leaderboards" (the games
    /// service's own screens). Other names do nothing.
    void OnClick(std::string_view action);

private:
    void SetText(const std::string& path, const std::string& text) const;
};

} // namespace game

#pragma once

#include <string>

#include "checks/world/WorldDriveOptions.h"
#include "platform/app/CommandLineGroup.h"

namespace checks {

/// The drive check's options on the program's command line (--truck, --trailer, --city, --hour,
/// --sheet, --sheet-dir, --follow-route), listed in --help under "Driving checks". Applied, they become the run's
/// WorldDriveOptions.
class WorldDriveCommandLine : public engine::CommandLineGroup {
public:
    static constexpr const char* kHeading = "Driving checks";

    std::string Heading() const override { return kHeading; }
    std::string Description() const override;
    void AddOptions(CLI::App& group) override;
    [[nodiscard]] tl::expected<void, std::string> Validate(const engine::AppOptions& options) const override;
    void Apply(engine::Context& context) const override;

    /// What was parsed.
    const WorldDriveOptions& Parsed() const { return parsed; }

private:
    WorldDriveOptions parsed;
};

} // namespace checks

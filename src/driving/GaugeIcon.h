#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

/// Gives the Image beside it one of the dashboard's drawn pictures (GaugeIcons) by name. The
/// pictures exist only once the game has drawn them, after the interface's documents are read,
/// so the images name them here rather than in their own sprite field.
class GaugeIcon : public engine::Component {
public:
    std::string sprite; ///< "GaugeFuelPump", "GaugeRpmDial", ...

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
};

} // namespace game

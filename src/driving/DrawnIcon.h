#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

/// Gives the Image on its object one of the interface's icons drawn in code (DashboardIcons,
/// GaugeIcons, TouchControlIcons), by name. Those icons are made at run time, after the
/// documents named their sprites, so the image takes its sprite here when it is created.
class DrawnIcon : public engine::Component {
public:
    std::string icon; ///< a drawn icon's name, or a built-in sprite

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
};

} // namespace game

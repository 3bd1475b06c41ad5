#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace engine {

class IconPainter;

/// The sprites images can name. Built in, drawn by code in white (an image's colour tints
/// them): "White", "Disc", "Ring" (the gauges' track; fill it radially), "RoundedPanel"
/// (sliced), "Arrow" (points right), "Lamp" (headlight), "Pedal" (throttle), "BrakePedal",
/// "SteeringWheel", "Check", "Cross". More can be registered at run time (pictures made from
/// pixels), under names of their own.
class Sprites {
public:
    /// The sprite called `name`, or null with one log line per unknown name.
    static std::shared_ptr<const Sprite> Get(std::string_view name);
    /// Adds or replaces a sprite under its name.
    static void Register(std::shared_ptr<const Sprite> sprite);
    /// Adds or replaces the picture an IconPainter drew, under `name`.
    static void Register(std::string name, const IconPainter& painter);
    static std::vector<std::string> BuiltInNames();
};

} // namespace engine

#pragma once

#include <vector>

#include "data/Custom.h"
#include "platform/scene/Component.h"

namespace game {

/// A road or junction segment of the route template "Navigation": a spline whose children are
/// its control points, and the routes it belongs to.
class NavigationPath : public engine::Component {
public:
    /// The segment is part of the route from `From` to each city of `To`.
    struct Navigate {
        Custom::Cities From = Custom::Cities::Toronto;
        std::vector<Custom::Cities> To;
    };

    std::vector<Navigate> NavigateTo;
    /// True when the segment is driven from its first control point to its last, false (the
    /// default) when driven the other way.
    bool IsArrowsStraight = false;

    /// Cities are read and written by name; an entry whose `From` names no city is dropped, and
    /// so is each unknown name in a `To` list, with one log line each.
    void Reflect(engine::Reflector& r) override;
};

} // namespace game

#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class Spline;

/// Lays copies of an arrow along a spline, `spacing` metres apart, as children of its
/// object-creating stage. Its input is the "Spline Path": the spline to follow. The arrows are
/// laid out whenever the generator becomes active with an input, and again whenever the input
/// changes or its control points move (which replaces every child of the stage).
///
/// Arrows lie flat: the stage is kept turned so that its +z points up (world +y), and each
/// arrow's local rotation is a turn about that z only, pointing the arrow's local +y along the
/// direction of travel. Turning an arrow about its local z by 180° (local Euler (0, 0, z - 180))
/// therefore makes it point back along the spline.
class SplineGenerator : public Component {
public:
    ObjRef<Spline> splinePath; ///< the "Spline Path" input
    /// The object copied for each arrow, usually an inactive child of the generator; when unset,
    /// `arrowTemplate` is copied instead.
    ObjRef<GameObject> arrow;
    std::string arrowTemplate; ///< template name ("Navigation/Arrow") used when `arrow` is unset
    /// The object-creating stage: the arrows are its children, and every child it has belongs to
    /// the generator. When unset, a child "Create Objects" is made for it.
    ObjRef<GameObject> stage;
    float spacing = 10.0f; ///< metres along the spline between arrows; must be above 0
    float startDistance = 5.0f; ///< metres from the spline's start to the first arrow
    float height = 0.1f; ///< metres above the spline (world up)
    /// maxArrows above this counts as this: each arrow is an object.
    static constexpr int32_t kMostArrows = 5000;

    int32_t maxArrows = 500; ///< most arrows one spline gets, up to kMostArrows
    int32_t generated = 0; ///< arrows laid by the last layout

    static constexpr const char* kStageName = "Create Objects";

    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnFrame() override;

    /// Lays the arrows out again from the current input. Returns the number laid.
    int32_t Refresh();
    /// The object-creating stage (made on first use), or null on an object being destroyed.
    GameObject* Stage();

private:
    ObjectId laidFor; ///< the input the current arrows follow
    uint64_t laidRevision = 0;
};

} // namespace engine

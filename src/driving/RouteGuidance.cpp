#include "driving/RouteGuidance.h"

namespace game {

// Placeholder bodies: the route's building and measuring land with the route guidance work.
void RouteGuidance::Bind(Binding b) { binding = b; }
void RouteGuidance::SetTruck(engine::ObjRef<engine::GameObject> truck) { binding.truck = truck; }
void RouteGuidance::SetNavigation(bool, bool) { }
engine::Routine RouteGuidance::CalculateNavigationLength() { co_return; }
engine::Routine RouteGuidance::CalculateLeftLength() { co_return; }
void RouteGuidance::MeasureOnce(glm::vec3) { }
void RouteGuidance::FinishJob() { }
void RouteGuidance::SetNavArrows(engine::Transform&, bool) { }

} // namespace game

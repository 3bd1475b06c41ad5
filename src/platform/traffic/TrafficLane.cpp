/*
 * Keeps the active lanes in a list per context and works out each lane's path, stops, feeders and
 * merge zones only when asked. Coming and going lanes raise a shared generation, by which cached
 * feeders and merge zones are known to be stale. Geometry goes through `Path()`, which looks for
 * changes to the road once a frame; a rebuild also drops the merge zones and marks the stops for
 * placing again.
 */
#include "platform/traffic/TrafficLane.h"

#include <algorithm>

#include "platform/context/Context.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/spline/Spline.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLight.h"

namespace engine {

REGISTER_COMPONENT(TrafficLane)

namespace {

struct LaneNetwork {
    std::vector<TrafficLane*> active;
    // Rises whenever the set of active lanes changes, so cached views of the network go stale.
    uint64_t generation = 1;
};

LaneNetwork& Network() { return Context::Current().Get<LaneNetwork>(); }

std::vector<TrafficLane*>& ActiveLanes() { return Network().active; }

} // namespace

void TrafficLane::Reflect(Reflector& r)
{
    r.Field("road", road);
    r.Field("offset", offset);
    r.Field("reverse", reverse);
    r.Field("speedLimit", speedLimit);
    r.Field("width", width);
    r.Field("priority", priority);
    r.Field("next", next);
}

void TrafficLane::OnActivate()
{
    auto& lanes = ActiveLanes();
    // The slot is the lane's index in the list, taken before the push so that it names the new
    // last entry.
    listSlot = static_cast<int>(lanes.size());
    lanes.push_back(this);
    ++Network().generation;
}

void TrafficLane::OnDeactivate()
{
    auto& lanes = ActiveLanes();
    // The last lane fills the hole, so removal needs no search but changes the order: taking A out
    // of A, B, C leaves C, B. The moved lane must learn its new slot, or its own removal would
    // miss.
    if (listSlot >= 0 && static_cast<size_t>(listSlot) < lanes.size() && lanes[static_cast<size_t>(listSlot)] == this) {
        lanes[static_cast<size_t>(listSlot)] = lanes.back();
        lanes[static_cast<size_t>(listSlot)]->listSlot = listSlot;
        lanes.pop_back();
    }
    // Cleared only after the swap, which writes this slot back when the lane is itself the last
    // one.
    listSlot = -1;
    ++Network().generation;
}

TrafficLane::~TrafficLane()
{
    if (listSlot >= 0) OnDeactivate();
}

const std::vector<TrafficLane*>& TrafficLane::Active() { return ActiveLanes(); }

Spline* TrafficLane::Road() const
{
    if (Spline* own = road.get()) return own;
    return gameObject().Get<Spline>();
}

const LanePath& TrafficLane::Path() const
{
    int64_t frame = Time::Frame();
    // A built path is checked once per frame, so a road edited later in that frame shows in the
    // next; a missing or empty path is tried again on every call.
    if (!built || path.Empty() || checkedFrame != frame) {
        checkedFrame = frame;
        Refresh();
    }
    return path;
}

void TrafficLane::Refresh() const
{
    Spline* spline = Road();
    if (!spline) {
        if (built) path.Clear();
        built = false;
        return;
    }
    uint64_t revision = spline->Revision();
    const glm::mat4& matrix = spline->transform().localToWorld();
    // The matrix is compared as well as the revision, because moving the road's object shifts the
    // lane too.
    if (built && revision == builtRevision && matrix == builtMatrix && offset == builtOffset && reverse == builtReverse)
        return;
    path.Build(*spline, offset, reverse);
    builtRevision = revision;
    builtMatrix = matrix;
    builtOffset = offset;
    builtReverse = reverse;
    built = true;
    stopsPlaced = false;
    mergeZones.clear();
}

bool TrafficLane::Loops() const
{
    // A closed path does not count as a loop while an active lane follows it.
    if (!Path().Closed()) return false;
    return std::none_of(next.begin(), next.end(), [](const ObjRef<TrafficLane>& lane) {
        const TrafficLane* other = lane.get();
        return other && other->isActiveAndEnabled();
    });
}

std::vector<TrafficLane*> TrafficLane::NextLanes() const
{
    std::vector<TrafficLane*> found;
    for (const ObjRef<TrafficLane>& lane : next)
        if (TrafficLane* other = lane.get(); other && other->isActiveAndEnabled()) found.push_back(other);
    return found;
}

const std::vector<ObjRef<TrafficLane>>& TrafficLane::Feeders() const
{
    if (feedersNetwork != Network().generation) {
        feedersNetwork = Network().generation;
        feeders.clear();
        for (TrafficLane* lane : ActiveLanes())
            for (const ObjRef<TrafficLane>& target : lane->next)
                if (target.get() == this) {
                    // One entry per feeder, even if it lists this lane twice in `next`.
                    feeders.emplace_back(lane);
                    break;
                }
    }
    return feeders;
}

float TrafficLane::MergeZone(const TrafficLane& other) const
{
    constexpr float kLongest = 60.0f;
    if (mergeZonesNetwork != Network().generation) {
        mergeZonesNetwork = Network().generation;
        mergeZones.clear();
    }
    for (const auto& [id, zone] : mergeZones)
        if (id == other.Id()) return zone;
    const LanePath& mine = Path();
    const LanePath& theirs = other.Path();
    float apart = (width + other.width) * 0.5f;
    float length = mine.Length();
    float zone = std::min(length, kLongest);
    // Walks back from the lane's end in steps of a metre to the first point more than half the
    // summed widths from the other path. With two lanes 4 m wide, the first point over 4 m away,
    // say 12 m back, gives 12; if none is found, the zone stays at the lane's length or 60 m,
    // whichever is less.
    for (float back = 0.0f; back <= std::min(length, kLongest); back += 1.0f)
        if (theirs.DistanceFrom(mine.PositionAt(length - back)) > apart) {
            zone = back;
            break;
        }
    mergeZones.emplace_back(other.Id(), zone);
    return zone;
}

void TrafficLane::SetOccupant(TrafficCar& car, float carOffset)
{
    // A vehicle has one entry per lane, so setting it again only changes the offset.
    for (Occupant& occupant : occupants)
        if (occupant.car.get() == &car) {
            occupant.offset = carOffset;
            return;
        }
    // Entries of vehicles that went away without saying so are reused first.
    for (Occupant& occupant : occupants)
        if (!occupant.car) {
            occupant = { ObjRef<TrafficCar>(&car), carOffset };
            return;
        }
    occupants.push_back({ ObjRef<TrafficCar>(&car), carOffset });
}

void TrafficLane::RemoveOccupant(const TrafficCar& car)
{
    std::erase_if(occupants, [&car](const Occupant& occupant) { return occupant.car.get() == &car; });
}

const std::vector<TrafficLane::Stop>& TrafficLane::Stops() const
{
    // Must come first: a rebuild in here clears `stopsPlaced`, and the old distances would
    // otherwise be returned.
    Path();
    if (!stopsPlaced) PlaceStops();
    return stops;
}

void TrafficLane::AddStop(TrafficLight& light, int32_t index)
{
    for (const Stop& stop : stops)
        if (stop.light.get() == &light && stop.index == index) return;
    stops.push_back({ ObjRef<TrafficLight>(&light), index, 0.0f });
    stopsPlaced = false;
}

void TrafficLane::RemoveStops(const TrafficLight& light)
{
    std::erase_if(stops, [&light](const Stop& stop) { return stop.light.get() == &light; });
}

void TrafficLane::PlaceStops() const
{
    // Stops whose light is gone go first, since the loop below uses the light unchecked.
    std::erase_if(stops, [](const Stop& stop) { return !stop.light; });
    for (Stop& stop : stops) {
        const TrafficLight* light = stop.light.get();
        // A stop whose index is outside the light's list keeps the distance it had, 0 when newly
        // added.
        if (stop.index >= 0 && static_cast<size_t>(stop.index) < light->stops.size())
            stop.distance = path.NearestDistance(light->stops[static_cast<size_t>(stop.index)].position);
    }
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.distance < b.distance; });
    // With an empty path the stops stay unplaced, so the next call tries again.
    stopsPlaced = !path.Empty();
}

} // namespace engine

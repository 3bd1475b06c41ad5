/*
 * Turns a running clock into each group's signal and keeps the list of vehicles that hold the
 * junction. A fixed step advances the clock, drops holders whose car is gone or inactive, then
 * updates the lamps for the new time. Signals and holders are independent: StateAt looks only at
 * phases and time, MayEnter only at holders, and Reserve checks neither, so asking first is up to
 * the caller.
 */
#include "platform/traffic/TrafficLight.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"

namespace engine {

REGISTER_COMPONENT(TrafficLight)

void TrafficLight::Reflect(Reflector& r)
{
    r.Field("phases", phases);
    r.Field("stops", stops);
    r.Field("heads", heads);
    r.Field("offset", offset);
    r.Field("clock", clock);
}

void TrafficLight::OnActivate()
{
    if (CycleLength() <= 0.0f)
        Log::Warn("traffic: {}: the light has no phase of any length; its stop lines stay at red", gameObject().Path());
    // The index is the stop's place in `stops`, so a lane's entry leads back to the right stop
    // only while that order is kept.
    for (size_t i = 0; i < stops.size(); ++i)
        if (TrafficLane* lane = stops[i].lane.get()) lane->AddStop(*this, static_cast<int32_t>(i));
    // Forced, because `shown` can already match the state while the lamp objects have not been
    // set.
    ShowLamps(true);
}

void TrafficLight::OnDeactivate()
{
    for (const TrafficStop& stop : stops)
        if (TrafficLane* lane = stop.lane.get()) lane->RemoveStops(*this);
    // The clock is kept, so a reactivated light goes on from where its cycle stopped.
    holders.clear();
}

void TrafficLight::OnFixedStep()
{
    clock += Time::Delta();
    std::erase_if(holders, [](const Holder& holder) { return !Alive(holder); });
    ShowLamps(false);
}

float TrafficLight::CycleLength() const
{
    float total = 0.0f;
    for (const TrafficLightPhase& phase : phases)
        total += std::max(phase.Length(), 0.0f);
    return total;
}

TrafficSignal TrafficLight::StateAt(int32_t group, float seconds) const
{
    float cycle = CycleLength();
    if (cycle <= 0.0f) return TrafficSignal::Red;
    // With two phases of 20 s green, 4 amber and 2 all red, and no offset, 100 s wraps to 48; the
    // first phase takes off 26, and 22 falls in the second one's amber.
    float t = Math::Repeat(seconds + offset, cycle);
    for (const TrafficLightPhase& phase : phases) {
        float length = std::max(phase.Length(), 0.0f);
        if (t < length) {
            if (phase.group != group) return TrafficSignal::Red;
            if (t < phase.green) return TrafficSignal::Green;
            if (t < phase.green + phase.amber) return TrafficSignal::Amber;
            return TrafficSignal::Red;
        }
        t -= length;
    }
    return TrafficSignal::Red;
}

bool TrafficLight::Alive(const Holder& holder)
{
    TrafficCar* car = holder.car.get();
    return car && car->isActiveAndEnabled();
}

bool TrafficLight::MayEnter(int32_t group) const
{
    // Alive is tested again here because a car may be switched off after the last step's clean-up.
    return std::none_of(holders.begin(), holders.end(),
        [group](const Holder& holder) { return holder.group != group && Alive(holder); });
}

void TrafficLight::Reserve(TrafficCar& car, int32_t group)
{
    for (Holder& holder : holders)
        if (holder.car.get() == &car) {
            // A car has at most one entry; reserving again only changes its group.
            holder.group = group;
            return;
        }
    holders.push_back({ ObjRef<TrafficCar>(&car), group });
}

void TrafficLight::Release(const TrafficCar& car)
{
    std::erase_if(holders, [&car](const Holder& holder) { return holder.car.get() == &car; });
}

bool TrafficLight::Holds(const TrafficCar& car) const
{
    return std::any_of(
        holders.begin(), holders.end(), [&car](const Holder& holder) { return holder.car.get() == &car; });
}

size_t TrafficLight::HolderCount() const
{
    return static_cast<size_t>(std::count_if(holders.begin(), holders.end(), Alive));
}

void TrafficLight::ShowLamps(bool force)
{
    shown.resize(heads.size(), TrafficSignal::Red);
    for (size_t i = 0; i < heads.size(); ++i) {
        TrafficSignal state = State(heads[i].group);
        if (!force && shown[i] == state) continue;
        shown[i] = state;
        GameObject* head = heads[i].head.get();
        if (!head) continue;
        if (GameObject* lamp = head->Find("Red")) lamp->SetActive(state == TrafficSignal::Red);
        if (GameObject* lamp = head->Find("Amber")) lamp->SetActive(state == TrafficSignal::Amber);
        if (GameObject* lamp = head->Find("Green")) lamp->SetActive(state == TrafficSignal::Green);
    }
}

} // namespace engine

#pragma once

namespace engine {

class TrafficCar;
class TrafficObstacles;

/// Going round the player's rig when it holds a vehicle: after a while behind it, with road to
/// the left and that lane free of the rig and of other vehicles well past it, the vehicle moves
/// over, passes, and steers back once its own lane is clear again.
class TrafficGoRound {
public:
    /// Decides whether `car` starts going round, or steers back, after a step's scan.
    static void Update(TrafficCar& car, const TrafficObstacles& found);
    /// Moves its shift towards where it is heading, over a step of `dt` seconds.
    static void Steer(TrafficCar& car, float dt);

private:
    /// Whether its body, `shift` metres to the left, would touch nothing from lane coordinate
    /// `from` to `to`.
    static bool SideClear(const TrafficCar& car, float shift, float from, float to);
    /// Whether another lane lies `shift` metres to its left all the way from `from` to `to`.
    static bool LaneBeside(const TrafficCar& car, float shift, float from, float to);
};

} // namespace engine

#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Which vehicles of a step may meet where: each vehicle's ground (its body and the way ahead
/// of it) filed under the squares of a coarse grid it covers, so that a vehicle looks only at
/// those near it, not at every vehicle of the city. Vehicles are filed by their number in the
/// traffic's list; a query gives the numbers in order, each once.
class TrafficGrid {
public:
    static constexpr float kCell = 32.0f; ///< metres along a square's side

    void Clear();
    /// Files vehicle `slot` under every square the rectangle from `low` to `high` touches.
    void Insert(uint32_t slot, const glm::vec2& low, const glm::vec2& high);
    /// The vehicles filed under any square the rectangle from `low` to `high` touches, in order.
    void Query(const glm::vec2& low, const glm::vec2& high, std::vector<uint32_t>& out) const;

private:
    static int64_t Key(int32_t x, int32_t y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); }
    static int32_t CellOf(float metres);

    std::unordered_map<int64_t, std::vector<uint32_t>> cells;
    size_t filed = 0;
};

} // namespace engine

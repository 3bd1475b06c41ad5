#include "platform/traffic/TrafficGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Squares a rectangle may cover before it is taken for garbage (a vehicle's ground is under
/// 100 m across; a huge one would only make every look slow).
constexpr int32_t kMostCellsAcross = 16;

} // namespace

int32_t TrafficGrid::CellOf(float metres)
{
    float cell = std::floor(metres / kCell);
    return static_cast<int32_t>(std::clamp(cell, -1.0e9f, 1.0e9f));
}

void TrafficGrid::Clear()
{
    // The squares keep their room, unless the traffic has moved on and left most of them empty.
    if (cells.size() > 4 * filed + 64) {
        cells.clear();
    } else {
        for (auto& [key, slots] : cells)
            slots.clear();
    }
    filed = 0;
}

void TrafficGrid::Insert(uint32_t slot, const glm::vec2& low, const glm::vec2& high)
{
    int32_t x0 = CellOf(low.x), x1 = std::min(CellOf(high.x), x0 + kMostCellsAcross);
    int32_t y0 = CellOf(low.y), y1 = std::min(CellOf(high.y), y0 + kMostCellsAcross);
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y)
            cells[Key(x, y)].push_back(slot);
    ++filed;
}

void TrafficGrid::Query(const glm::vec2& low, const glm::vec2& high, std::vector<uint32_t>& out) const
{
    out.clear();
    int32_t x0 = CellOf(low.x), x1 = std::min(CellOf(high.x), x0 + kMostCellsAcross);
    int32_t y0 = CellOf(low.y), y1 = std::min(CellOf(high.y), y0 + kMostCellsAcross);
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y) {
            auto found = cells.find(Key(x, y));
            if (found != cells.end()) out.insert(out.end(), found->second.begin(), found->second.end());
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace engine

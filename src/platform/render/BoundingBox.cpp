/*
 * Builds, grows, tests and transforms axis-aligned boxes kept as two corners. A box is empty when
 * its minimum x exceeds its maximum x, and growing, testing and transforming check for that first.
 * Comparisons are inclusive, so boxes that merely touch count as intersecting.
 */
#include "platform/render/BoundingBox.h"

namespace engine {

BoundingBox BoundingBox::FromCenterSize(const glm::vec3& center, const glm::vec3& size)
{
    // A negative size would swap the corners and read as empty; with abs, -4 acts like 4 and gives
    // a half of 2.
    glm::vec3 half = glm::abs(size) * 0.5f;
    return BoundingBox(center - half, center + half);
}

void BoundingBox::Encapsulate(const glm::vec3& point)
{
    if (Empty()) {
        minCorner = maxCorner = point;
        return;
    }
    minCorner = glm::min(minCorner, point);
    maxCorner = glm::max(maxCorner, point);
}

void BoundingBox::Encapsulate(const BoundingBox& other)
{
    if (other.Empty()) return;
    Encapsulate(other.minCorner);
    Encapsulate(other.maxCorner);
}

bool BoundingBox::Contains(const glm::vec3& point) const
{
    return !Empty() && glm::all(glm::greaterThanEqual(point, minCorner))
        && glm::all(glm::lessThanEqual(point, maxCorner));
}

bool BoundingBox::Intersects(const BoundingBox& other) const
{
    if (Empty() || other.Empty()) return false;
    return glm::all(glm::lessThanEqual(minCorner, other.maxCorner))
        && glm::all(glm::lessThanEqual(other.minCorner, maxCorner));
}

BoundingBox BoundingBox::Transformed(const glm::mat4& matrix) const
{
    // The default corners, 1 and -1, would be sorted by the min and max below into a real box.
    if (Empty()) return {};
    // Arvo's method: each output axis is the sum of the extremes of the matrix's columns.
    glm::vec3 newMin(matrix[3]);
    glm::vec3 newMax(matrix[3]);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            float a = matrix[column][row] * minCorner[column];
            float b = matrix[column][row] * maxCorner[column];
            // A negative factor swaps the ends: x from 1 to 3, scaled by -2 and moved by 10, gives
            // 10 - 6 = 4 and 10 - 2 = 8.
            newMin[row] += glm::min(a, b);
            newMax[row] += glm::max(a, b);
        }
    return BoundingBox(newMin, newMax);
}

} // namespace engine

/*
 * Box arithmetic in centre and half-size form; the tests compare centre distances axis by axis.
 */
#include "platform/physics/Bounds.h"

namespace engine {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max)
{
    // The absolute value keeps extents non-negative even when min and max arrive swapped.
    return { (min + max) * 0.5f, glm::abs(max - min) * 0.5f };
}

bool Bounds::Contains(const glm::vec3& point) const
{
    return glm::all(glm::lessThanEqual(glm::abs(point - center), extents));
}

bool Bounds::Intersects(const Bounds& other) const
{
    return glm::all(glm::lessThanEqual(glm::abs(other.center - center), extents + other.extents));
}

void Bounds::Encapsulate(const glm::vec3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }

} // namespace engine

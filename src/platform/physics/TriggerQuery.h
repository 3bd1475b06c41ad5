#pragma once

namespace engine {

/// Whether a query (ray cast, overlap) reports trigger volumes.
enum class TriggerQuery { Collide, Ignore };

} // namespace engine

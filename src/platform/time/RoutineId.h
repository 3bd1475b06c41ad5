#pragma once

#include <cstdint>

namespace engine {

/// Names one started routine for RoutineScheduler::Stop and IsRunning. Ids are never reused,
/// so a kept id of a routine that has ended reads as not running. Invalid names none.
enum class RoutineId : std::uint64_t { Invalid = 0 };

} // namespace engine

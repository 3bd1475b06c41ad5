#pragma once

namespace engine {

/// `co_await NextFrame {}` in a Routine: resumes at the next frame's tick.
struct NextFrame { };

} // namespace engine

/*
 * Destroys the coroutine frame a Routine still owns when it is overwritten or goes away.
 */
#include "platform/time/Routine.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle) handle.destroy();
}

} // namespace engine

/*
 * Monotonic milliseconds here are whatever the headless layer's clock reports.
 */
#include "../Clock.h"

#include "Headless.h"

namespace platform {

std::uint64_t MonotonicMs()
{
    return headless::ClockMs();
}

} // namespace platform

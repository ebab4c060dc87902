#include "../Clock.h"

#include <windows.h>

namespace platform {

// The performance counter is there on every system the programs run on and,
// unlike the tick count, does not wrap after 49 days.
std::uint64_t MonotonicMs()
{
    LARGE_INTEGER frequency, counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    const std::uint64_t nTicks = static_cast<std::uint64_t>(counter.QuadPart);
    const std::uint64_t nPerSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    return nTicks / nPerSecond * 1000 + nTicks % nPerSecond * 1000 / nPerSecond;
}

} // namespace platform

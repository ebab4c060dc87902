#pragma once

#include <cstdint>

namespace platform {

// Milliseconds on a clock that only counts up, from some moment before the
// program started: the difference of two readings is the time between them,
// whatever happens to the time of day meanwhile.
std::uint64_t MonotonicMs();

} // namespace platform

#pragma once

#include "platform/ByteString.h"

#include <cstdint>

// A run's duration as its row shows it, in whole seconds: m:ss, and h:mm:ss
// from an hour on.
CString DurationText(std::uint64_t nMs);

// The time a batch still needs, as the dialog says it: "about 1 h 20 min
// left", "about 5 min left", to the nearest minute; "less than a minute
// left" below half a minute.
CString TimeLeftText(std::uint64_t nMs);

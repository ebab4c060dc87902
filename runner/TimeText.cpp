/*
 * Turns millisecond counts into the texts a run's row and the time-left label show, computing in
 * unsigned 64-bit integers and formatting into fixed stack buffers.
 */
#include "TimeText.h"

#include <cstdio>

namespace {

constexpr std::uint64_t kMsPerSecond = 1000;
constexpr std::uint64_t kSecondsPerMinute = 60;
constexpr std::uint64_t kMinutesPerHour = 60;
constexpr std::uint64_t kMsPerMinute = kMsPerSecond * kSecondsPerMinute;

} // namespace

CString DurationText(std::uint64_t nMs)
{
    // Truncates to whole seconds: 3725999 ms gives 3725 s, that is 62 min and 5 s, shown as
    // "1:02:05"; 59999 ms gives "0:59".
    const std::uint64_t nSeconds = nMs / kMsPerSecond;
    const unsigned long long nSecond = nSeconds % kSecondsPerMinute;
    const unsigned long long nMinutes = nSeconds / kSecondsPerMinute;
    char szText[32];
    if (nMinutes < kMinutesPerHour)
        std::snprintf(szText, sizeof szText, "%llu:%02llu", nMinutes, nSecond);
    else
        std::snprintf(szText, sizeof szText, "%llu:%02llu:%02llu", nMinutes / kMinutesPerHour,
                      nMinutes % kMinutesPerHour, nSecond);
    return szText;
}

CString TimeLeftText(std::uint64_t nMs)
{
    // Adding half a minute before dividing rounds to the nearest minute: 29999 ms gives 0, 30000
    // ms gives 1, and 5370000 ms (89.5 min) gives 90, shown as "about 1 h 30 min left".
    const unsigned long long nMinutes = (nMs + kMsPerMinute / 2) / kMsPerMinute;
    char szText[64];
    if (nMinutes == 0)
        return "less than a minute left";
    if (nMinutes < kMinutesPerHour)
        std::snprintf(szText, sizeof szText, "about %llu min left", nMinutes);
    else if (nMinutes % kMinutesPerHour == 0)
        std::snprintf(szText, sizeof szText, "about %llu h left", nMinutes / kMinutesPerHour);
    else
        std::snprintf(szText, sizeof szText, "about %llu h %llu min left", nMinutes / kMinutesPerHour,
                      nMinutes % kMinutesPerHour);
    return szText;
}

// How the runner writes a run's duration and a batch's time left.
#include "runner/TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// One input in milliseconds and the text expected for it.
struct TimeCase {
    std::uint64_t nMs;
    const char* pszText;
};

constexpr std::uint64_t kSecond = 1000;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::uint64_t kHour = 60 * kMinute;

TEST(DurationText, WholeSecondsAsMinutesOrHours)
{
    // Durations are cut to whole seconds, not rounded: 999 ms gives 0:00 and 2400 ms gives 0:02.
    // From one hour on, an hours field is added, with no day field above it.
    const TimeCase cases[] = {
        {0, "0:00"},
        {999, "0:00"},
        {2 * kSecond + 400, "0:02"},
        {59 * kSecond + 999, "0:59"},
        {kMinute, "1:00"},
        {12 * kMinute + 5 * kSecond, "12:05"},
        {kHour - 1, "59:59"},
        {kHour, "1:00:00"},
        {kHour + 2 * kMinute + 3 * kSecond, "1:02:03"},
        {30 * kHour, "30:00:00"},
        // Longer than 49 days: the clock's milliseconds do not wrap.
        {1200 * kHour + kSecond, "1200:00:01"},
    };
    // 1200 h is 4,320,000,000 ms, more than 2^32 = 4,294,967,296, so a 32-bit count would have
    // wrapped.
    for (const TimeCase& c : cases)
        EXPECT_EQ(DurationText(c.nMs), c.pszText) << c.nMs << " ms";
}

TEST(TimeLeftText, AboutTheNearestMinute)
{
    // Time left is rounded to the nearest minute, halves up: 5 min 30 s gives 6 min, and 59 min 30
    // s gives 60 min, shown as 1 h. A zero minute part is dropped, as 2 h 10 s shows.
    const TimeCase cases[] = {
        {0, "less than a minute left"},
        {29 * kSecond + 999, "less than a minute left"},
        {30 * kSecond, "about 1 min left"},
        {5 * kMinute + 29 * kSecond, "about 5 min left"},
        {5 * kMinute + 30 * kSecond, "about 6 min left"},
        {59 * kMinute + 29 * kSecond, "about 59 min left"},
        {59 * kMinute + 30 * kSecond, "about 1 h left"},
        {kHour + 20 * kMinute, "about 1 h 20 min left"},
        {2 * kHour + 10 * kSecond, "about 2 h left"},
        {26 * kHour + 59 * kMinute + 40 * kSecond, "about 27 h left"},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(TimeLeftText(c.nMs), c.pszText) << c.nMs << " ms";
}

} // namespace

#pragma once

#include <cstddef>

// Whether the bytes of a file from nFrom to nTo are already what reading the
// file and writing its text back would make of them: every line but the last
// ends with CR LF, none is empty and none holds a backspace. The bytes before
// nFrom are looked at as what comes before them, so that a file read in
// pieces can be judged piece by piece.
namespace tidy {

// The fastest form the build has.
bool IsTidy(const char* pData, size_t nFrom, size_t nTo);

// Each form on its own, so that tests can hold every one against the rule
// (tests/support/LineRule.h).
bool IsTidyByLines(const char* pData, size_t nFrom, size_t nTo);
#if defined(__SSE2__)
bool IsTidyBySixteen(const char* pData, size_t nFrom, size_t nTo);
#endif

} // namespace tidy

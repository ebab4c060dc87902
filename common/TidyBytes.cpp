#include "TidyBytes.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tidy {

namespace {

// True when the line feed at nAt ends a line that the writer would write the
// same way: ended by CR LF, and not empty.
bool EndsTidyLine(const char* pData, size_t nAt)
{
    return nAt >= 2 && pData[nAt - 1] == '\r' && pData[nAt - 2] != '\n';
}

} // namespace

bool IsTidyByLines(const char* pData, size_t nFrom, size_t nTo)
{
    if (std::memchr(pData + nFrom, '\b', nTo - nFrom))
        return false;
    for (const char* pLf = pData + nFrom;
         (pLf = static_cast<const char*>(std::memchr(pLf, '\n', nTo - static_cast<size_t>(pLf - pData))));
         ++pLf) {
        if (!EndsTidyLine(pData, static_cast<size_t>(pLf - pData)))
            return false;
    }
    return true;
}

#if defined(__SSE2__)
// Sixteen bytes at a time and without a branch per line, at the speed of
// memory: every line feed must have a CR before it and no line feed two
// before it.
bool IsTidyBySixteen(const char* pData, size_t nFrom, size_t nTo)
{
    const auto loadAt = [pData](size_t nAt) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData + nAt)); };
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i carriageReturns = _mm_set1_epi8('\r');
    const __m128i backspaces = _mm_set1_epi8('\b');
    // The first two bytes have too little before them for a block.
    size_t nAt = nFrom < 2 ? (nTo < 2 ? nTo : 2) : nFrom;
    if (nAt > nFrom && !IsTidyByLines(pData, nFrom, nAt))
        return false;
    for (; nAt + 16 <= nTo; nAt += 16) {
        const __m128i block = loadAt(nAt);
        const __m128i tidyEnds = _mm_andnot_si128(_mm_cmpeq_epi8(loadAt(nAt - 2), lineFeeds),
                                                  _mm_cmpeq_epi8(loadAt(nAt - 1), carriageReturns));
        const __m128i untidy = _mm_or_si128(_mm_cmpeq_epi8(block, backspaces),
                                            _mm_andnot_si128(tidyEnds, _mm_cmpeq_epi8(block, lineFeeds)));
        if (_mm_movemask_epi8(untidy))
            return false;
    }
    return IsTidyByLines(pData, nAt, nTo);
}
#endif

bool IsTidy(const char* pData, size_t nFrom, size_t nTo)
{
#if defined(__SSE2__)
    return IsTidyBySixteen(pData, nFrom, nTo);
#else
    return IsTidyByLines(pData, nFrom, nTo);
#endif
}

} // namespace tidy

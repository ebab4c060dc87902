/*
 * Writes a line's bytes unchanged to standard error, then a line feed.
 */
#include "../ErrorLine.h"

#include <cstdio>

namespace platform {

void WriteErrorLine(const CString& strLine)
{
    std::fwrite(strLine.GetString(), 1, static_cast<size_t>(strLine.GetLength()), stderr);
    std::fputc('\n', stderr);
}

} // namespace platform

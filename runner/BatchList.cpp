/*
 * Helpers on the batch list text, where each request is one line ended by '\n', so counting and
 * removing follow line boundaries in the raw bytes.
 */
#include "BatchList.h"

#include "common/BatchLine.h"

#include <cstdio>
#include <cstring>

int CountRequests(const CString& strBatch)
{
    int nCount = 0;
    const char* const pEnd = strBatch.GetString() + strBatch.GetLength();
    // memchr jumps from newline to newline and ++p steps past the one found. A last line without
    // '\n' is not counted: "a\nb" counts 1.
    for (const char* p = strBatch.GetString();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)))); ++p)
        ++nCount;
    return nCount;
}

CString WaitingText(int nRequests)
{
    if (nRequests < 0)
        return "Waiting: ?";
    char szText[32];
    std::snprintf(szText, sizeof szText, "Waiting: %d", nRequests);
    return szText;
}

CString ListAfterRun(CString strList, const CString& strRequest)
{
    const std::string& list = strList.Str();
    for (int start = 0; start < strList.GetLength();) {
        const int lineEnd = strList.Find('\n', start);
        const int end = lineEnd < 0 ? strList.GetLength() : lineEnd;
        if (list.compare(static_cast<size_t>(start), static_cast<size_t>(end - start), strRequest.Str()) == 0) {
            // The matching line goes with its newline, except a last line that has none: "x\ny\n"
            // without "x" leaves "y\n".
            strList.Delete(start, (lineEnd < 0 ? end : end + 1) - start);
            break;
        }
        // A last line without a newline puts start past the length, which ends the loop.
        start = end + 1;
    }
    if (strList.GetLength() < kShortestRequest)
        strList.Empty();
    return strList;
}

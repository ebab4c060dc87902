#include "TextWriter.h"

#include "Globals.h"
#include "ProgramFolder.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/StdioFile.h"

#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The target's name with the writer's process id: a writer killed half-way
// leaves only a file of its own. Where that path would be too long for the
// system, a short name beside the target is taken instead, no longer than
// either file name of ours, so that it fits wherever the target does.
CString TemporaryPathFor(const CString& strPath)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lu.tmp", platform::CurrentProcessId());
    const CString strTemp = strPath + suffix;
    if (platform::PathFits(strTemp))
        return strTemp;
    char name[16];
    std::snprintf(name, sizeof name, "~%lx", platform::CurrentProcessId() & 0xFFFFFFFFul);
    return strPath.Left(LastSeparator(strPath) + 1) + name;
}

// Writes the new content beside the file, puts it on the disk and then
// replaces the file with it in one step.
template <class WriteContent>
bool ReplaceFile(const CString& strPath, WriteContent writeContent)
{
    const CString strTemp = TemporaryPathFor(strPath);
    bool bWritten = false;
    {
        CStdioFile file;
        bWritten = file.Open(strTemp, CStdioFile::modeCreateExclusive) && writeContent(file) && file.Commit();
    }
    if (bWritten && platform::ReplaceByFile(strTemp, strPath))
        return true;
    platform::RemoveFile(strTemp);
    return false;
}

// True when the line feed at nAt ends a line that WriteAll would write the
// same way: ended by CR LF, and not empty.
bool EndsTidyLine(const char* pData, size_t nAt)
{
    return nAt >= 2 && pData[nAt - 1] == '\r' && pData[nAt - 2] != '\n';
}

// True when reading the bytes with ReadAll and writing the text back with
// WriteAll would leave those from nFrom to nTo as they are: every line but
// the last ends with CR LF, none is empty and none holds a backspace. Bytes
// before nFrom are looked at as what comes before them.
#if defined(__SSE2__)
// Sixteen bytes at a time and without a branch per line, at the speed of
// memory: every line feed must have a CR before it and no line feed two
// before it.
bool IsTidy(const char* pData, size_t nFrom, size_t nTo)
{
    const auto tidyAt = [pData](size_t nAt) {
        return pData[nAt] != '\b' && (pData[nAt] != '\n' || EndsTidyLine(pData, nAt));
    };
    const auto loadAt = [pData](size_t nAt) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData + nAt)); };
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i carriageReturns = _mm_set1_epi8('\r');
    const __m128i backspaces = _mm_set1_epi8('\b');
    size_t nAt = nFrom;
    for (; nAt < 2 && nAt < nTo; ++nAt) {
        if (!tidyAt(nAt))
            return false;
    }
    for (; nAt + 16 <= nTo; nAt += 16) {
        const __m128i block = loadAt(nAt);
        const __m128i tidyEnds = _mm_andnot_si128(_mm_cmpeq_epi8(loadAt(nAt - 2), lineFeeds),
                                                  _mm_cmpeq_epi8(loadAt(nAt - 1), carriageReturns));
        const __m128i untidy = _mm_or_si128(_mm_cmpeq_epi8(block, backspaces),
                                            _mm_andnot_si128(tidyEnds, _mm_cmpeq_epi8(block, lineFeeds)));
        if (_mm_movemask_epi8(untidy))
            return false;
    }
    for (; nAt < nTo; ++nAt) {
        if (!tidyAt(nAt))
            return false;
    }
    return true;
}
#else
bool IsTidy(const char* pData, size_t nFrom, size_t nTo)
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
#endif

} // namespace

bool CTextWriter::WriteAll(const CString& strPath, const CString& strText) const
{
    return ReplaceFile(strPath, [&](CStdioFile& file) { return file.WriteString(strText); });
}

bool CTextWriter::AppendLineInPlace(const CString& strPath, const CString& strLine) const
{
    CStdioFile file;
    bool bAtLineStart = false;
    if (!file.Open(strPath, CStdioFile::modeAppend) || !file.AtLineStart(bAtLineStart))
        return false;
    const CString strText = (bAtLineStart ? CString() : g_strNewline) + strLine + g_strNewline;
    return file.WriteString(strText) && file.Commit();
}

bool CTextWriter::AppendLine(const CString& strPath, const CString& strLine) const
{
    // The file's bytes, with room for a line end and the line, each piece
    // looked at as it comes in.
    CString strData;
    bool bTidy = true;
    {
        CStdioFile file;
        const auto lookAt = [&](int nFrom, int nTo) {
            bTidy = bTidy && IsTidy(strData.GetString(), static_cast<size_t>(nFrom), static_cast<size_t>(nTo));
        };
        if (file.Open(strPath, CStdioFile::modeReadShared)) {
            if (!file.Read(strData, strLine.GetLength() + 2, lookAt))
                return false;
        } else if (!file.WasMissing()) {
            return false;
        }
    }
    // A list that reading and writing would leave as it is gets the line
    // added to its bytes, without turning every line of it around twice.
    if (bTidy && strLine.Find('\n') < 0) {
        if (!strData.IsEmpty() && strData.Right(2) != "\r\n")
            strData += "\r\n";
        strData += strLine;
        return ReplaceFile(strPath, [&](CStdioFile& file) { return file.Write(strData); });
    }
    // Any other is made into the lines the reader gives, from the bytes
    // already read.
    g_reader.MakeCleanLines(strData);
    strData += strLine;
    return WriteAll(strPath, strData);
}

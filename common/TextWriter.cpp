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
// same way: not empty, and ended by CR LF.
bool EndsTidyLine(const char* pData, size_t nAt, size_t nLineStart)
{
    return nAt - nLineStart >= 2 && pData[nAt - 1] == '\r';
}

// True when reading the bytes with ReadAll and writing the text back with
// WriteAll gives the same bytes: every line but the last ends with CR LF,
// none is empty and none holds a backspace.
bool IsTidy(const CString& strData)
{
    const char* const pData = strData.GetString();
    const auto nSize = static_cast<size_t>(strData.GetLength());
    size_t nLineStart = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, at the speed of memory: only the line feeds
    // and backspaces found are looked at one by one.
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i backspaces = _mm_set1_epi8('\b');
    size_t nBlock = 0;
    for (; nBlock + 16 <= nSize; nBlock += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData + nBlock));
        for (auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                 _mm_or_si128(_mm_cmpeq_epi8(block, lineFeeds), _mm_cmpeq_epi8(block, backspaces))));
             hits; hits &= hits - 1) {
            const size_t nAt = nBlock + static_cast<size_t>(__builtin_ctz(hits));
            if (pData[nAt] == '\b' || !EndsTidyLine(pData, nAt, nLineStart))
                return false;
            nLineStart = nAt + 1;
        }
    }
    for (size_t nAt = nBlock; nAt < nSize; ++nAt) {
        if (pData[nAt] == '\b' || (pData[nAt] == '\n' && !EndsTidyLine(pData, nAt, nLineStart)))
            return false;
        nLineStart = pData[nAt] == '\n' ? nAt + 1 : nLineStart;
    }
    return true;
#else
    if (std::memchr(pData, '\b', nSize))
        return false;
    for (const char* pLf = pData; (pLf = static_cast<const char*>(std::memchr(pLf, '\n', nSize - (pLf - pData))));
         ++pLf) {
        const auto nAt = static_cast<size_t>(pLf - pData);
        if (!EndsTidyLine(pData, nAt, nLineStart))
            return false;
        nLineStart = nAt + 1;
    }
    return true;
#endif
}

// The file's bytes as they are; a missing file has none.
bool ReadBytesIfPresent(const CString& strPath, CString& strData, int nRoom)
{
    CStdioFile file;
    if (!file.Open(strPath, CStdioFile::modeReadShared))
        return file.WasMissing();
    return file.Read(strData, nRoom);
}

} // namespace

bool CTextWriter::WriteAll(const CString& strPath, const CString& strText) const
{
    return ReplaceFile(strPath, [&](CStdioFile& file) { return file.WriteString(strText); });
}

bool CTextWriter::AppendLine(const CString& strPath, const CString& strLine) const
{
    // Room for a line end and the line.
    CString strData;
    if (!ReadBytesIfPresent(strPath, strData, strLine.GetLength() + 2))
        return false;
    // A list that reading and writing would leave as it is gets the line
    // added to its bytes, without turning every line of it around twice.
    if (IsTidy(strData) && strLine.Find('\n') < 0) {
        if (!strData.IsEmpty() && strData.Right(2) != "\r\n")
            strData += "\r\n";
        strData += strLine;
        return ReplaceFile(strPath, [&](CStdioFile& file) { return file.Write(strData); });
    }
    CString strText;
    if (!g_reader.ReadIfPresent(strPath, strText, strLine.GetLength()))
        return false;
    strText += strLine;
    return WriteAll(strPath, strText);
}

#include "StdioFile.h"

#include "FileSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

platform::RawOpen RawModeOf(CStdioFile::OpenMode mode)
{
    switch (mode) {
    case CStdioFile::kReadShared: return platform::RawOpen::kRead;
    case CStdioFile::kReadExclusive: return platform::RawOpen::kReadExclusive;
    case CStdioFile::kCreateExclusive: return platform::RawOpen::kWriteExclusive;
    case CStdioFile::kAppend: return platform::RawOpen::kAppend;
    }
    return platform::RawOpen::kRead;
}

} // namespace

bool CStdioFile::Open(const CString& strPath, OpenMode mode)
{
    Close();
    m_bError = false;
    const platform::OpenStatus status = platform::OpenRawFile(strPath, RawModeOf(mode), m_hFile);
    m_bMissing = status == platform::OpenStatus::kMissing;
    m_bWriting = mode == kCreateExclusive || mode == kAppend;
    if (status != platform::OpenStatus::kOpened)
        return false;
    if (mode == kAppend) {
        const long long nSize = platform::RawFileSize(m_hFile);
        if (nSize < 0 || !platform::SeekRawFile(m_hFile, nSize)) {
            Close();
            return false;
        }
    }
    return true;
}

bool CStdioFile::AtLineStart(bool& bAtLineStart)
{
    const long long nSize = platform::RawFileSize(m_hFile);
    if (nSize == 0) {
        bAtLineStart = true;
        return true;
    }
    char chLast = 0;
    if (nSize < 0 || !platform::SeekRawFile(m_hFile, nSize - 1) || platform::ReadRawFile(m_hFile, &chLast, 1) != 1)
        return false;
    bAtLineStart = chLast == '\n';
    return true;
}

bool CStdioFile::Read(CString& strData, int nRoom, const std::function<void(int, int)>& onPiece)
{
    // Read straight into the string, grown once to the file's size and the
    // room asked for. The size is only a hint, since another program may
    // change the file meanwhile.
    const int nStart = strData.GetLength();
    const long long nSize = platform::RawFileSize(m_hFile);
    const long long nLeft = static_cast<long long>(INT_MAX) - nStart - nRoom - 1;
    const int nHinted = nStart + (nSize > 0 && nSize < nLeft ? static_cast<int>(nSize) : 0);
    strData.Preallocate(nHinted + nRoom);
    int nUsed = nStart;
    for (char* const pData = strData.GetBuffer(nHinted); nUsed < nHinted;) {
        // In pieces, so that a caller who looks at each piece finds it still
        // in the processor's cache.
        const long nRead = platform::ReadRawFile(m_hFile, pData + nUsed,
                                                 std::min(nHinted - nUsed, static_cast<int>(kReadPieceSize)));
        if (nRead <= 0) {
            m_bError = nRead < 0;
            break;
        }
        if (onPiece)
            onPiece(nUsed, nUsed + static_cast<int>(nRead));
        nUsed += static_cast<int>(nRead);
    }
    strData.ReleaseBuffer(nUsed);
    // Whatever came beyond the hint.
    for (char piece[4096]; !m_bError;) {
        const long nRead = platform::ReadRawFile(m_hFile, piece, sizeof piece);
        if (nRead <= 0) {
            m_bError = nRead < 0;
            break;
        }
        if (nRead > INT_MAX - 1 - nRoom - strData.GetLength())
            throw std::bad_alloc();
        strData.Append(piece, static_cast<int>(nRead));
        if (onPiece)
            onPiece(strData.GetLength() - static_cast<int>(nRead), strData.GetLength());
    }
    return !m_bError;
}

// A line ends at a line feed or at a CR LF; a CR that no LF follows stays in
// its line. The one byte more is for a last line without a line end.
void CStdioFile::KeepLines(CString& strText)
{
    const int nEnd = strText.GetLength();
    char* const pText = strText.GetBuffer(nEnd + 1);
    const char* pIn = pText;
    const char* const pEnd = pText + nEnd;
    char* pOut = pText;
    while (pIn < pEnd) {
        const auto* pLf = static_cast<const char*>(std::memchr(pIn, '\n', static_cast<size_t>(pEnd - pIn)));
        const char* const pStop = pLf ? pLf : pEnd;
        auto nLine = static_cast<size_t>(pStop - pIn);
        if (pLf && nLine > 0 && pStop[-1] == '\r')
            --nLine;
        if (nLine > 0) {
            if (pOut != pIn)
                std::memmove(pOut, pIn, nLine);
            pOut += nLine;
            *pOut++ = '\n';
        }
        pIn = pLf ? pLf + 1 : pEnd;
    }
    strText.ReleaseBuffer(static_cast<int>(pOut - pText));
}

bool CStdioFile::Write(const CString& strData)
{
    PlanBuffer(static_cast<size_t>(strData.GetLength()));
    return Put(strData.GetString(), static_cast<size_t>(strData.GetLength()));
}

bool CStdioFile::WriteString(const CString& strText)
{
    // Written out, the text is at most twice as long: every byte a line feed.
    PlanBuffer(2 * static_cast<size_t>(strText.GetLength()));
    const char* pLine = strText.GetString();
    const char* const pEnd = pLine + strText.GetLength();
    while (pLine < pEnd) {
        const auto* pLf = static_cast<const char*>(std::memchr(pLine, '\n', static_cast<size_t>(pEnd - pLine)));
        const char* const pStop = pLf ? pLf : pEnd;
        if (!Put(pLine, static_cast<size_t>(pStop - pLine)) || (pLf && !Put("\r\n", 2)))
            return false;
        pLine = pLf ? pLf + 1 : pEnd;
    }
    return true;
}

// The buffer is made no larger than what is about to be written: a short
// file then needs no fresh memory from the system, whose pages each cost a
// fault the first time they are touched.
void CStdioFile::PlanBuffer(size_t nComing)
{
    if (!m_pBuffer)
        m_nBufferSize = std::clamp(nComing, static_cast<size_t>(256), kBufferSize);
}

// Copies into the buffer, which goes to the file whenever it is full; a
// piece larger than the whole buffer goes to the file as it is.
bool CStdioFile::Put(const char* pData, size_t nCount)
{
    if (m_nBuffered + nCount > m_nBufferSize && !FlushBuffer())
        return false;
    if (nCount > m_nBufferSize) {
        if (!platform::WriteRawFile(m_hFile, pData, static_cast<long>(nCount)))
            m_bError = true;
        return !m_bError;
    }
    if (!m_pBuffer)
        m_pBuffer.reset(new char[m_nBufferSize]);
    std::memcpy(m_pBuffer.get() + m_nBuffered, pData, nCount);
    m_nBuffered += nCount;
    return true;
}

bool CStdioFile::FlushBuffer()
{
    if (m_bError)
        return false;
    if (m_nBuffered > 0 && !platform::WriteRawFile(m_hFile, m_pBuffer.get(), static_cast<long>(m_nBuffered)))
        m_bError = true;
    m_nBuffered = 0;
    return !m_bError;
}

bool CStdioFile::Commit()
{
    return FlushBuffer() && platform::SyncRawFile(m_hFile);
}

void CStdioFile::Close()
{
    if (m_hFile == -1)
        return;
    if (m_bWriting)
        FlushBuffer();
    platform::CloseRawFile(m_hFile);
    m_hFile = -1;
    m_nBuffered = 0;
}

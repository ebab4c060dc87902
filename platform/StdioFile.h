#pragma once

#include "ByteString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// A file in text mode: CR LF on disk is one line feed in memory and every line
// feed written becomes CR LF. Any other byte, NUL and 0x1A included, is data,
// and a CR that no LF follows stays. The translation is ours, so it is the same
// on every backend.
class CStdioFile {
public:
    enum OpenMode {
        kReadShared,       // others may read, write and delete meanwhile
        kReadExclusive,    // fails while anyone else has the file open
        kCreateExclusive,  // create or truncate; nobody else may open it meanwhile
        kAppend,           // writes go to the end; created when missing; others may only read meanwhile
    };

    CStdioFile() = default;
    ~CStdioFile() { Close(); }
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    bool Open(const CString& strPath, OpenMode mode);
    // After a failed Open: true when the file (or its folder) does not exist.
    bool WasMissing() const { return m_bMissing; }

    // Appends the bytes from here to the end of the file as they are, with
    // room for nRoom more behind them, and tells onPiece where each piece
    // read lies in the string. False on a read error; what was read until
    // then stays appended.
    bool Read(CString& strData, int nRoom = 0, const std::function<void(int nFrom, int nTo)>& onPiece = nullptr);
    // Turns bytes read as they are into the lines text mode gives: each
    // ended by one line feed (a last line without a line end gets one), the
    // empty ones left out. Done in place; a string read with room for one
    // more byte is not copied.
    static void KeepLines(CString& strText);
    // In kAppend, before writing: whether what is written next starts a
    // line of its own (the file is empty or ends in a line feed). Only the
    // last byte is read. False when it cannot be read.
    bool AtLineStart(bool& bAtLineStart);

    // The bytes as they are, and text with every line feed written as CR LF.
    bool Write(const CString& strData);
    bool WriteString(const CString& strText);
    // Flushes our buffer and asks the system to put the data on the disk.
    bool Commit();
    void Close();

private:
    void PlanBuffer(size_t nComing);
    bool Put(const char* pData, size_t nCount);
    bool FlushBuffer();

    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr size_t kReadPieceSize = 256 * 1024;

    std::intptr_t m_hFile = -1;
    bool m_bMissing = false;
    bool m_bError = false;
    bool m_bWriting = false;
    std::unique_ptr<char[]> m_pBuffer;
    size_t m_nBufferSize = kBufferSize;
    size_t m_nBuffered = 0;
};

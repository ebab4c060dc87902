#pragma once

#include "platform/ByteString.h"

// Turns a text file into one string of cleaned, non-empty lines, each ended by
// one line feed. Its fast ways there are held against the rule stated plainly
// in tests/support/LineRule.h.
class CTextReader {
public:
    // The file's cleaned lines; the empty string when it cannot be read.
    CString ReadAll(const CString& strPath) const;
    // Like ReadAll, but tells a missing file (true, empty text) from one that
    // exists and cannot be read right now (false). The text is left room for
    // nRoom more characters, for what the caller adds to it.
    bool ReadIfPresent(const CString& strPath, CString& strText, int nRoom = 0) const;
    // A list as Notepad may leave it: like ReadIfPresent, but a UTF-8 mark at
    // the start of the file is no part of its first line.
    bool ReadListIfPresent(const CString& strPath, CString& strText) const;
    // A list another program appends to line by line: its lines that have
    // their line end, as ReadListIfPresent gives them, and apart from them
    // the last line when it has none yet, as it stands on disk (empty when
    // there is none). False when it is there but cannot be read.
    bool ReadFinishedLines(const CString& strPath, CString& strLines, CString& strUnfinished) const;
    // The file's bytes, read as they are, made into the text ReadAll gives,
    // in place. Room for one more byte behind them spares a copy.
    void MakeCleanLines(CString& strData) const;
    // Backspaces become spaces and line feeds vanish; nothing is trimmed.
    CString CleanLine(const CString& strLine) const;
    // True when nobody else has the file open and it can be read.
    bool CanOpen(const CString& strPath) const;

private:
    bool ReadBytesIfPresent(const CString& strPath, CString& strData, int nRoom) const;
};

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
    // The file's bytes, read as they are, made into the text ReadAll gives,
    // in place. Room for one more byte behind them spares a copy.
    void MakeCleanLines(CString& strData) const;
    // The file's first line as ReadAll would give it, reading no further: the
    // empty string when it has none. False when it is there but cannot be
    // read.
    bool ReadFirstLine(const CString& strPath, CString& strLine) const;
    // Backspaces become spaces and line feeds vanish; nothing is trimmed.
    CString CleanLine(const CString& strLine) const;
    // True when nobody else has the file open and it can be read.
    bool CanOpen(const CString& strPath) const;
};

#pragma once

#include "platform/ByteString.h"

// Notepad's "UTF-8" puts this mark before the first line of a file; the line
// still begins after it.
inline const CString kUtf8Mark = "\xEF\xBB\xBF";

// How many bytes at the start of the text are the mark: its length, or 0.
inline int Utf8MarkLength(const CString& strText)
{
    return strText.Left(kUtf8Mark.GetLength()) == kUtf8Mark ? kUtf8Mark.GetLength() : 0;
}

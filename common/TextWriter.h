#pragma once

#include "platform/ByteString.h"

// Replaces a text file's whole content with one string.
class CTextWriter {
public:
    // Each line feed becomes CR LF on disk and no line end is added. The new
    // content goes to a temporary file beside the target first and then
    // replaces it in one step, so an interrupted write never leaves a
    // shortened file. False, with the file unchanged, when it cannot be
    // written or another program holds it.
    bool WriteAll(const CString& strPath, const CString& strText) const;
    // The file as ReadAll gives it, with the line added, written as WriteAll
    // writes: the earlier lines tidied and each ended by CR LF, the line
    // without a line end. A missing file is created.
    bool AppendLine(const CString& strPath, const CString& strLine) const;
    // Adds the line and a CR LF at the file's end, reading only its last
    // byte, whatever its size, and puts it on the disk before it returns.
    // What the file held stays byte for byte. A last line that an
    // interruption left without its line end is ended first, so that the new
    // line never joins onto it; an interrupted append leaves at worst such a
    // line. A missing file is created. False when it cannot be written or
    // read, or another program is writing it.
    bool AppendLineInPlace(const CString& strPath, const CString& strLine) const;
};

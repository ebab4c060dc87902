#pragma once

#include "ByteString.h"

namespace platform {

// Writes one line of system text, followed by a line end, to the program's
// error output: as characters to a console, so that any folder's name reads
// right there, and as UTF-8 bytes where the output goes to a file or a pipe.
void WriteErrorLine(const CString& strLine);

} // namespace platform

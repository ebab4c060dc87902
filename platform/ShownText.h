#pragma once

#include "ByteString.h"

// Our strings hold two kinds of text. File text is what the files hold: bytes
// in the system's code page, read and written exactly as they are. System
// text is what the system's calls take and give: paths, window texts and
// messages, in UTF-8 on Windows so that any folder's name fits; on POSIX both
// are the same bytes.
namespace platform {

// File text made system text, to be shown in a window.
CString ShownText(const CString& strFileText);

} // namespace platform

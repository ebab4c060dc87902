/*
 * Turns file text in the system's ANSI code page into UTF-8 by way of UTF-16. The first call
 * measures and the second converts.
 */
#include "../ShownText.h"

#include "WideText.h"

#include <windows.h>

namespace platform {

CString ShownText(const CString& strFileText)
{
    if (strFileText.IsEmpty())
        return CString();
    // A failed measure gives 0, and so an empty result.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, strFileText.GetString(), strFileText.GetLength(), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strFileText.GetString(), strFileText.GetLength(), &text[0], n);
    return SystemText(text);
}

} // namespace platform

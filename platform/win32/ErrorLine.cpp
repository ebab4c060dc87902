/*
 * Writes one line to standard error, as wide text to a console and as the string's bytes
 * otherwise, ending it with CR LF; without a usable handle it writes nothing.
 */
#include "../ErrorLine.h"

#include "WideText.h"

#include <windows.h>

namespace platform {

void WriteErrorLine(const CString& strLine)
{
    const HANDLE hError = ::GetStdHandle(STD_ERROR_HANDLE);
    if (hError == nullptr || hError == INVALID_HANDLE_VALUE)
        return;
    DWORD dwMode = 0;
    if (::GetConsoleMode(hError, &dwMode)) {
        const std::wstring line = WideText(strLine) + L"\r\n";
        DWORD dwWritten = 0;
        ::WriteConsoleW(hError, line.data(), static_cast<DWORD>(line.size()), &dwWritten, nullptr);
        return;
    }
    // CR LF, as the C run time's text mode wrote it before.
    const CString strBytes = strLine + "\r\n";
    DWORD dwWritten = 0;
    ::WriteFile(hError, strBytes.GetString(), static_cast<DWORD>(strBytes.GetLength()), &dwWritten, nullptr);
}

} // namespace platform

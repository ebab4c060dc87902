#pragma once

#include "../ByteString.h"

#include <string>

#include <windows.h>

// System text (UTF-8 in our strings) as the system's wide calls take and give
// it (UTF-16). Bytes that are no UTF-8 become the replacement character.
std::wstring WideText(const CString& strText);
CString SystemText(const wchar_t* pText, int nLength);
CString SystemText(const std::wstring& text);

// A path for the wide file calls: as it is where it fits the classic limit,
// otherwise in the extended form, so that a file the system keeps in a folder
// deeper than that limit can still be opened, renamed and removed.
std::wstring WidePath(const CString& strPath);

// The text a wide call writes into a buffer, where the call returns the length
// it wrote or, for a buffer too small, the size it needs (as the path calls
// do); empty when the call fails.
template <class Call>
std::wstring WideResult(Call call)
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = call(&text[0], static_cast<DWORD>(text.size()));
        if (n == 0)
            return std::wstring();
        const bool bFitted = n < text.size();
        text.resize(n);
        if (bFitted)
            return text;
    }
}

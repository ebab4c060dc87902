/*
 * Converts between the program's UTF-8 strings and the UTF-16 of the wide system calls, measuring
 * first and then filling a buffer of that size. Paths that reach the classic limit are turned into
 * the extended form.
 */
#include "WideText.h"

std::wstring WideText(const CString& strText)
{
    // Returns early, since a zero-length conversion would report failure.
    if (strText.IsEmpty())
        return std::wstring();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, strText.GetString(), strText.GetLength(), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, strText.GetString(), strText.GetLength(), &text[0], n);
    return text;
}

CString SystemText(const wchar_t* pText, int nLength)
{
    // A zero or negative length yields the empty string without calling the system.
    if (nLength <= 0)
        return CString();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, pText, nLength, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, pText, nLength, &text[0], n, nullptr, nullptr);
    return CString(std::move(text));
}

CString SystemText(const std::wstring& text)
{
    return SystemText(text.data(), static_cast<int>(text.size()));
}

std::wstring WidePath(const CString& strPath)
{
    const std::wstring path = WideText(strPath);
    if (path.size() < MAX_PATH)
        return path;
    // The extended form takes no relative parts, so the path is made full
    // first; a network path keeps its server and share behind "UNC".
    const std::wstring full =
        WideResult([&](wchar_t* p, DWORD n) { return ::GetFullPathNameW(path.c_str(), n, p, nullptr); });
    if (full.empty())
        return path;
    // A path already in the extended form is kept as it is.
    if (full.compare(0, 4, L"\\\\?\\") == 0)
        return full;
    // For example, \\server\share\a becomes \\?\UNC\server\share\a.
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

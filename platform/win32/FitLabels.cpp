/*
 * Widens a dialog's static texts whose text needs more room than their client area, keeping
 * position and height and stopping at the dialog's right edge. FitLabelsToTheirTexts walks every
 * child, and FitLabel skips other classes and empty texts before measuring and resizing.
 */
#include "../Dialog.h"

#include "Win32Api.h"

#include <algorithm>
#include <string>

namespace {

// The width of a static text's text on one line, drawn as the control draws
// it: in its font, with "&" marking a letter unless the style says not.
int TextWidth(HWND hControl, const std::wstring& text)
{
    const HFONT hFont = reinterpret_cast<HFONT>(::SendMessageW(hControl, WM_GETFONT, 0, 0));
    const bool bNoPrefix = (::GetWindowLongW(hControl, GWL_STYLE) & SS_NOPREFIX) != 0;
    const HDC hdc = ::GetDC(hControl);
    // Selecting the control's font makes the measurement match what it draws.
    const HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
    RECT rcText{};
    ::DrawTextW(hdc, text.c_str(), -1, &rcText, DT_CALCRECT | DT_SINGLELINE | (bNoPrefix ? DT_NOPREFIX : 0));
    if (hOld)
        ::SelectObject(hdc, hOld);
    ::ReleaseDC(hControl, hdc);
    return rcText.right - rcText.left;
}

BOOL CALLBACK FitLabel(HWND hControl, LPARAM lParam)
{
    const HWND hDialog = reinterpret_cast<HWND>(lParam);
    wchar_t szClass[16] = L"";
    ::GetClassNameW(hControl, szClass, sizeof szClass / sizeof szClass[0]);
    const int nLength = ::GetWindowTextLengthW(hControl);
    if (::lstrcmpiW(szClass, L"Static") != 0 || nLength <= 0)
        return TRUE;
    std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(hControl, &text[0], nLength + 1)));

    RECT rcClient{}, rcPlace{}, rcDialog{};
    ::GetClientRect(hControl, &rcClient);
    // 130 pixels of text in a 100-pixel client gives 30 missing.
    const int nMissing = TextWidth(hControl, text) - rcClient.right;
    if (nMissing <= 0)
        return TRUE;
    ::GetWindowRect(hControl, &rcPlace);
    ::MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rcPlace), 2);
    ::GetClientRect(hDialog, &rcDialog);
    // A label from 10 to 110 missing 30 would end at 140; a dialog 120 wide caps it, giving width
    // 110.
    const int nWidth = std::min(rcPlace.right + nMissing, rcDialog.right) - rcPlace.left;
    ::SetWindowPos(hControl, nullptr, 0, 0, nWidth, rcPlace.bottom - rcPlace.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

void CDialog::FitLabelsToTheirTexts()
{
    ::EnumChildWindows(m_hWnd, FitLabel, reinterpret_cast<LPARAM>(m_hWnd));
}

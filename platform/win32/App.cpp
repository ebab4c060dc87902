/*
 * Win32 application helpers: common-control setup, message boxes captioned with the app title, and
 * string and icon loading from the running module.
 */
#include "../Resources.h"
#include "../WinApp.h"

#include "WideText.h"
#include "Win32Api.h"

void CWinApp::Enable3dControls()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);
}

void AfxMessageBox(const CString& strText)
{
    ::MessageBoxW(nullptr, WideText(strText).c_str(), WideText(AfxGetAppTitle()).c_str(), MB_OK);
}

CString AfxLoadString(unsigned nID)
{
    wchar_t text[4096];
    // LoadStringW returns the copied length, which SystemText converts.
    const int nLength = ::LoadStringW(::GetModuleHandleW(nullptr), nID, text, sizeof text / sizeof text[0]);
    return SystemText(text, nLength);
}

HICON AfxLoadIcon(unsigned nID)
{
    return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nID));
}

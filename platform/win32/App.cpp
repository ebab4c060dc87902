#include "../Resources.h"
#include "../WinApp.h"

#include "Windows.h"

#include <cstdlib>

void CWinApp::Enable3dControls()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);
}

std::vector<CString> AfxGetArguments()
{
    std::vector<CString> arguments;
    for (int i = 1; i < __argc && __argv; ++i)
        arguments.emplace_back(__argv[i]);
    return arguments;
}

CString AfxGetProgramPath()
{
    return __argc > 0 && __argv && __argv[0] ? CString(__argv[0]) : CString();
}

void AfxMessageBox(const CString& strText)
{
    ::MessageBoxA(nullptr, strText.GetString(), AfxGetAppTitle().GetString(), MB_OK);
}

CString AfxLoadString(unsigned nID)
{
    char text[4096];
    const int nLength = ::LoadStringA(::GetModuleHandleA(nullptr), nID, text, sizeof text);
    return CString(text, nLength);
}

HICON AfxLoadIcon(unsigned nID)
{
    return ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nID));
}

#include "../Resources.h"
#include "../WinApp.h"

#include "WideText.h"
#include "Win32Api.h"

#include <shellapi.h>

void CWinApp::Enable3dControls()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);
}

namespace {

// The wide argument vector, split by the system's own rules: the C run
// time's vectors hold the code page's bytes, in which a folder's name may
// have lost characters, and its wide one is not filled for a program whose
// entry point is the narrow one.
std::vector<CString> WideArguments()
{
    std::vector<CString> arguments;
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv)
        return arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(SystemText(argv[i], lstrlenW(argv[i])));
    ::LocalFree(argv);
    return arguments;
}

} // namespace

std::vector<CString> AfxGetArguments()
{
    std::vector<CString> arguments = WideArguments();
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

CString AfxGetProgramPath()
{
    const std::vector<CString> arguments = WideArguments();
    return arguments.empty() ? CString() : arguments.front();
}

void AfxMessageBox(const CString& strText)
{
    ::MessageBoxW(nullptr, WideText(strText).c_str(), WideText(AfxGetAppTitle()).c_str(), MB_OK);
}

CString AfxLoadString(unsigned nID)
{
    wchar_t text[4096];
    const int nLength = ::LoadStringW(::GetModuleHandleW(nullptr), nID, text, sizeof text / sizeof text[0]);
    return SystemText(text, nLength);
}

HICON AfxLoadIcon(unsigned nID)
{
    return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nID));
}

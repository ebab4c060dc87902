#include "../Resources.h"
#include "../WinApp.h"

#include "Window.h"

#include <fstream>
#include <map>
#include <string>

void CWinApp::Enable3dControls()
{
}

std::vector<CString> AfxGetArguments()
{
    return headless::Arguments();
}

CString AfxGetProgramPath()
{
    if (!headless::ProgramPath().IsEmpty())
        return headless::ProgramPath();
    // A real process: the first element of the vector it was started with.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    return CString(first);
}

void AfxMessageBox(const CString& strText)
{
    headless::ShowMessageBox(strText);
}

CString AfxLoadString(unsigned nID)
{
    return headless::StringResource(nID);
}

HICON AfxLoadIcon(unsigned nID)
{
    static std::map<unsigned, HICON__> icons;
    HICON__& icon = icons[nID];
    icon.nID = nID;
    return &icon;
}

namespace headless {

unsigned IconResourceId(HICON hIcon)
{
    return hIcon ? hIcon->nID : 0;
}

} // namespace headless

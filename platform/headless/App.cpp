#include "../Resources.h"
#include "../WinApp.h"

#include "Window.h"

#include <fcntl.h>
#include <map>
#include <unistd.h>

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
    // Read with a plain call: a file stream would first set up a locale,
    // which costs a recording more than its own file work on a short list.
    char text[4096];
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    const ssize_t nRead = fd < 0 ? -1 : ::read(fd, text, sizeof text - 1);
    if (fd >= 0)
        ::close(fd);
    text[nRead > 0 ? nRead : 0] = '\0';
    return CString(text);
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

#include "../Process.h"

#include <windows.h>

#include <cstdlib>

namespace platform {

namespace {

// What the command interpreter answers for a command it cannot find.
constexpr int kCommandNotFound = 9009;

bool IsFile(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesA(strPath.GetString());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool RunProgram(const CString& strProgram, const CString& strArguments, int& nStatus)
{
    if (!IsFile(strProgram))
        return false;
    // cmd /c strips the first and the last quote of its command line, so the
    // whole line goes into one more pair of quotes; the inner pair then keeps
    // a path with spaces, parentheses, & or ^ together.
    const CString strCommand = CString("\"\"") + strProgram + "\" " + strArguments + "\"";
    nStatus = std::system(strCommand.GetString());
    return nStatus != kCommandNotFound;
}

CString ModuleFileName()
{
    char path[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return n > 0 && n < sizeof path ? CString(path, static_cast<int>(n)) : CString();
}

unsigned long CurrentProcessId()
{
    return ::GetCurrentProcessId();
}

void Sleep(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}

} // namespace platform

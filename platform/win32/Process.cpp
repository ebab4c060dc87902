#include "../Process.h"

#include "WideText.h"

#include <windows.h>

#include <cstdlib>

namespace platform {

namespace {

// What the command interpreter answers for a command it cannot find.
constexpr int kCommandNotFound = 9009;

bool IsFile(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesW(WidePath(strPath).c_str());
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
    // The call cuts a path that does not fit and then returns the buffer's
    // size; the system's paths are never longer than this.
    std::wstring path(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    return n > 0 && n < path.size() ? SystemText(path.data(), static_cast<int>(n)) : CString();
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

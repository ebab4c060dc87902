#include "../Process.h"

#include "WideText.h"

#include <windows.h>

namespace platform {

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

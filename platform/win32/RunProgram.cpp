#include "../Process.h"

#include "InterpreterCommand.h"
#include "MessageWait.h"
#include "WideText.h"

#include <windows.h>

namespace platform {

namespace {

// What the command interpreter answers for a command it cannot find or
// start.
constexpr DWORD kCommandNotFound = 9009;

bool IsFile(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesW(WidePath(strPath).c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's own cmd.exe, whose quoting rules the command is built for.
std::wstring InterpreterPath()
{
    return WideResult([](wchar_t* p, DWORD n) { return ::GetSystemDirectoryW(p, n); }) + L"\\cmd.exe";
}

} // namespace

bool RunProgram(const CString& strProgram, const CString& strArguments, int& nStatus)
{
    if (!IsFile(strProgram))
        return false;
    const InterpreterCommand command = ComposeInterpreterCommand(strProgram, strArguments);
    const std::wstring interpreter = InterpreterPath();
    std::wstring commandLine = L"\"" + interpreter + L"\" " + command.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(interpreter.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          command.directory.empty() ? nullptr : command.directory.c_str(), &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    // The interpreter has no quiet way of saying that it could not start the
    // program, so its status for that is taken as the sign.
    DWORD dwStatus = kCommandNotFound;
    const bool bEnded = WaitHandlingMessages(process.hProcess) && ::GetExitCodeProcess(process.hProcess, &dwStatus);
    ::CloseHandle(process.hProcess);
    if (!bEnded || dwStatus == kCommandNotFound)
        return false;
    nStatus = static_cast<int>(dwStatus);
    return true;
}

} // namespace platform

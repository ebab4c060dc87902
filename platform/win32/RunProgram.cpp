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

// A job that the system ends, with every process in it, when its last
// handle closes: when the run is over, or when the runner ends in any way,
// killed from the task manager included. A build whose runner is gone must
// not run on beside the next runner's build of the same request. The
// interpreter's children join its job, so the tool ends with it.
class KillOnCloseJob {
public:
    KillOnCloseJob() : m_hJob(::CreateJobObjectW(nullptr, nullptr))
    {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (m_hJob && !::SetInformationJobObject(m_hJob, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            ::CloseHandle(m_hJob);
            m_hJob = nullptr;
        }
    }
    ~KillOnCloseJob()
    {
        if (m_hJob)
            ::CloseHandle(m_hJob);
    }
    KillOnCloseJob(const KillOnCloseJob&) = delete;
    KillOnCloseJob& operator=(const KillOnCloseJob&) = delete;

    // A system that refuses (a runner started inside a job that allows no
    // job within) runs the build as before, without.
    void Take(HANDLE hProcess) const
    {
        if (m_hJob)
            ::AssignProcessToJobObject(m_hJob, hProcess);
    }

private:
    HANDLE m_hJob;
};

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
    const KillOnCloseJob job;
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!::CreateProcessW(interpreter.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                          command.directory.empty() ? nullptr : command.directory.c_str(), &startup, &process))
        return false;
    job.Take(process.hProcess);
    ::ResumeThread(process.hThread);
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

#include "Recorder.h"

#include "common/BatchLine.h"
#include "common/Globals.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/ErrorLine.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/Process.h"
#include "platform/WinApp.h"

#include <chrono>
#include <new>

namespace {

constexpr int kExitStatus = 3;
constexpr unsigned kRetryStepMs = 100;

using Clock = std::chrono::steady_clock;

// Tries again until the attempt succeeds or the deadline has passed. A
// deadline rather than a count of tries: one attempt may itself take a while
// when a replace meets another program's reader.
template <class Attempt>
bool RetryUntil(Clock::time_point deadline, Attempt attempt)
{
    while (!attempt()) {
        if (Clock::now() >= deadline)
            return false;
        platform::Sleep(kRetryStepMs);
    }
    return true;
}

unsigned MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<unsigned>(left) : 0;
}

CString NotRecorded(const char* pszWhat, const CString& strPath, const char* pszWhy)
{
    return CString("batchrecorder: the ") + pszWhat + " " + strPath + pszWhy + "; the request was not recorded";
}

} // namespace

CString RecordRequest(const CString& strFolder, const CString& strArgument, unsigned nWaitMs)
{
    const CString strBatchPath = PathInFolder(strFolder, kBatchListFile);
    const CString strSettingsPath = PathInFolder(strFolder, kSettingsFile);
    // One deadline for every wait, so that the caller is never held longer.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nWaitMs);
    // Deeper, the runner could not work the request off, nor start the tool.
    const CString strRunnerPath = PathInFolder(strFolder, kRunnerFile);
    if (!platform::PathFits(strRunnerPath))
        return CString("batchrecorder: the folder ") + strFolder + " is too deep: " + strRunnerPath +
               " would be longer than the system allows; the request was not recorded";
    if (!platform::PathExists(strFolder))
        return CString("batchrecorder: the folder ") + strFolder + " does not exist; the request was not recorded";
    try {
        // A vando.ini that is there but cannot be read would give a request
        // without its settings, which builds nothing useful.
        CString strSettings;
        if (!RetryUntil(deadline, [&] { return g_reader.ReadIfPresent(strSettingsPath, strSettings); }))
            return NotRecorded("settings file", strSettingsPath, " is in use or cannot be read");
        if (!IsEditableKeyText(strSettings))
            return NotRecorded("settings file", strSettingsPath, " is saved as Unicode, which the recorder cannot read");
        const CString strLine = ComposeBatchLine(strSettings, strArgument);

        CFolderLock lock;
        if (!lock.Lock(strFolder, kBatchListLock, MillisecondsLeft(deadline)))
            return NotRecorded("batch list", strBatchPath, " is kept locked by another program");
        if (!RetryUntil(deadline, [&] { return g_writer.AppendLine(strBatchPath, strLine); }))
            return NotRecorded("batch list", strBatchPath, " is in use or cannot be written");
        return CString();
    } catch (const std::bad_alloc&) {
        // A list too large for this 32-bit program's memory stays as it is.
        return NotRecorded("batch list", strBatchPath, " is too large to be read");
    }
}

int RecorderMain(int argc, char* argv[], unsigned nWaitMs)
{
    if (!AfxWinInit()) {
        platform::WriteErrorLine("Fatal Error: MFC initialization failed");
        return kExitStatus;
    }
    g_strDir = ProgramFolder(AfxGetProgramPath());
    const CString strError = RecordRequest(g_strDir, argc > 1 ? argv[1] : "", nWaitMs);
    if (!strError.IsEmpty())
        platform::WriteErrorLine(strError);
    return kExitStatus;
}

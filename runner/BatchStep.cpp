#include "BatchStep.h"

#include "BatchList.h"
#include "RunnerGlobals.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"
#include "platform/Process.h"
#include "platform/ShownText.h"

#include <cstdio>
#include <utility>

namespace {

enum class TakeResult { request, empty, locked, unreadable };

// The first request of the list and the number of requests behind it, read
// under the lock. A list that cannot be read is not taken for an empty one:
// the batch would end as if it were done, with its requests still queued.
TakeResult TakeFirstRequest(const CString& strFolder, unsigned nLockTimeoutMs, CString& strRequest, int& nBehind)
{
    CFolderLock lock;
    if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
        return TakeResult::locked;
    CString strList;
    if (!g_reader.ReadListIfPresent(PathInFolder(strFolder, kBatchListFile), strList))
        return TakeResult::unreadable;
    if (strList.IsEmpty())
        return TakeResult::empty;
    const int nLineEnd = strList.Find('\n');
    strRequest = nLineEnd < 0 ? strList : strList.Left(nLineEnd);
    nBehind = CountRequests(strList) - 1;
    return TakeResult::request;
}

// vando.ini with a request's values stored in, as it is to be written.
struct SettingsForRequest {
    CString strText;
    RequestFields fields;
    // False when vando.ini is there but cannot be read, or is saved as
    // Unicode: it must then not be written over, and the text holds only
    // the request's six settings.
    bool bWritable;
};

SettingsForRequest StoreRequestInSettings(const CString& strSettingsPath, CString& strLine)
{
    SettingsForRequest settings;
    settings.bWritable =
        g_reader.ReadIfPresent(strSettingsPath, settings.strText) && IsEditableKeyText(settings.strText);
    if (!settings.bWritable)
        settings.strText.Empty();
    settings.fields = StoreBatchLine(strLine, settings.strText);
    return settings;
}

enum class WriteBackResult { done, failedNotKept, listNotUpdated };

// Takes the request that ran off the list as it is now, so that requests
// recorded during the run are kept; nWaiting is then what is left. A failed
// request is first added to the record of failed ones: until that is safe on
// disk, it stays in the list.
WriteBackResult WriteBackList(const CString& strFolder, const CString& strRequest, bool bFailed,
                              unsigned nLockTimeoutMs, int& nWaiting)
{
    CFolderLock lock;
    if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
        return WriteBackResult::listNotUpdated;
    if (bFailed && !g_writer.AppendLineInPlace(PathInFolder(strFolder, kFailedListFile), strRequest))
        return WriteBackResult::failedNotKept;
    const CString strListPath = PathInFolder(strFolder, kBatchListFile);
    CString strList;
    if (!g_reader.ReadListIfPresent(strListPath, strList))
        return WriteBackResult::listNotUpdated;
    const CString strRest = ListAfterRun(std::move(strList), strRequest);
    if (!g_writer.WriteAll(strListPath, strRest))
        return WriteBackResult::listNotUpdated;
    nWaiting = CountRequests(strRest);
    return WriteBackResult::done;
}

BatchStepResult& Ends(BatchStepResult& step, StepOutcome outcome, AfterStep after)
{
    step.outcome = outcome;
    step.after = after;
    return step;
}

BatchStepResult& Tells(BatchStepResult& step, StepOutcome outcome, AfterStep after, const CString& strWhy)
{
    step.messages.push_back(strWhy);
    return Ends(step, outcome, after);
}

// Takes the request off the list once it is done with, as the step ended
// with outcome; a failed one goes to the record of failed requests first.
// Where that cannot be done the request stays, and nWaitingIfKept waits.
BatchStepResult TakeOff(BatchStepResult& step, const BatchStepInput& input, const CString& strRequest, bool bFailed,
                        StepOutcome outcome, int nWaitingIfKept)
{
    switch (WriteBackList(input.strFolder, strRequest, bFailed, input.nListLockTimeoutMs, step.nWaiting)) {
    case WriteBackResult::done:
        return Ends(step, outcome, AfterStep::goOn);
    case WriteBackResult::failedNotKept:
        step.nWaiting = nWaitingIfKept;
        return Tells(step, StepOutcome::failedNotKept, AfterStep::stopped,
                     CString("The failed request could not be added to ") + PathInFolder(input.strFolder, kFailedListFile) +
                         "! Batch stopped");
    case WriteBackResult::listNotUpdated:
        step.nWaiting = nWaitingIfKept;
        return Tells(step, StepOutcome::listNotUpdated, AfterStep::closeRunner, "Batch cant be updated");
    }
    return step;
}

// A line that holds no request is never handed to the tool: it is kept with
// the failed requests, and the batch goes on.
BatchStepResult SetAside(BatchStepResult& step, const BatchStepInput& input, const CString& strLine, int nBehind)
{
    step.bHasRow = true;
    step.strResult = "not a request";
    return TakeOff(step, input, strLine, true, StepOutcome::setAside, nBehind + 1);
}

} // namespace

bool StartToolProgram(const ToolStart& start, int& nStatus)
{
    return platform::RunProgram(start.strProgram, start.strArguments, nStatus);
}

BatchStepResult RunBatchStep(const BatchStepInput& input)
{
    BatchStepResult step;
    step.nRun = input.nRun;

    CString strRequest;
    int nBehind = 0;
    switch (TakeFirstRequest(input.strFolder, input.nListLockTimeoutMs, strRequest, nBehind)) {
    case TakeResult::request:
        break;
    case TakeResult::empty:
        step.nWaiting = 0;
        return Ends(step, StepOutcome::listEmpty, AfterStep::ended);
    case TakeResult::locked:
        return Tells(step, StepOutcome::listLocked, AfterStep::stopped,
                     "The batch list is locked by another program! Batch stopped");
    case TakeResult::unreadable:
        return Tells(step, StepOutcome::listUnreadable, AfterStep::stopped,
                     "The batch list could not be read! Batch stopped");
    }

    if (!IsRequestLine(strRequest))
        return SetAside(step, input, strRequest, nBehind);

    g_strLine = strRequest;
    const CString strSettingsPath = PathInFolder(input.strFolder, kSettingsFile);
    const SettingsForRequest settings = StoreRequestInSettings(strSettingsPath, g_strLine);
    step.bHasRow = true;
    step.fields = settings.fields;
    // Until it is taken off, the request is still to be built.
    step.nWaiting = nBehind + 1;
    // The tool's other settings would be lost if an unreadable vando.ini
    // were written over. The request stays first, for the next batch.
    if (!settings.bWritable || !g_writer.WriteAll(strSettingsPath, settings.strText)) {
        step.messages = {"The vando.ini file could not be written! Procces aborted",
                         platform::ShownText(settings.strText), strSettingsPath};
        return Ends(step, StepOutcome::settingsNotWritten, AfterStep::closeRunner);
    }

    // The label names the tool by its public name; the command starts the
    // real one.
    step.strCall = PathInFolder(input.strFolder, kToolFile) + " " + input.strOption;
    const ToolStart start{PathInFolder(input.strFolder, kOriginalToolFile), input.strOption, strRequest};
    // The request being built is not waiting any more.
    step.nWaiting = nBehind;
    input.show(step);
    step.bToolRan = input.startTool(start, step.nStatus);
    if (!step.bToolRan) {
        // Nothing was built, so the request stays first in the list.
        step.nWaiting = nBehind + 1;
        step.strResult = "not started";
        return Tells(step, StepOutcome::toolNotStarted, AfterStep::stopped,
                     CString("The tool ") + start.strProgram + " could not be started! Batch stopped");
    }
    std::snprintf(g_szResult, sizeof g_szResult, "%d", step.nStatus);
    step.strResult = g_szResult;
    input.show(step);

    return TakeOff(step, input, strRequest, step.nStatus != 0, StepOutcome::ran, nBehind + 1);
}

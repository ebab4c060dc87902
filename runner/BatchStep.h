#pragma once

#include "common/BatchLine.h"
#include "platform/ByteString.h"

#include <functional>
#include <vector>

// One step of a batch, without a window: it takes the first request off the
// batch list, writes it into vando.ini, starts the tool and takes the request
// off the list. It tells what happened and what to show; the dialog shows it
// and decides nothing. The batch list is read and written under the folder's
// lock, which is never held while the tool runs.

// The tool's start as the step asks for it.
struct ToolStart {
    CString strProgram;
    CString strArguments;
    // The batch line of the request being built, as the list holds it.
    CString strRequest;
};
// Starts the tool and waits for it: false when it could not be started,
// otherwise nStatus is its exit status.
using ToolStarter = std::function<bool(const ToolStart& start, int& nStatus)>;
// The platform's way: through the command interpreter.
bool StartToolProgram(const ToolStart& start, int& nStatus);

// How a step ended.
enum class StepOutcome {
    // Nothing ran.
    listEmpty,
    listLocked,
    listUnreadable,
    // The request got a row, but the tool did not run.
    settingsNotWritten,
    toolNotStarted,
    // The first line held no request: it went to the record of failed
    // requests instead of to the tool.
    setAside,
    // The tool ran.
    ran,
    failedNotKept,
    listNotUpdated,
};

// What becomes of the batch after the step.
enum class AfterStep {
    goOn,
    // The list is empty: the batch has ended as it should.
    ended,
    // Stopped early; the runner stays open.
    stopped,
    // Stopped early, and the runner closes as "Exit" does.
    closeRunner,
};

struct BatchStepResult {
    StepOutcome outcome = StepOutcome::listEmpty;
    AfterStep after = AfterStep::ended;
    // The step got as far as a row: run number nRun, with the request's
    // fields.
    bool bHasRow = false;
    int nRun = 0;
    RequestFields fields;
    // The call label's text once the tool is about to start; empty before.
    CString strCall;
    bool bToolRan = false;
    int nStatus = 0;
    // The row's "Result" column: the exit status, "not started", "not a
    // request", or empty.
    CString strResult;
    // The requests still to be built as the step last read the list (the one
    // being built is not among them while it runs); -1 before it read it.
    int nWaiting = -1;
    // Shown one after another once the step has ended, in this order.
    std::vector<CString> messages;
};

struct BatchStepInput {
    CString strFolder;
    CString strOption;
    // The number the run gets, should the step get as far as a row.
    int nRun = 0;
    ToolStarter startTool = StartToolProgram;
    // How long the step waits for the batch list while others hold it.
    unsigned nListLockTimeoutMs = 0;
    // Shows the step so far: just before the tool starts and once it has
    // ended, so that the row, the call and the result are on the screen at
    // once.
    std::function<void(const BatchStepResult& soFar)> show = [](const BatchStepResult&) {};
};

// Sets g_strLine while the request is taken apart and g_szResult once the
// tool has returned.
BatchStepResult RunBatchStep(const BatchStepInput& input);

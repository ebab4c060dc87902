#pragma once

#include "BatchStep.h"
#include "Resource.h"
#include "common/LockWait.h"
#include "platform/Dialog.h"
#include "platform/FolderLock.h"
#include "platform/ListCtrl.h"

#include <functional>

// The runner's one dialog: the option text, the batch run on the timer, the
// list of runs and the way back for the tool.
class CRunnerDlg : public CDialog {
public:
    // The period of the timer that brings each step.
    static constexpr unsigned kRunTimerMs = 100;

    // How an unattended batch went, as the program's exit status.
    enum UnattendedStatus {
        kEveryRunSucceeded = 0,
        kSomeRunFailed = 1,
        kStoppedEarly = 2,
    };

    explicit CRunnerDlg(unsigned nListLockTimeoutMs = kLockWaitMs, ToolStarter startTool = StartToolProgram);

    // Opens with the option typed, starts the batch at once and closes when
    // the batch ends.
    void RunUnattended(const CString& strOption);
    UnattendedStatus Status() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(unsigned nID, unsigned nCode) override;
    bool OnTimer(unsigned nIDEvent) override;
    bool OnSysCommand(unsigned nID) override;
    bool OnPaint() override;
    HICON OnQueryDragIcon() override;

private:
    void OnRunBatch();
    void OnChangeOption();
    void OnRemoveTool();
    void OnQueue();
    void StopAfterThisBuild();
    // Ends the batch and gives up the claim on the folder.
    void StopRunning();
    // Runs a handler's work; anything unexpected it throws stops the batch
    // and closes the runner, with a message that says what happened.
    void Guarded(const std::function<void()>& work);
    void ShowWaiting(int nRequests);
    void ShowWaitingInList();

    // One request of the batch list, on a tick of the timer.
    void StepAndShow();
    void ShowStep(const BatchStepResult& step);
    int AddRow(const BatchStepResult& step);
    void EnableInput(bool bEnable);

    CListCtrl m_listRuns;
    CString m_strOption;
    CString m_strResult;
    CString m_strCall;
    HICON m_hIcon;
    const unsigned m_nListLockTimeoutMs;
    const ToolStarter m_startTool;
    // The row of the step under way, once it has one.
    int m_nStepRow = -1;
    // True for the whole step: a message box or the wait for the tool runs a
    // message loop, in which ticks and clicks arrive.
    bool m_bStepRunning = false;
    // The request the tool is building, while it does: the Queue dialog
    // keeps it where it is.
    CString m_strBuilding;
    // No step starts while the Queue dialog is open, so that what it shows
    // as being built stays so.
    bool m_bQueueOpen = false;
    // The runner was asked to close while a step ran: it closes once the
    // step has ended.
    bool m_bCloseAfterStep = false;
    // Held while this runner's batch runs, so that no other runner starts
    // one in the folder.
    CFolderLock m_batchClaim;
    bool m_bUnattended = false;
    bool m_bSomeRunFailed = false;
    bool m_bStoppedEarly = false;
};

#include "RunnerDlg.h"

#include "BatchList.h"
#include "InfoDlg.h"
#include "QueueDlg.h"
#include "RunColumns.h"
#include "RunnerGlobals.h"
#include "TimeText.h"
#include "ToolRemoval.h"
#include "UnexpectedStop.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/DataExchange.h"
#include "platform/PaintDC.h"
#include "platform/Resources.h"
#include "platform/ShownText.h"
#include "platform/WinApp.h"

#include <cstdio>
#include <utility>

namespace {

// The system keeps the low four bits of a system command for itself.
constexpr unsigned kSystemCommandMask = 0xFFF0;
// What "Exit" and the call label say once the runner was asked to close
// during a build.
constexpr const char* kStoppingText = "Stopping...";
constexpr const char* kStoppingCall = "Stopping: the runner closes when this build has ended";

} // namespace

CRunnerDlg::CRunnerDlg(unsigned nListLockTimeoutMs, ToolStarter startTool)
    : CDialog(IDD_RUNNER), m_hIcon(AfxLoadIcon(IDI_RUNNER)), m_nListLockTimeoutMs(nListLockTimeoutMs),
      m_startTool(std::move(startTool))
{
}

void CRunnerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RUN_LIST, m_listRuns);
    DDX_Text(pDX, IDC_OPTION, m_strOption);
    DDX_Text(pDX, IDC_RESULT, m_strResult);
    DDX_Text(pDX, IDC_CALL, m_strCall);
}

bool CRunnerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    const CString strInfoMenu = AfxLoadString(IDS_INFO_MENU);
    CMenu* pSysMenu = GetSystemMenu();
    if (pSysMenu && !strInfoMenu.IsEmpty()) {
        pSysMenu->AppendMenu(kMenuSeparator);
        pSysMenu->AppendMenu(kMenuString, ID_SYS_INFO, strInfoMenu);
    }
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    m_taskbar.Attach(GetSafeHwnd());
    FitLabelsToTheirTexts();

    g_strDir = ProgramFolder(AfxGetProgramPath());
    g_strBatchFile = PathInFolder(g_strDir, kBatchListFile);

    int nCol = 0;
    for (const RunColumn& column : kRunColumns)
        m_listRuns.InsertColumn(nCol++, column.pszHeading, column.nWidth);
    UpdateWindow();

    Guarded([this] { ShowWaitingInList(); });

    g_bRunning = false;
    SetTimer(ID_RUN_TIMER, kRunTimerMs);
    if (m_bUnattended)
        OnRunBatch();
    return true;
}

void CRunnerDlg::RunUnattended(const CString& strOption)
{
    m_bUnattended = true;
    m_strOption = strOption;
}

CRunnerDlg::UnattendedStatus CRunnerDlg::Status() const
{
    if (m_bStoppedEarly)
        return kStoppedEarly;
    return m_bSomeRunFailed ? kSomeRunFailed : kEveryRunSucceeded;
}

// Enter closes the dialog, but not in the middle of a step: a stray Enter
// must not stop a batch.
void CRunnerDlg::OnOK()
{
    if (m_bStepRunning)
        return;
    m_bStoppedEarly = m_bStoppedEarly || g_bRunning;
    CDialog::OnOK();
}

// Exit, Escape and the close command: a build under way is never cut off,
// the runner closes once it has ended. Between two builds it closes at once,
// and the requests not yet built stay queued.
void CRunnerDlg::OnCancel()
{
    if (m_bStepRunning) {
        StopAfterThisBuild();
        return;
    }
    m_bStoppedEarly = m_bStoppedEarly || g_bRunning;
    CDialog::OnCancel();
}

void CRunnerDlg::StopAfterThisBuild()
{
    if (m_bCloseAfterStep)
        return;
    m_bCloseAfterStep = true;
    SetDlgItemText(IDCANCEL, kStoppingText);
    m_strCall = kStoppingCall;
    UpdateData(false);
    UpdateWindow();
}

bool CRunnerDlg::OnCommand(unsigned nID, unsigned nCode)
{
    // The queue can be looked at and changed during a run too.
    if (nID == IDC_QUEUE && nCode == kButtonClicked) {
        Guarded([this] { OnQueue(); });
        return true;
    }
    // The controls are disabled for the run; whatever still arrives is not
    // taken.
    if (m_bStepRunning)
        return true;
    switch (nID) {
    case IDC_RUN_BATCH:
        if (nCode != kButtonClicked)
            return false;
        Guarded([this] { OnRunBatch(); });
        return true;
    case IDC_OPTION:
        if (nCode != kEditChange)
            return false;
        OnChangeOption();
        return true;
    case IDC_REMOVE_TOOL:
        if (nCode != kButtonClicked)
            return false;
        Guarded([this] { OnRemoveTool(); });
        return true;
    }
    return false;
}

bool CRunnerDlg::OnTimer(unsigned nIDEvent)
{
    // A message box of a step runs a message loop of its own, in which the
    // next ticks arrive while the step is still under way.
    if (nIDEvent == ID_RUN_TIMER && g_bRunning && !m_bStepRunning && !m_bQueueOpen) {
        m_bStepRunning = true;
        Guarded([this] { StepAndShow(); });
        m_bStepRunning = false;
        // The timer went on while the tool ran: set afresh, it brings the next
        // step a whole period later, so that the window takes clicks between
        // two runs.
        SetTimer(ID_RUN_TIMER, kRunTimerMs);
        if (!g_bRunning)
            ShowBatchEnded();
        if (m_bCloseAfterStep || (m_bUnattended && !g_bRunning))
            EndDialog(IDCANCEL);
    }
    return false;
}

bool CRunnerDlg::OnSysCommand(unsigned nID)
{
    if ((nID & kSystemCommandMask) != ID_SYS_INFO)
        return false;
    if (m_bStepRunning)
        return true;
    CInfoDlg dlgInfo;
    dlgInfo.DoModal();
    return true;
}

bool CRunnerDlg::OnPaint()
{
    if (!IsIconic())
        return false;
    CPaintDC dc(this);
    dc.IconEraseBackground();
    const CRect rect = GetClientRect();
    const CSize icon = GetSystemIconSize();
    dc.DrawIcon((rect.Width() - icon.cx + 1) / 2, (rect.Height() - icon.cy + 1) / 2, m_hIcon);
    return true;
}

HICON CRunnerDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

// Two batches in one folder would build requests twice and write vando.ini
// under each other's tool; a runner merely standing open hinders nobody.
void CRunnerDlg::OnRunBatch()
{
    if (g_bRunning)
        return;
    if (!m_batchClaim.Lock(g_strDir, kBatchClaimLock, 0)) {
        ShowMessage("A batch is already running in " + g_strDir + "! Batch not started");
        if (m_bUnattended) {
            m_bStoppedEarly = true;
            EndDialog(IDCANCEL);
        }
        return;
    }
    m_batchProgress = CBatchProgress();
    g_bRunning = true;
}

void CRunnerDlg::OnChangeOption()
{
    UpdateData(true);
}

// A batch going on would run its next requests against the tool's old name
// and lose them: this runner's own batch stops first, and another runner's
// keeps the tool where it is.
void CRunnerDlg::OnRemoveTool()
{
    if (!g_bRunning && !m_batchClaim.Lock(g_strDir, kBatchClaimLock, 0)) {
        ShowMessage("A batch is already running in " + g_strDir + "! Batch tool not removed");
        return;
    }
    m_bStoppedEarly = m_bStoppedEarly || g_bRunning;
    if (g_bRunning)
        ShowBatchEnded();
    const CString strOutcome = RemoveBatchTool(g_strDir);
    StopRunning();
    ShowMessage(strOutcome);
    if (m_bUnattended)
        EndDialog(IDCANCEL);
}

void CRunnerDlg::OnQueue()
{
    if (m_bQueueOpen)
        return;
    m_bQueueOpen = true;
    CQueueDlg dlgQueue(g_strDir, m_strBuilding, m_nListLockTimeoutMs, this);
    dlgQueue.DoModal();
    m_bQueueOpen = false;
    if (!m_bStepRunning)
        ShowWaitingInList();
}

void CRunnerDlg::StopRunning()
{
    g_bRunning = false;
    m_batchClaim.Unlock();
}

void CRunnerDlg::Guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        const CString strWhy = UnexpectedStopText();
        m_bStoppedEarly = true;
        StopRunning();
        ShowMessage(strWhy);
        EndDialog(IDCANCEL);
    }
}

void CRunnerDlg::ShowWaiting(int nRequests)
{
    SetDlgItemText(IDC_WAITING, WaitingText(nRequests));
}

void CRunnerDlg::ShowWaitingInList()
{
    CString strBatch;
    ShowWaiting(g_reader.ReadListIfPresent(g_strBatchFile, strBatch) ? CountRequests(strBatch) : -1);
}

// The time left and the taskbar's progress, once a run has finished.
void CRunnerDlg::ShowProgress(int nWaiting)
{
    SetDlgItemText(IDC_TIME_LEFT, m_batchProgress.TimeLeft(nWaiting));
    const CBatchProgress::Taskbar taskbar = m_batchProgress.TaskbarWhileRunning(nWaiting);
    m_taskbar.ShowProgress(taskbar.progress, taskbar.nDone, taskbar.nTotal);
}

// A user who left the runner to its batch is called back to it.
void CRunnerDlg::ShowBatchEnded()
{
    SetDlgItemText(IDC_TIME_LEFT, CString());
    m_taskbar.ShowProgress(TaskbarProgress::none, 0, 0);
    m_taskbar.FlashUntilInFront();
}

// Takes the first request of the list, writes it into vando.ini, runs the
// tool with the option text and takes the request off the list; shows each
// part as the step comes to it.
void CRunnerDlg::StepAndShow()
{
    BatchStepInput input;
    input.strFolder = g_strDir;
    input.strOption = m_strOption;
    input.nRun = g_nRun;
    input.nListLockTimeoutMs = m_nListLockTimeoutMs;
    // While the tool runs the window stays alive, but takes no input.
    input.startTool = [this](const ToolStart& start, int& nStatus) {
        EnableInput(false);
        m_strBuilding = start.strRequest;
        const bool bStarted = m_startTool(start, nStatus);
        m_strBuilding.Empty();
        EnableInput(true);
        return bStarted;
    };
    input.show = [this](const BatchStepResult& soFar) { ShowStep(soFar); };
    m_nStepRow = -1;
    const BatchStepResult step = RunBatchStep(input);
    ShowStep(step);
    if (step.bHasRow)
        ++g_nRun;
    // A line set aside is in the record of failed requests too.
    m_bSomeRunFailed = m_bSomeRunFailed || (step.bToolRan && step.nStatus != 0) ||
                       step.outcome == StepOutcome::setAside;

    if (step.bToolRan)
        m_batchProgress.RunFinished(step.nDurationMs, step.nStatus);
    if (step.outcome == StepOutcome::ran)
        ShowProgress(step.nWaiting);

    // The claim is given up before a message is shown: a message may stand
    // for hours, and the night's batch must not wait for it.
    switch (step.after) {
    case AfterStep::goOn:
        m_bStoppedEarly = m_bStoppedEarly || m_bCloseAfterStep;
        break;
    case AfterStep::ended:
        StopRunning();
        break;
    case AfterStep::stopped:
        StopRunning();
        m_bStoppedEarly = true;
        break;
    case AfterStep::closeRunner:
        m_batchClaim.Unlock();
        m_bStoppedEarly = true;
        break;
    }
    for (const CString& strMessage : step.messages)
        ShowMessage(strMessage);
    if (step.after == AfterStep::closeRunner)
        EndDialog(IDCANCEL);
}

// Shown again as the step goes on, it adds the row once and then only fills
// in what is new.
void CRunnerDlg::ShowStep(const BatchStepResult& step)
{
    if (step.bHasRow) {
        if (m_nStepRow < 0)
            m_nStepRow = AddRow(step);
        if (step.bToolRan)
            m_listRuns.SetItemText(m_nStepRow, RunColumnShowing(RunColumnShows::duration),
                                   DurationText(step.nDurationMs));
        if (!step.strResult.IsEmpty())
            m_listRuns.SetItemText(m_nStepRow, RunColumnShowing(RunColumnShows::result), step.strResult);
    }
    if (!step.strCall.IsEmpty() && !m_bCloseAfterStep)
        m_strCall = step.strCall;
    if (step.bToolRan)
        m_strResult = step.strResult;
    if (!step.strCall.IsEmpty() || step.bToolRan)
        UpdateData(false);
    if (step.nWaiting >= 0)
        ShowWaiting(step.nWaiting);
    UpdateWindow();
}

int CRunnerDlg::AddRow(const BatchStepResult& step)
{
    char szRun[sizeof g_szResult];
    std::snprintf(szRun, sizeof szRun, "%d", step.nRun);
    const int nRow = m_listRuns.InsertItem(step.nRun, szRun);
    int nCol = 0;
    for (const RunColumn& column : kRunColumns) {
        if (column.shows == RunColumnShows::requestField)
            m_listRuns.SetItemText(nRow, nCol, platform::ShownText(step.fields[column.field]));
        ++nCol;
    }
    return nRow;
}

// "Exit" stays enabled: it stops the batch after this build.
void CRunnerDlg::EnableInput(bool bEnable)
{
    for (const int nID : {IDC_RUN_BATCH, IDC_OPTION, IDC_REMOVE_TOOL})
        EnableDlgItem(nID, bEnable);
}

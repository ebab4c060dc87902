#include "RunnerDlg.h"

#include "BatchList.h"
#include "BatchStep.h"
#include "InfoDlg.h"
#include "RunColumns.h"
#include "RunnerGlobals.h"
#include "TimeText.h"
#include "ToolRemoval.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/Clock.h"
#include "platform/DataExchange.h"
#include "platform/PaintDC.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/SystemText.h"
#include "platform/WinApp.h"

#include <cstdio>

namespace {

// The system keeps the low four bits of a system command for itself.
constexpr unsigned kSystemCommandMask = 0xFFF0;

int ColumnShowing(RunColumnShows shows)
{
    int nCol = 0;
    while (kRunColumns[nCol].shows != shows)
        ++nCol;
    return nCol;
}

} // namespace

CRunnerDlg::CRunnerDlg(unsigned nListLockTimeoutMs)
    : CDialog(IDD_RUNNER), m_hIcon(AfxLoadIcon(IDI_RUNNER)), m_nListLockTimeoutMs(nListLockTimeoutMs)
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

    ShowWaitingInList();

    g_bRunning = m_bUnattended;
    SetTimer(ID_RUN_TIMER, kRunTimerMs);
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

// Enter and Escape close the dialog, but not in the middle of a run.
void CRunnerDlg::OnOK()
{
    if (!m_bStepRunning)
        CDialog::OnOK();
}

void CRunnerDlg::OnCancel()
{
    if (!m_bStepRunning)
        CDialog::OnCancel();
}

bool CRunnerDlg::OnCommand(unsigned nID, unsigned nCode)
{
    // The controls are disabled for the run; whatever still arrives is not
    // taken.
    if (m_bStepRunning)
        return true;
    switch (nID) {
    case IDC_RUN_BATCH:
        if (nCode != kButtonClicked)
            return false;
        OnRunBatch();
        return true;
    case IDC_OPTION:
        if (nCode != kEditChange)
            return false;
        OnChangeOption();
        return true;
    case IDC_REMOVE_TOOL:
        if (nCode != kButtonClicked)
            return false;
        OnRemoveTool();
        return true;
    }
    return false;
}

bool CRunnerDlg::OnTimer(unsigned nIDEvent)
{
    // A message box of a step runs a message loop of its own, in which the
    // next ticks arrive while the step is still under way.
    if (nIDEvent == ID_RUN_TIMER && g_bRunning && !m_bStepRunning) {
        m_bStepRunning = true;
        RunBatchStep();
        m_bStepRunning = false;
        // The timer went on while the tool ran: set afresh, it brings the next
        // step a whole period later, so that the window takes clicks between
        // two runs.
        SetTimer(ID_RUN_TIMER, kRunTimerMs);
        if (!g_bRunning)
            ShowBatchEnded();
        if (m_bUnattended && !g_bRunning)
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

void CRunnerDlg::OnRunBatch()
{
    if (!g_bRunning)
        m_batchProgress = CBatchProgress();
    g_bRunning = true;
}

void CRunnerDlg::OnChangeOption()
{
    UpdateData(true);
}

// A batch going on would run its next requests against the tool's old name
// and lose them, so it stops first.
void CRunnerDlg::OnRemoveTool()
{
    m_bStoppedEarly = m_bStoppedEarly || g_bRunning;
    if (g_bRunning)
        ShowBatchEnded();
    g_bRunning = false;
    ShowMessage(RemoveBatchTool(g_strDir));
    if (m_bUnattended)
        EndDialog(IDCANCEL);
}

void CRunnerDlg::ShowWaiting(int nRequests)
{
    char szText[32];
    std::snprintf(szText, sizeof szText, "Waiting: %d", nRequests);
    SetDlgItemText(IDC_WAITING, szText);
}

void CRunnerDlg::ShowWaitingInList()
{
    CString strBatch;
    if (g_reader.ReadIfPresent(g_strBatchFile, strBatch))
        ShowWaiting(CountRequests(strBatch));
    else
        SetDlgItemText(IDC_WAITING, "Waiting: ?");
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
// tool with the option text and takes the request off the list.
void CRunnerDlg::RunBatchStep()
{
    CString strRequest;
    if (!TakeRequest(strRequest))
        return;
    g_strLine = strRequest;
    const CString strSettingsPath = PathInFolder(g_strDir, kSettingsFile);
    const SettingsForRequest settings = StoreRequestInSettings(strSettingsPath, g_strLine);
    const int nRow = AddRow(settings.fields);

    // The tool's other settings would be lost if an unreadable vando.ini
    // were written over.
    if (!settings.bWritable || !g_writer.WriteAll(strSettingsPath, settings.strText)) {
        AbortForSettings(settings.strText, strSettingsPath);
        ++g_nRun;
        return;
    }

    m_strCall = PathInFolder(g_strDir, kToolFile) + " " + m_strOption;
    UpdateData(false);
    const CString strTool = PathInFolder(g_strDir, kOriginalToolFile);
    int nStatus = 0;
    EnableInput(false);
    const std::uint64_t nStartMs = platform::MonotonicMs();
    const bool bStarted = platform::RunProgram(strTool, m_strOption, nStatus);
    const std::uint64_t nDurationMs = platform::MonotonicMs() - nStartMs;
    EnableInput(true);
    const int nResultColumn = ColumnShowing(RunColumnShows::result);
    if (!bStarted) {
        // Nothing was built, so the request stays first in the list.
        m_listRuns.SetItemText(nRow, nResultColumn, "not started");
        UpdateWindow();
        ++g_nRun;
        StopBatch(CString("The tool ") + strTool + " could not be started! Batch stopped");
        return;
    }
    std::snprintf(g_szResult, sizeof g_szResult, "%d", nStatus);
    m_strResult = g_szResult;
    UpdateData(false);
    m_listRuns.SetItemText(nRow, ColumnShowing(RunColumnShows::duration), DurationText(nDurationMs));
    m_listRuns.SetItemText(nRow, nResultColumn, m_strResult);
    UpdateWindow();
    m_bSomeRunFailed = m_bSomeRunFailed || nStatus != 0;
    m_batchProgress.RunFinished(nDurationMs, nStatus);

    int nWaiting = 0;
    switch (WriteBackList(g_strDir, strRequest, nStatus != 0, m_nListLockTimeoutMs, nWaiting)) {
    case WriteBackResult::done:
        ShowWaiting(nWaiting);
        ShowProgress(nWaiting);
        break;
    case WriteBackResult::failedNotKept:
        ++g_nRun;
        StopBatch(CString("The failed request could not be added to ") + PathInFolder(g_strDir, kFailedListFile) +
                  "! Batch stopped");
        return;
    case WriteBackResult::listNotUpdated:
        ShowMessage("Batch cant be updated");
        CloseEarly();
        break;
    }
    ++g_nRun;
}

// False when there is nothing to run; the batch has then ended or stopped.
bool CRunnerDlg::TakeRequest(CString& strRequest)
{
    switch (TakeFirstRequest(g_strDir, m_nListLockTimeoutMs, strRequest)) {
    case TakeResult::request:
        return true;
    case TakeResult::empty:
        g_bRunning = false;
        ShowWaiting(0);
        return false;
    case TakeResult::locked:
        StopBatch("The batch list is locked by another program! Batch stopped");
        return false;
    case TakeResult::unreadable:
        StopBatch("The batch list could not be read! Batch stopped");
        return false;
    }
    return false;
}

// The row of the run, on the screen before the tool starts.
int CRunnerDlg::AddRow(const RequestFields& fields)
{
    char szRun[sizeof g_szResult];
    std::snprintf(szRun, sizeof szRun, "%d", g_nRun);
    const int nRow = m_listRuns.InsertItem(g_nRun, szRun);
    int nCol = 0;
    for (const RunColumn& column : kRunColumns) {
        if (column.shows == RunColumnShows::requestField)
            m_listRuns.SetItemText(nRow, nCol, platform::ShownText(fields[column.field]));
        ++nCol;
    }
    UpdateWindow();
    return nRow;
}

// While the tool runs the window stays alive, but takes no input.
void CRunnerDlg::EnableInput(bool bEnable)
{
    for (const int nID : {IDCANCEL, IDC_RUN_BATCH, IDC_OPTION, IDC_REMOVE_TOOL})
        EnableDlgItem(nID, bEnable);
}

void CRunnerDlg::StopBatch(const CString& strWhy)
{
    g_bRunning = false;
    m_bStoppedEarly = true;
    ShowMessage(strWhy);
}

void CRunnerDlg::AbortForSettings(const CString& strSettings, const CString& strSettingsPath)
{
    ShowMessage("The vando.ini file could not be written! Procces aborted");
    ShowMessage(platform::ShownText(strSettings));
    ShowMessage(strSettingsPath);
    CloseEarly();
}

// Closes the dialog as "Exit" does, from inside a step.
void CRunnerDlg::CloseEarly()
{
    m_bStoppedEarly = true;
    EndDialog(IDCANCEL);
}

#include "RunnerDlg.h"

#include "BatchList.h"
#include "RunnerGlobals.h"
#include "common/BatchLine.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"
#include "platform/Process.h"
#include "platform/SystemText.h"

#include <cstdio>
#include <utility>

namespace {

enum RunColumnIndex { kColRun, kColLong, kColLat, kColZoom, kColResult };

} // namespace

// Takes the first request of the list, writes it into vando.ini, runs the
// tool with the option text and takes the request off the list. The list is
// read and written under the folder lock the recorder takes, but never held
// while the tool runs or a message is shown, so that requests can be
// recorded meanwhile.
void CRunnerDlg::RunBatchStep()
{
    const CString strSettingsPath = PathInFolder(g_strDir, kSettingsFile);
    CString strRequest;
    if (!TakeRequest(strRequest))
        return;
    g_strLine = strRequest;

    // A vando.ini that is there but cannot be read, or is saved as Unicode,
    // is never overwritten: the tool's other settings would be lost.
    CString strSettings;
    const bool bSettingsEditable =
        g_reader.ReadIfPresent(strSettingsPath, strSettings) && IsEditableKeyText(strSettings);
    if (!bSettingsEditable)
        strSettings.Empty();
    CString astrField[kRequestKeyCount];
    for (int nField = 1; nField <= kRequestKeyCount; ++nField) {
        astrField[nField - 1] = CutBatchField(g_strLine, nField);
        strSettings = g_keyText.SetValue(strSettings, g_aszRequestKeys[nField - 1], astrField[nField - 1]);
    }

    char szRun[sizeof g_szResult];
    std::snprintf(szRun, sizeof szRun, "%d", g_nRun);
    const int nRow = m_listRuns.InsertItem(g_nRun, szRun);
    m_listRuns.SetItemText(nRow, kColLong, platform::ShownText(astrField[2]));
    m_listRuns.SetItemText(nRow, kColLat, platform::ShownText(astrField[3]));
    m_listRuns.SetItemText(nRow, kColZoom, platform::ShownText(astrField[1]));
    UpdateWindow();

    if (!bSettingsEditable || !g_writer.WriteAll(strSettingsPath, strSettings)) {
        AbortForSettings(strSettings, strSettingsPath);
        ++g_nRun;
        return;
    }

    m_strCall = PathInFolder(g_strDir, kToolFile) + " " + m_strOption;
    UpdateData(false);
    const CString strTool = PathInFolder(g_strDir, kOriginalToolFile);
    int nStatus = 0;
    EnableInput(false);
    const bool bStarted = platform::RunProgram(strTool, m_strOption, nStatus);
    EnableInput(true);
    if (!bStarted) {
        // Nothing was built, so the request stays first in the list.
        m_listRuns.SetItemText(nRow, kColResult, "not started");
        UpdateWindow();
        ++g_nRun;
        StopBatch(CString("The tool ") + strTool + " could not be started! Batch stopped");
        return;
    }
    std::snprintf(g_szResult, sizeof g_szResult, "%d", nStatus);
    m_strResult = g_szResult;
    UpdateData(false);
    m_listRuns.SetItemText(nRow, kColResult, m_strResult);
    UpdateWindow();
    m_bSomeRunFailed = m_bSomeRunFailed || nStatus != 0;

    int nWaiting = 0;
    switch (WriteBackList(strRequest, nStatus != 0, nWaiting)) {
    case WriteBack::done:
        ShowWaiting(nWaiting);
        break;
    case WriteBack::failedNotKept:
        ++g_nRun;
        StopBatch(CString("The failed request could not be added to ") + PathInFolder(g_strDir, kFailedListFile) +
                  "! Batch stopped");
        return;
    case WriteBack::listNotUpdated:
        ShowMessage("Batch cant be updated");
        CloseEarly();
        break;
    }
    ++g_nRun;
}

// False when there is nothing to run: the list is missing or empty (which
// ends the batch), or it is there but cannot be read, or another program
// keeps it locked. A list that cannot be read is not taken for an empty one:
// the batch would end as if it were done, with its requests still queued.
bool CRunnerDlg::TakeRequest(CString& strRequest)
{
    CString strBatch;
    switch (ReadList(strBatch)) {
    case ListRead::locked:
        StopBatch("The batch list is locked by another program! Batch stopped");
        return false;
    case ListRead::unreadable:
        StopBatch("The batch list could not be read! Batch stopped");
        return false;
    case ListRead::read:
        break;
    }
    if (strBatch.IsEmpty()) {
        g_bRunning = false;
        ShowWaiting(0);
        return false;
    }
    strRequest = FirstRequest(strBatch);
    return true;
}

// The lock is let go before the caller shows anything: a message box may
// stay open for hours, and recorders must not wait that long.
CRunnerDlg::ListRead CRunnerDlg::ReadList(CString& strBatch) const
{
    CFolderLock lock;
    if (!lock.Lock(g_strDir, kBatchListLock, m_nListLockTimeoutMs))
        return ListRead::locked;
    return g_reader.ReadIfPresent(g_strBatchFile, strBatch) ? ListRead::read : ListRead::unreadable;
}

// Reads the list again, so that requests recorded during the run are kept.
// A failed request is first added to the record of failed ones: until that
// is safe on disk, it stays in the list.
CRunnerDlg::WriteBack CRunnerDlg::WriteBackList(const CString& strRequest, bool bFailed, int& nWaiting) const
{
    CFolderLock lock;
    if (!lock.Lock(g_strDir, kBatchListLock, m_nListLockTimeoutMs))
        return WriteBack::listNotUpdated;
    if (bFailed) {
        const CString strFailedPath = PathInFolder(g_strDir, kFailedListFile);
        CString strFailed;
        if (!g_reader.ReadIfPresent(strFailedPath, strFailed) ||
            !g_writer.WriteAll(strFailedPath, strFailed + strRequest + g_strNewline))
            return WriteBack::failedNotKept;
    }
    CString strList;
    if (!g_reader.ReadIfPresent(g_strBatchFile, strList))
        return WriteBack::listNotUpdated;
    const CString strRest = ListAfterRun(std::move(strList), strRequest);
    if (!g_writer.WriteAll(g_strBatchFile, strRest))
        return WriteBack::listNotUpdated;
    nWaiting = CountRequests(strRest);
    return WriteBack::done;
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

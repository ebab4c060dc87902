#include "RunnerApp.h"

#include "RunnerDlg.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"

bool CRunnerApp::InitInstance()
{
    Enable3dControls();
    // Two runners in one folder would run requests twice and write vando.ini
    // under each other's tool; the second one leaves the folder to the first.
    const CString strFolder = ProgramFolder(AfxGetProgramPath());
    CFolderLock runnerLock;
    if (!runnerLock.Lock(strFolder, kRunnerLock, 0)) {
        AfxMessageBox("A batch runner is already working in " + strFolder + "! This one closes.");
        return false;
    }
    CRunnerDlg dlg;
    m_pMainWnd = &dlg;
    if (dlg.DoModal() == -1)
        AfxMessageBox("The runner's window could not be created! " + dlg.CreationError());
    m_pMainWnd = nullptr;
    return false;
}

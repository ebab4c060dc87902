#include "RunnerApp.h"

#include "RunnerDlg.h"

bool CRunnerApp::InitInstance()
{
    Enable3dControls();
    CRunnerDlg dlg;
    m_pMainWnd = &dlg;
    if (dlg.DoModal() == -1)
        AfxMessageBox("The runner's window could not be created! " + dlg.CreationError());
    m_pMainWnd = nullptr;
    return false;
}

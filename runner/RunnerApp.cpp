/*
 * Starts the runner. A first argument of "/run", in any case, starts an unattended batch whose
 * option is the remaining arguments joined by single spaces. Any other first argument shows the
 * usage text and exits with kUsageStatus. InitInstance wraps Run, so that an exception ends in a
 * message and status kStoppedEarly, and returns false once the dialog has closed; ExitInstance
 * then reports m_nExitCode.
 */
#include "RunnerApp.h"

#include "RunnerDlg.h"
#include "UnexpectedStop.h"

#include <cctype>

namespace {

const char kUsage[] =
    "Usage: vando_batchrunner [/run [option]]\n\n"
    "Without a switch the runner opens and waits for \"Run Batch\".\n\n"
    "/run opens it with the option typed in, runs the batch at once and closes it when the batch ends. "
    "Its exit status: 0 every run returned 0 and the list is empty, 1 a run returned another status, "
    "2 the batch stopped early (a message tells why).";

// Lowers each argument character before comparing, so pszSwitch must be lowercase; the match holds
// only when both texts end together, so "/RUN" matches while "/ru" and "/runx" do not.
bool IsSwitch(const CString& strArgument, const char* pszSwitch)
{
    const std::string& text = strArgument.Str();
    size_t i = 0;
    for (; i < text.size() && pszSwitch[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != pszSwitch[i])
            return false;
    }
    return i == text.size() && !pszSwitch[i];
}

} // namespace

// Anything unexpected ends in a message that says what happened, never in
// the status of an unknown switch.
bool CRunnerApp::InitInstance()
{
    try {
        Run();
    } catch (...) {
        AfxMessageBox(UnexpectedStopText());
        m_nExitCode = CRunnerDlg::kStoppedEarly;
    }
    // dlg was a local of Run and no longer exists here, so the main-window pointer must not keep
    // pointing at it.
    m_pMainWnd = nullptr;
    return false;
}

void CRunnerApp::Run()
{
    Enable3dControls();
    const std::vector<CString> arguments = AfxGetArguments();
    const bool bUnattended = !arguments.empty() && IsSwitch(arguments[0], "/run");
    if (!arguments.empty() && !bUnattended) {
        AfxMessageBox(kUsage);
        m_nExitCode = kUsageStatus;
        return;
    }
    CRunnerDlg dlg;
    if (bUnattended) {
        CString strOption;
        for (size_t i = 1; i < arguments.size(); ++i)
            strOption += (i > 1 ? " " : "") + arguments[i];
        dlg.RunUnattended(strOption);
    }
    m_pMainWnd = &dlg;
    if (dlg.DoModal() == -1) {
        AfxMessageBox("The runner's window could not be created! " + dlg.CreationError());
        m_nExitCode = CRunnerDlg::kStoppedEarly;
    } else {
        m_nExitCode = bUnattended ? dlg.Status() : 0;
    }
}

#pragma once

#include "platform/WinApp.h"

class CRunnerApp : public CWinApp {
public:
    // The exit status of a start with a switch it does not know.
    static constexpr int kUsageStatus = 3;

    // Runs the runner's dialog; the program ends with it. Started with
    // "/run [option]", the batch runs unattended.
    bool InitInstance() override;
    // How an unattended batch went; 0 otherwise.
    int ExitInstance() override { return m_nExitCode; }

private:
    void Run();

    int m_nExitCode = 0;
};

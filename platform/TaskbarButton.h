#pragma once

#include "Handles.h"

struct ITaskbarList3;

// What the program window's taskbar button shows of a long piece of work.
enum class TaskbarProgress { none, normal, error };

// The program window's button on the taskbar: progress on it, where the
// system offers that (Windows 7 and later), and a flash that calls the user
// back. Where the system has no progress on its buttons, showing it does
// nothing, and the program works as without it.
class CTaskbarButton {
public:
    CTaskbarButton() = default;
    ~CTaskbarButton();
    CTaskbarButton(const CTaskbarButton&) = delete;
    CTaskbarButton& operator=(const CTaskbarButton&) = delete;

    void Attach(HWND hWnd) { m_hWnd = hWnd; }

    // nDone of nTotal, in the given state; none takes the progress off the
    // button and ignores the numbers.
    void ShowProgress(TaskbarProgress progress, int nDone, int nTotal);
    // Flashes the button, unless the window is the one in front, until the
    // user brings the window to the front.
    void FlashUntilInFront();

private:
    HWND m_hWnd = nullptr;
    // The system's taskbar, asked for at the first progress shown; null where
    // it offers none.
    ITaskbarList3* m_pTaskbar = nullptr;
    bool m_bTaskbarAsked = false;
    bool m_bComStarted = false;
};

/*
 * Records taskbar progress on the in-memory window and counts flashes only while it is not in
 * front.
 */
#include "../TaskbarButton.h"

#include "Window.h"

CTaskbarButton::~CTaskbarButton() = default;

void CTaskbarButton::ShowProgress(TaskbarProgress progress, int nDone, int nTotal)
{
    if (m_hWnd)
        m_hWnd->taskbarShown.push_back({progress, nDone, nTotal});
}

void CTaskbarButton::FlashUntilInFront()
{
    if (m_hWnd && !m_hWnd->bInFront)
        ++m_hWnd->nTaskbarFlashes;
}

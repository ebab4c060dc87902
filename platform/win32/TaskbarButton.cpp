#include "../TaskbarButton.h"

#include <windows.h>

#include <shobjidl.h>

namespace {

TBPFLAG StateFlag(TaskbarProgress progress)
{
    switch (progress) {
    case TaskbarProgress::normal:
        return TBPF_NORMAL;
    case TaskbarProgress::error:
        return TBPF_ERROR;
    case TaskbarProgress::none:
        break;
    }
    return TBPF_NOPROGRESS;
}

} // namespace

CTaskbarButton::~CTaskbarButton()
{
    if (m_pTaskbar)
        m_pTaskbar->Release();
    if (m_bComStarted)
        ::CoUninitialize();
}

void CTaskbarButton::ShowProgress(TaskbarProgress progress, int nDone, int nTotal)
{
    // The button exists only once the window has been shown, so the taskbar
    // is asked for at the first use rather than when the window is made.
    if (!m_bTaskbarAsked) {
        m_bTaskbarAsked = true;
        m_bComStarted = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        void* pTaskbar = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                         &pTaskbar))) {
            m_pTaskbar = static_cast<ITaskbarList3*>(pTaskbar);
            if (FAILED(m_pTaskbar->HrInit())) {
                m_pTaskbar->Release();
                m_pTaskbar = nullptr;
            }
        }
    }
    if (!m_pTaskbar || !m_hWnd)
        return;
    // A value set on a button without progress turns it to the normal
    // state, so the value goes first and the state after it.
    if (progress != TaskbarProgress::none && nTotal > 0)
        m_pTaskbar->SetProgressValue(m_hWnd, static_cast<ULONGLONG>(nDone), static_cast<ULONGLONG>(nTotal));
    m_pTaskbar->SetProgressState(m_hWnd, StateFlag(progress));
}

void CTaskbarButton::FlashUntilInFront()
{
    if (!m_hWnd || ::GetForegroundWindow() == m_hWnd)
        return;
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = m_hWnd;
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    ::FlashWindowEx(&flash);
}

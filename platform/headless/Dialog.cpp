/*
 * Backs CDialog with an in-memory HWND__ record, whose fields (control texts, timers, icons, menu,
 * end state) tests read and change in place of a real window. RunModal creates the record, lets
 * the test's modal handler drive it, then destroys it. Most methods do nothing, or return an empty
 * value, when the dialog has no record.
 */
#include "../Dialog.h"

#include "../WinApp.h"
#include "Window.h"

void DialogWindow::Create(CDialog& dlg)
{
    // Any earlier record is dropped first, so reopening starts with no leftover controls or end
    // state.
    dlg.Destroy();
    dlg.m_hWnd = new HWND__;
}

HWND__* DialogWindow::Of(const CDialog& dlg)
{
    return dlg.m_hWnd;
}

HWND__* DialogWindow::Live(const CDialog& dlg)
{
    return dlg.m_hWnd && !dlg.m_hWnd->bEnded ? dlg.m_hWnd : nullptr;
}

int CDialog::RunModal(HWND)
{
    // A creation error set by the test fails the run with -1 before any window exists.
    m_strCreationError = headless::DialogCreationError();
    if (!m_strCreationError.IsEmpty())
        return -1;
    headless::ModalDialogs().push_back(m_nIDTemplate);
    headless::Open(*this);
    if (const auto& handler = headless::ModalHandler())
        handler(*this);
    // A dialog the handler left open gets an IDCANCEL click, so the run can end with its cancel
    // result.
    if (!m_hWnd->bEnded)
        headless::Click(*this, IDCANCEL);
    const int nResult = m_hWnd->nResult;
    Destroy();
    return nResult;
}

void CDialog::Destroy()
{
    delete m_hWnd;
    m_hWnd = nullptr;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_hWnd)
        return;
    m_hWnd->bEnded = true;
    m_hWnd->nResult = nResult;
}

HWND CDialog::GetDlgItem(int nID) const
{
    return m_hWnd ? m_hWnd->Control(nID) : nullptr;
}

CString CDialog::GetDlgItemText(int nID) const
{
    return m_hWnd ? m_hWnd->Control(nID)->strText : CString();
}

void CDialog::SetDlgItemText(int nID, const CString& strText)
{
    if (m_hWnd)
        m_hWnd->Control(nID)->strText = strText;
}

void CDialog::EnableDlgItem(int nID, bool bEnable)
{
    if (m_hWnd)
        m_hWnd->Control(nID)->bEnabled = bEnable;
}

bool CDialog::SetTimer(unsigned nIDEvent, unsigned nElapseMs)
{
    if (!m_hWnd)
        return false;
    // A timer id set again only changes its period: the record keeps one entry per id.
    for (auto& timer : m_hWnd->timers) {
        if (timer.nIDEvent == nIDEvent) {
            timer.nElapseMs = nElapseMs;
            return true;
        }
    }
    m_hWnd->timers.push_back({nIDEvent, nElapseMs});
    return true;
}

CMenu* CDialog::GetSystemMenu()
{
    if (!m_hWnd)
        return nullptr;
    m_systemMenu = CMenu(&m_hWnd->systemMenu);
    return &m_systemMenu;
}

void CDialog::SetIcon(HICON hIcon, bool bBigIcon)
{
    if (m_hWnd)
        (bBigIcon ? m_hWnd->hBigIcon : m_hWnd->hSmallIcon) = hIcon;
}

void CDialog::UpdateWindow()
{
    if (!m_hWnd)
        return;
    ++m_hWnd->nUpdates;
    for (auto& control : m_hWnd->controls)
        control.second->bRowsChanged = false;
}

bool CDialog::IsIconic() const
{
    return m_hWnd && m_hWnd->bIconic;
}

CRect CDialog::GetClientRect() const
{
    return m_hWnd ? m_hWnd->clientRect : CRect();
}

void CDialog::ShowMessage(const CString& strText)
{
    headless::ShowMessageBox(strText);
}

bool CDialog::AskYesNo(const CString& strText)
{
    return headless::AskYesNo(strText);
}

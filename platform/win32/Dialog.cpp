/*
 * Runs the platform's dialogs on Win32. RunModal starts a Unicode modal dialog whose procedure
 * hands each message to the CDialog's one Dispatch, while the other methods forward to Win32 calls
 * on m_hWnd. The CDialog pointer arrives with WM_INITDIALOG, is kept in the window's DWLP_USER
 * slot and is cleared at WM_NCDESTROY. A failed creation becomes readable text in
 * m_strCreationError.
 */
#include "../Dialog.h"

#include "../WinApp.h"
#include "WideText.h"
#include "Win32Api.h"

#include <string>

// WM_COMMAND's notification code reaches Dispatch unchanged, so the platform's constants must
// equal the Win32 ones.
static_assert(kButtonClicked == BN_CLICKED && kEditChange == EN_CHANGE, "notification codes of the platform");

namespace {

// The system's own words for an error, without the line end it adds.
CString SystemErrorText(DWORD dwError)
{
    wchar_t text[512];
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, text,
                               sizeof text / sizeof text[0], nullptr);
    // Trailing CR, LF and spaces are cut; if no text is left, the code is given as "error" and its
    // number.
    while (n > 0 && (text[n - 1] == L'\n' || text[n - 1] == L'\r' || text[n - 1] == L' '))
        --n;
    if (n > 0)
        return SystemText(text, static_cast<int>(n));
    char code[32];
    wsprintfA(code, "error %lu", dwError);
    return code;
}

} // namespace

// The dialog procedure of every dialog: it finds the object and hands each
// event to its one dispatch. FALSE leaves a message to the dialog manager.
struct DialogWindow {
    static INT_PTR CALLBACK Procedure(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};

INT_PTR CALLBACK DialogWindow::Procedure(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages before WM_INITDIALOG find no stored pointer and are left to the dialog manager.
    if (uMsg == WM_INITDIALOG) {
        ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        reinterpret_cast<CDialog*>(lParam)->m_hWnd = hWnd;
    }
    CDialog* pDlg = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
    if (!pDlg)
        return FALSE;
    std::intptr_t nResult = 0;
    switch (uMsg) {
    case WM_INITDIALOG:
        pDlg->Dispatch(DialogEvent::kInitDialog, 0, 0, nResult);
        // The dispatch's nResult is returned as it is, which for WM_INITDIALOG decides whether the
        // system sets the default focus.
        return nResult;
    case WM_COMMAND:
        return pDlg->Dispatch(DialogEvent::kCommand, LOWORD(wParam), HIWORD(wParam), nResult);
    case WM_TIMER:
        return pDlg->Dispatch(DialogEvent::kTimer, static_cast<unsigned>(wParam), 0, nResult);
    case WM_SYSCOMMAND:
        return pDlg->Dispatch(DialogEvent::kSysCommand, static_cast<unsigned>(wParam), 0, nResult);
    case WM_PAINT:
        return pDlg->Dispatch(DialogEvent::kPaint, 0, 0, nResult);
    case WM_QUERYDRAGICON:
        // One of the messages whose result a dialog procedure returns itself.
        return pDlg->Dispatch(DialogEvent::kQueryDragIcon, 0, 0, nResult) ? nResult : FALSE;
    // Clearing both here keeps m_hWnd from naming a window that no longer exists.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
        pDlg->m_hWnd = nullptr;
        return FALSE;
    }
    return FALSE;
}

int CDialog::RunModal(HWND hOwner)
{
    ::SetLastError(ERROR_SUCCESS);
    // A Unicode dialog: its controls hold any folder's name.
    const INT_PTR nResult = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDTemplate), hOwner,
                                              DialogWindow::Procedure, reinterpret_cast<LPARAM>(this));
    // -1 means the dialog could not be created; the last error was cleared beforehand, so the text
    // describes this attempt.
    m_strCreationError = nResult == -1 ? SystemErrorText(::GetLastError()) : CString();
    return static_cast<int>(nResult);
}

void CDialog::Destroy()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

HWND CDialog::GetDlgItem(int nID) const
{
    return ::GetDlgItem(m_hWnd, nID);
}

CString CDialog::GetDlgItemText(int nID) const
{
    const HWND hControl = ::GetDlgItem(m_hWnd, nID);
    const int nLength = hControl ? ::GetWindowTextLengthW(hControl) : 0;
    if (nLength <= 0)
        return CString();
    // One extra character for the terminator; the length GetWindowTextW returns is what gets
    // converted.
    std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
    return SystemText(text.data(), ::GetWindowTextW(hControl, &text[0], nLength + 1));
}

void CDialog::SetDlgItemText(int nID, const CString& strText)
{
    ::SetDlgItemTextW(m_hWnd, nID, WideText(strText).c_str());
}

void CDialog::EnableDlgItem(int nID, bool bEnable)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, nID), bEnable);
}

bool CDialog::SetTimer(unsigned nIDEvent, unsigned nElapseMs)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapseMs, nullptr) != 0;
}

CMenu* CDialog::GetSystemMenu()
{
    const HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (!hMenu)
        return nullptr;
    m_systemMenu = CMenu(hMenu);
    return &m_systemMenu;
}

void CDialog::SetIcon(HICON hIcon, bool bBigIcon)
{
    ::SendMessageW(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
}

void CDialog::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

bool CDialog::IsIconic() const
{
    return ::IsIconic(m_hWnd) != 0;
}

CRect CDialog::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_hWnd, &rect);
    return CRect{rect.left, rect.top, rect.right, rect.bottom};
}

void CDialog::ShowMessage(const CString& strText)
{
    ::MessageBoxW(m_hWnd, WideText(strText).c_str(), WideText(AfxGetAppTitle()).c_str(), MB_OK);
}

bool CDialog::AskYesNo(const CString& strText)
{
    // Any result other than Yes counts as No.
    return ::MessageBoxW(m_hWnd, WideText(strText).c_str(), WideText(AfxGetAppTitle()).c_str(), MB_YESNO) == IDYES;
}

/*
 * Base behaviour for modal dialogs: DoModal chooses an owner and runs the dialog, Dispatch routes
 * every backend event to a virtual handler, and UpdateData runs DoDataExchange one exchange at a
 * time. The default handlers return false or null, which leaves events to default handling. The
 * exceptions are OnInitDialog, which pushes the members, and OK and Cancel, which end the dialog.
 */
#include "Dialog.h"

#include "DataExchange.h"
#include "WinApp.h"

CDialog::CDialog(unsigned nIDTemplate, CDialog* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    Destroy();
}

int CDialog::DoModal()
{
    const CDialog* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // A dialog never owns itself: when it is the main window, it runs without an owner.
    return RunModal(pOwner && pOwner != this ? pOwner->m_hWnd : nullptr);
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    if (m_bExchanging)
        return false;
    m_bExchanging = true;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    m_bExchanging = false;
    return true;
}

bool CDialog::Dispatch(DialogEvent event, unsigned nID, unsigned nCode, std::intptr_t& nResult)
{
    nResult = 0;
    switch (event) {
    case DialogEvent::kInitDialog:
        nResult = OnInitDialog();
        return true;
    case DialogEvent::kCommand:
        // OK and Cancel are handled here only for a button click; other notification codes from
        // those ids go to OnCommand.
        if (nID == IDOK && nCode == kButtonClicked) {
            OnOK();
            return true;
        }
        if (nID == IDCANCEL && nCode == kButtonClicked) {
            OnCancel();
            return true;
        }
        return OnCommand(nID, nCode);
    case DialogEvent::kTimer:
        return OnTimer(nID);
    case DialogEvent::kSysCommand:
        return OnSysCommand(nID);
    case DialogEvent::kPaint:
        return OnPaint();
    case DialogEvent::kQueryDragIcon:
        nResult = reinterpret_cast<std::intptr_t>(OnQueryDragIcon());
        // A null icon reports the event as unhandled, which leaves the drag icon to default
        // handling.
        return nResult != 0;
    }
    return false;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(unsigned, unsigned)
{
    return false;
}

bool CDialog::OnTimer(unsigned)
{
    return false;
}

bool CDialog::OnSysCommand(unsigned)
{
    return false;
}

bool CDialog::OnPaint()
{
    return false;
}

HICON CDialog::OnQueryDragIcon()
{
    return nullptr;
}

/*
 * Wraps a list-view control behind m_hWnd. Each method turns UTF-8 text into UTF-16 with WideText
 * and sends the matching wide list-view message. The converted string stays in a local for the
 * whole send, because the item or column structure only points into it.
 */
#include "../ListCtrl.h"

#include "WideText.h"
#include "Win32Api.h"

#include <string>

int CListCtrl::InsertColumn(int nCol, const CString& strHeading, int nWidth)
{
    std::wstring heading = WideText(strHeading);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = nWidth;
    // &heading[0] gives the writable buffer that the non-const pszText field asks for; the control
    // reads it only during the send.
    column.pszText = &heading[0];
    column.iSubItem = nCol;
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, nCol, reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::InsertItem(int nItem, const CString& strText)
{
    std::wstring text = WideText(strText);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = &text[0];
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const CString& strText)
{
    std::wstring text = WideText(strText);
    LVITEMW item{};
    item.iSubItem = nSubItem;
    // No mask is set because this message uses only the subitem and the text, and the row goes as
    // wParam.
    item.pszText = &text[0];
    return ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)) != 0;
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

bool CListCtrl::DeleteAllItems()
{
    return ::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0) != 0;
}

void CListCtrl::SetFullRowSelect()
{
    ::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

std::vector<int> CListCtrl::GetSelectedItems() const
{
    std::vector<int> items;
    // Starting at -1 asks for the first selected row, and each answer is passed back to find the
    // next until -1 ends the loop. With rows 2 and 5 selected the answers run -1, 2, 5, -1, giving
    // {2, 5}.
    for (int nItem = -1;
         (nItem = static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), LVNI_SELECTED))) >= 0;)
        items.push_back(nItem);
    return items;
}

bool CListCtrl::SetItemSelected(int nItem, bool bSelected)
{
    LVITEMW item{};
    // The stateMask limits the change to selection and focus, which are set or cleared together.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = bSelected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    const bool bSet = ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) != 0;
    // Scrolls only after a successful select; FALSE asks for the item to be wholly visible, not
    // partly.
    if (bSet && bSelected)
        ::SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), FALSE);
    return bSet;
}

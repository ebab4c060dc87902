#include "../ListCtrl.h"

#include "WideText.h"
#include "Win32Api.h"

#include <string>

namespace {

int ScreenDpi(HWND hWnd)
{
    const HDC hdc = ::GetDC(hWnd);
    const int nDpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSX) : CListCtrl::kWidthDpi;
    ::ReleaseDC(hWnd, hdc);
    return nDpi;
}

} // namespace

int CListCtrl::InsertColumn(int nCol, const CString& strHeading, int nWidth)
{
    std::wstring heading = WideText(strHeading);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = ::MulDiv(nWidth, ScreenDpi(m_hWnd), kWidthDpi);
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
    item.pszText = &text[0];
    return ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)) != 0;
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

#pragma once

#include "ByteString.h"
#include "Handles.h"

#include <vector>

// A report-style list view of a dialog, attached by DDX_Control. Rows and
// columns count from 0; column 0 holds the item's own text.
class CListCtrl {
public:
    CListCtrl() = default;
    CListCtrl(const CListCtrl&) = delete;
    CListCtrl& operator=(const CListCtrl&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hWnd) { m_hWnd = hWnd; }

    // A left-aligned column; the index it got, or -1.
    int InsertColumn(int nCol, const CString& strHeading, int nWidth);
    // A row at nItem, or at the end when nItem lies beyond it; the row's
    // index, or -1.
    int InsertItem(int nItem, const CString& strText);
    bool SetItemText(int nItem, int nSubItem, const CString& strText);
    int GetItemCount() const;
    bool DeleteAllItems();
    // A click anywhere on a row selects the whole row.
    void SetFullRowSelect();

    // The selected rows, in order; a list that allows it may have several.
    std::vector<int> GetSelectedItems() const;
    bool SetItemSelected(int nItem, bool bSelected);

private:
    HWND m_hWnd = nullptr;
};

/*
 * Implements the list control on the in-memory window: columns, rows of texts and one selection
 * flag per row, with bRowsChanged set on each change to the rows so repaints can be checked.
 */
#include "../ListCtrl.h"

#include "Window.h"

#include <algorithm>

int CListCtrl::InsertColumn(int nCol, const CString& strHeading, int nWidth)
{
    if (!m_hWnd || nCol < 0)
        return -1;
    auto& columns = m_hWnd->columns;
    // An index past the end appends: with 2 columns, InsertColumn(5, ...) inserts at 2 and returns
    // 2.
    const int nAt = std::min(nCol, static_cast<int>(columns.size()));
    columns.insert(columns.begin() + nAt, headless::ListColumn{strHeading, nWidth});
    return nAt;
}

int CListCtrl::InsertItem(int nItem, const CString& strText)
{
    if (!m_hWnd || nItem < 0)
        return -1;
    auto& rows = m_hWnd->rows;
    const int nAt = std::min(nItem, static_cast<int>(rows.size()));
    // One text per existing column, and at least one, so row[0] exists even before any column is
    // inserted.
    std::vector<CString> row(std::max<size_t>(m_hWnd->columns.size(), 1));
    row[0] = strText;
    rows.insert(rows.begin() + nAt, row);
    // The flags stay the same length and order as the rows, so a new row starts unselected and
    // later flags shift with their rows.
    m_hWnd->selected.insert(m_hWnd->selected.begin() + nAt, false);
    m_hWnd->bRowsChanged = true;
    return nAt;
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const CString& strText)
{
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount() || nSubItem < 0)
        return false;
    auto& row = m_hWnd->rows[static_cast<size_t>(nItem)];
    // A sub-item beyond the row grows it instead of failing: sub-item 3 on a one-text row makes it
    // four texts long.
    if (static_cast<size_t>(nSubItem) >= row.size())
        row.resize(static_cast<size_t>(nSubItem) + 1);
    row[static_cast<size_t>(nSubItem)] = strText;
    m_hWnd->bRowsChanged = true;
    return true;
}

int CListCtrl::GetItemCount() const
{
    return m_hWnd ? static_cast<int>(m_hWnd->rows.size()) : 0;
}

bool CListCtrl::DeleteAllItems()
{
    if (!m_hWnd)
        return false;
    m_hWnd->rows.clear();
    m_hWnd->selected.clear();
    m_hWnd->bRowsChanged = true;
    return true;
}

// Rows in memory are selected whole anyway.
void CListCtrl::SetFullRowSelect()
{
}

std::vector<int> CListCtrl::GetSelectedItems() const
{
    std::vector<int> items;
    for (size_t nItem = 0; m_hWnd && nItem < m_hWnd->selected.size(); ++nItem) {
        if (m_hWnd->selected[nItem])
            items.push_back(static_cast<int>(nItem));
    }
    return items;
}

bool CListCtrl::SetItemSelected(int nItem, bool bSelected)
{
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return false;
    m_hWnd->selected[static_cast<size_t>(nItem)] = bSelected;
    return true;
}

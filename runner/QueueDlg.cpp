/*
 * The Queue dialog's behaviour: the list's columns come from kQueueColumns, and Reload fills them
 * by reading the batch list with ReadQueue and turning its lines into rows with QueueRows. m_lines
 * and m_rows hold each line and row at the index the list control shows it at, and are replaced on
 * every reload. Each button turns the selected rows into QueueItems (line plus occurrence), hands
 * them to a QueueEdit function that works on the list on disk, shows the outcome and reloads. The
 * dialog checks for the request being built on the rows it shows, and the edit functions check
 * again on disk.
 */
#include "QueueDlg.h"

#include "BatchList.h"
#include "QueueColumns.h"
#include "common/FileNames.h"
#include "common/ProgramFolder.h"
#include "platform/DataExchange.h"
#include "platform/ShownText.h"

#include <cstdio>

namespace {

// The first case that fits wins: the request being built, then a line that is no request, then a
// repeat. nRepeatOf counts from 0 and the "#" column from 1, so nRepeatOf 2 reads "repeats #3",
// the number that row shows.
CString NoteOf(const QueueRow& row)
{
    if (row.bBuilding)
        return "being built";
    if (!row.bRequest)
        return "not a request";
    if (row.nRepeatOf < 0)
        return CString();
    char szNote[32];
    std::snprintf(szNote, sizeof szNote, "repeats #%d", row.nRepeatOf + 1);
    return szNote;
}

// nRow counts from 0, and the position column shows nRow + 1. A column's field is read only when
// the column shows a request field; for a line that is not a request, QueueRows puts the whole
// line in the scenery field.
CString CellOf(const QueueColumn& column, const QueueRow& row, int nRow)
{
    switch (column.shows) {
    case QueueColumnShows::position: {
        char szPosition[16];
        std::snprintf(szPosition, sizeof szPosition, "%d", nRow + 1);
        return szPosition;
    }
    case QueueColumnShows::requestField:
        return platform::ShownText(row.fields[column.field]);
    case QueueColumnShows::argument:
        return platform::ShownText(row.strArgument);
    case QueueColumnShows::note:
        return NoteOf(row);
    }
    // Reached only for a shows value outside the enum.
    return CString();
}

} // namespace

CQueueDlg::CQueueDlg(const CString& strFolder, const CString& strBuilding, unsigned nLockTimeoutMs, CDialog* pParent)
    : CDialog(IDD_QUEUE, pParent), m_strFolder(strFolder), m_strBuilding(strBuilding), m_nLockTimeoutMs(nLockTimeoutMs)
{
}

void CQueueDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_QUEUE_LIST, m_listQueue);
}

bool CQueueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Columns go in in the array's order, so column nCol is kQueueColumns[nCol], which Reload
    // relies on when it fills the cells.
    m_listQueue.SetFullRowSelect();
    int nCol = 0;
    for (const QueueColumn& column : kQueueColumns)
        m_listQueue.InsertColumn(nCol++, column.pszHeading, column.nWidth);
    Reload();
    return true;
}

// Only clicks on the five queue buttons are handled; any other id or notification code returns
// false.
bool CQueueDlg::OnCommand(unsigned nID, unsigned nCode)
{
    if (nCode != kButtonClicked)
        return false;
    switch (nID) {
    case IDC_QUEUE_REMOVE:
        OnRemove();
        return true;
    case IDC_QUEUE_TOP:
        OnMove(QueueMove::top);
        return true;
    case IDC_QUEUE_UP:
        OnMove(QueueMove::up);
        return true;
    case IDC_QUEUE_DOWN:
        OnMove(QueueMove::down);
        return true;
    case IDC_QUEUE_REQUEUE:
        OnRequeue();
        return true;
    }
    return false;
}

void CQueueDlg::OnRemove()
{
    const std::vector<int> selected = m_listQueue.GetSelectedItems();
    if (selected.empty())
        return;
    // Checked on the rows as shown, before any question: a selection that holds the request being
    // built removes nothing.
    if (AnyBuilding(selected)) {
        ShowOutcome({QueueChange::building});
        return;
    }
    // A single row is removed without asking.
    if (selected.size() > 1) {
        char szQuestion[80];
        std::snprintf(szQuestion, sizeof szQuestion, "Remove the %d selected requests from the list?",
                      static_cast<int>(selected.size()));
        if (!AskYesNo(szQuestion))
            return;
    }
    // Rows are passed by line and occurrence, not by index, because the list on disk may have
    // changed since it was shown; RemoveRequests finds them again there.
    std::vector<QueueItem> items;
    for (const int nRow : selected)
        items.push_back(ItemOf(nRow));
    ShowOutcome(RemoveRequests(m_strFolder, items, m_strBuilding, m_nLockTimeoutMs));
    // Reloaded whatever the outcome, so the rows match the list on disk again.
    Reload();
}

// The first selected request moves; the others stay where they are.
void CQueueDlg::OnMove(QueueMove move)
{
    const std::vector<int> selected = m_listQueue.GetSelectedItems();
    if (selected.empty())
        return;
    // Only the first selected row moves, so only it is checked.
    if (AnyBuilding({selected.front()})) {
        ShowOutcome({QueueChange::building});
        return;
    }
    const QueueChangeResult result =
        MoveRequest(m_strFolder, ItemOf(selected.front()), move, m_strBuilding, m_nLockTimeoutMs);
    ShowOutcome(result);
    // nMovedTo stays -1 unless the move was done, so a row is selected only then.
    Reload(result.nMovedTo);
}

void CQueueDlg::OnRequeue()
{
    // Works on the whole failed file, so no selection is needed. A requeue that succeeds shows no
    // count, only the note about an unfinished line.
    ShowOutcome(RequeueFailed(m_strFolder, m_nLockTimeoutMs));
    Reload();
}

void CQueueDlg::Reload(int nSelect)
{
    // ReadQueue empties m_lines first. When the read fails, the list is shown empty, the count
    // gets -1 in place of a number, and then the reason is shown.
    const QueueChange read = ReadQueue(m_strFolder, m_nLockTimeoutMs, m_lines);
    m_rows = QueueRows(m_lines, m_strBuilding);
    m_listQueue.DeleteAllItems();
    for (int nRow = 0; nRow < static_cast<int>(m_rows.size()); ++nRow) {
        int nCol = 0;
        for (const QueueColumn& column : kQueueColumns) {
            const CString strCell = CellOf(column, m_rows[static_cast<size_t>(nRow)], nRow);
            // The first column's cell creates the row; the other cells set text in it.
            if (nCol == 0)
                m_listQueue.InsertItem(nRow, strCell);
            else
                m_listQueue.SetItemText(nRow, nCol, strCell);
            ++nCol;
        }
    }
    if (nSelect >= 0)
        m_listQueue.SetItemSelected(nSelect, true);
    SetDlgItemText(IDC_QUEUE_COUNT, WaitingText(read == QueueChange::done ? WaitingCount(m_rows) : -1));
    if (read != QueueChange::done)
        ShowOutcome({read});
}

bool CQueueDlg::AnyBuilding(const std::vector<int>& selected) const
{
    // The indexes come from the list control, which was filled from m_rows in the last Reload, so
    // they index m_rows directly.
    for (const int nRow : selected) {
        if (m_rows[static_cast<size_t>(nRow)].bBuilding)
            return true;
    }
    return false;
}

QueueItem CQueueDlg::ItemOf(int nRow) const
{
    // Line text with its occurrence, so the edit functions find the same line even if earlier
    // lines were removed meanwhile: the third line equal to "A" is {"A", 2}.
    return {m_lines[static_cast<size_t>(nRow)], m_rows[static_cast<size_t>(nRow)].nOccurrence};
}

void CQueueDlg::ShowOutcome(const QueueChangeResult& result)
{
    const CString strFailedPath = PathInFolder(m_strFolder, kFailedListFile);
    // Done stays silent unless an unfinished line of the failed file was kept; every other outcome
    // gets a message.
    switch (result.change) {
    case QueueChange::done:
        if (result.bUnfinishedKept)
            ShowMessage(CString("The last line of ") + strFailedPath +
                        " is unfinished (it may be being written) and stays there");
        return;
    case QueueChange::gone:
        ShowMessage("The request is no longer in the list: it was built meanwhile, or the list was changed by hand. "
                    "Nothing was changed");
        return;
    case QueueChange::building:
        ShowMessage("The request being built cannot be removed or moved. Nothing was changed");
        return;
    case QueueChange::locked:
        ShowMessage("The batch list is locked by another program! Nothing was changed");
        return;
    case QueueChange::listUnreadable:
        ShowMessage("The batch list could not be read! Nothing was changed");
        return;
    case QueueChange::listNotWritten:
        ShowMessage("The batch list could not be written! Nothing was changed");
        return;
    case QueueChange::failedUnreadable:
        ShowMessage(strFailedPath + " could not be read! Nothing was changed");
        return;
    case QueueChange::nothingFailed:
        ShowMessage(CString("There are no failed builds in ") + strFailedPath);
        return;
    case QueueChange::failedNotEmptied:
        ShowMessage(CString("The failed builds were added to the list, but ") + strFailedPath +
                    " could not be emptied: they are in both files now");
        return;
    }
}

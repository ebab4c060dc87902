/*
 * Gives tests both sides of the in-memory dialog window: readers that return copies of its
 * recorded state, setters for what the user or system would change, and event functions that hand
 * messages to the dialog's Dispatch. Readers and setters throw std::logic_error when the dialog
 * has no window. Events go through Deliver, which drops them once the window is gone or has ended,
 * and reports whether the dialog handled them. Open must come first, since it creates the window
 * and sends the init event.
 */
#include "../Dialog.h"
#include "../ListCtrl.h"

#include "Window.h"

#include <stdexcept>

// The test's side of the in-memory window.
namespace headless {

namespace {

HWND__& WindowOf(const CDialog& dlg)
{
    HWND__* pWnd = DialogWindow::Of(dlg);
    if (!pWnd)
        throw std::logic_error("the dialog has no window: open it first");
    return *pWnd;
}

bool Deliver(CDialog& dlg, DialogEvent event, unsigned nID, unsigned nCode, std::intptr_t& nResult)
{
    // Zeroed first so that a dropped event leaves a defined result.
    nResult = 0;
    return DialogWindow::Live(dlg) && dlg.Dispatch(event, nID, nCode, nResult);
}

bool Deliver(CDialog& dlg, DialogEvent event, unsigned nID, unsigned nCode = 0)
{
    std::intptr_t nResult;
    return Deliver(dlg, event, nID, nCode, nResult);
}

} // namespace

CString ControlText(const CDialog& dlg, int nID)
{
    return WindowOf(dlg).Control(nID)->strText;
}

bool IsEnabled(const CDialog& dlg, int nID)
{
    return WindowOf(dlg).Control(nID)->bEnabled;
}

std::vector<ListColumn> ListColumns(const CDialog& dlg, int nID)
{
    return WindowOf(dlg).Control(nID)->columns;
}

std::vector<std::vector<CString>> ListRows(const CDialog& dlg, int nID)
{
    return WindowOf(dlg).Control(nID)->rows;
}

std::vector<TimerSet> Timers(const CDialog& dlg)
{
    return WindowOf(dlg).timers;
}

std::vector<MenuItem> SystemMenuItems(const CDialog& dlg)
{
    return WindowOf(dlg).systemMenu.items;
}

HICON Icon(const CDialog& dlg, bool bBigIcon)
{
    return bBigIcon ? WindowOf(dlg).hBigIcon : WindowOf(dlg).hSmallIcon;
}

int UpdateCount(const CDialog& dlg)
{
    return WindowOf(dlg).nUpdates;
}

bool RowsOnScreen(const CDialog& dlg, int nID)
{
    return !WindowOf(dlg).Control(nID)->bRowsChanged;
}

int IconBackgroundErases(const CDialog& dlg)
{
    return WindowOf(dlg).nIconBackgroundErases;
}

std::vector<IconDrawn> IconsDrawn(const CDialog& dlg)
{
    return WindowOf(dlg).iconsDrawn;
}

std::vector<TaskbarShown> TaskbarProgressShown(const CDialog& dlg)
{
    return WindowOf(dlg).taskbarShown;
}

int TaskbarFlashes(const CDialog& dlg)
{
    return WindowOf(dlg).nTaskbarFlashes;
}

std::vector<int> SelectedRows(const CDialog& dlg, int nID)
{
    // Read through CListCtrl so the test sees the selection the way the dialog's own code does.
    CListCtrl list;
    list.Attach(WindowOf(dlg).Control(nID));
    return list.GetSelectedItems();
}

bool IsEnded(const CDialog& dlg)
{
    return WindowOf(dlg).bEnded;
}

int EndResult(const CDialog& dlg)
{
    return WindowOf(dlg).nResult;
}

void Open(CDialog& dlg)
{
    DialogWindow::Create(dlg);
    // Creation discards any earlier window, then the dialog gets its init event.
    Deliver(dlg, DialogEvent::kInitDialog, 0);
}

void SetIconic(CDialog& dlg, bool bIconic)
{
    WindowOf(dlg).bIconic = bIconic;
}

void SetClientSize(CDialog& dlg, int nWidth, int nHeight)
{
    WindowOf(dlg).clientRect = CRect{0, 0, nWidth, nHeight};
}

void SetInFront(CDialog& dlg, bool bInFront)
{
    WindowOf(dlg).bInFront = bInFront;
}

void Type(CDialog& dlg, int nID, const CString& strText)
{
    // The text goes in before the change notice, so the dialog's handler reads the typed text.
    WindowOf(dlg).Control(nID)->strText = strText;
    Deliver(dlg, DialogEvent::kCommand, static_cast<unsigned>(nID), kEditChange);
}

void Click(CDialog& dlg, int nID)
{
    Deliver(dlg, DialogEvent::kCommand, static_cast<unsigned>(nID), kButtonClicked);
}

void Select(CDialog& dlg, int nID, const std::vector<int>& rows)
{
    std::vector<bool>& selected = WindowOf(dlg).Control(nID)->selected;
    // Every row is cleared first: the given rows become the whole selection, and an empty list
    // deselects all.
    selected.assign(selected.size(), false);
    for (const int nRow : rows) {
        // Rows out of range throw rather than grow the list; rows set before the bad one stay
        // selected.
        if (nRow < 0 || static_cast<size_t>(nRow) >= selected.size())
            throw std::logic_error("no such row to select");
        selected[static_cast<size_t>(nRow)] = true;
    }
}

bool Tick(CDialog& dlg, unsigned nIDEvent)
{
    return Deliver(dlg, DialogEvent::kTimer, nIDEvent);
}

bool SysCommand(CDialog& dlg, unsigned nID)
{
    return Deliver(dlg, DialogEvent::kSysCommand, nID);
}

bool Paint(CDialog& dlg)
{
    return Deliver(dlg, DialogEvent::kPaint, 0);
}

HICON QueryDragIcon(CDialog& dlg)
{
    std::intptr_t nResult;
    // The dialog answers in nResult; an event it did not handle gives a null icon.
    return Deliver(dlg, DialogEvent::kQueryDragIcon, 0, 0, nResult) ? reinterpret_cast<HICON>(nResult) : nullptr;
}

} // namespace headless

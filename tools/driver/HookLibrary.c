/* The driver's hook library, which the driver's hook loads into the runner's
 * process. A list view hands out its item texts only into memory of its own
 * process, and memory of another process cannot be written where Wine runs
 * under an emulator; a font is a handle of the runner's process too. So the
 * driver's questions are answered here, inside, and the answers sent over by
 * WM_COPYDATA, whose data the system carries between processes. */
#include "HookProtocol.h"
#include "HookReply.h"

#include <windows.h>
#include <commctrl.h>

#define TEXT_CHARS 1024

static void AddRows(HWND hList, BOOL bWithSelection, Reply* pReply)
{
    const int nRows = (int)SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0);
    const HWND hHeader = (HWND)SendMessageW(hList, LVM_GETHEADER, 0, 0);
    const int nColumns = (int)SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0);
    int nRow, nColumn;
    for (nRow = 0; nRow < nRows; ++nRow) {
        for (nColumn = 0; nColumn < nColumns; ++nColumn) {
            WCHAR szText[TEXT_CHARS] = L"";
            LVITEMW item;
            ZeroMemory(&item, sizeof item);
            item.iSubItem = nColumn;
            item.pszText = szText;
            item.cchTextMax = TEXT_CHARS;
            SendMessageW(hList, LVM_GETITEMTEXTW, (WPARAM)nRow, (LPARAM)&item);
            ReplyAdd(pReply, szText);
        }
        if (bWithSelection)
            ReplyAdd(pReply, SendMessageW(hList, LVM_GETITEMSTATE, (WPARAM)nRow, LVIS_SELECTED) ? L"1" : L"");
        ++pReply->nRecords;
    }
}

static void SelectRows(HWND hList, LPARAM nMask)
{
    const int nRows = (int)SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0);
    int nRow;
    for (nRow = 0; nRow < nRows; ++nRow) {
        LVITEMW item;
        ZeroMemory(&item, sizeof item);
        item.stateMask = LVIS_SELECTED;
        item.state = nRow < 32 && (nMask >> nRow & 1) ? LVIS_SELECTED : 0;
        SendMessageW(hList, LVM_SETITEMSTATE, (WPARAM)nRow, (LPARAM)&item);
    }
}

/* The text as the control draws it: with the font it was given, "&" marking
 * the next letter unless the static text says otherwise. */
static SIZE TextSize(HWND hControl, const WCHAR* pszText, BOOL bStatic)
{
    const HFONT hFont = (HFONT)SendMessageW(hControl, WM_GETFONT, 0, 0);
    const BOOL bNoPrefix = bStatic && (GetWindowLongW(hControl, GWL_STYLE) & SS_NOPREFIX);
    const HDC hdc = GetDC(hControl);
    const HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : NULL;
    RECT rc = {0, 0, 0, 0};
    SIZE size;
    DrawTextW(hdc, pszText, -1, &rc, DT_CALCRECT | DT_SINGLELINE | (bNoPrefix ? DT_NOPREFIX : 0));
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(hControl, hdc);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    return size;
}

static BOOL CALLBACK AddTextSize(HWND hControl, LPARAM lParam)
{
    Reply* pReply = (Reply*)lParam;
    WCHAR szClass[64] = L"", szText[TEXT_CHARS] = L"";
    BOOL bStatic;
    SIZE text;
    RECT rcClient;
    GetClassNameW(hControl, szClass, sizeof szClass / sizeof szClass[0]);
    bStatic = lstrcmpiW(szClass, L"Static") == 0;
    if (!bStatic && lstrcmpiW(szClass, L"Button") != 0)
        return TRUE;
    GetWindowTextW(hControl, szText, TEXT_CHARS);
    text = TextSize(hControl, szText, bStatic);
    GetClientRect(hControl, &rcClient);
    ReplyAdd(pReply, szClass);
    ReplyAddNumber(pReply, (LONG)(WORD)GetDlgCtrlID(hControl));
    ReplyAdd(pReply, szText);
    ReplyAddNumber(pReply, text.cx);
    ReplyAddNumber(pReply, text.cy);
    ReplyAddNumber(pReply, rcClient.right);
    ReplyAddNumber(pReply, rcClient.bottom);
    ++pReply->nRecords;
    return TRUE;
}

static void AddSystemMenuItems(HWND hDialog, Reply* pReply)
{
    const HMENU hMenu = GetSystemMenu(hDialog, FALSE);
    const int nItems = hMenu ? GetMenuItemCount(hMenu) : 0;
    int nItem;
    for (nItem = 0; nItem < nItems; ++nItem) {
        WCHAR szText[TEXT_CHARS] = L"";
        GetMenuStringW(hMenu, (UINT)nItem, szText, TEXT_CHARS, MF_BYPOSITION);
        ReplyAddNumber(pReply, (LONG)GetMenuItemID(hMenu, nItem));
        ReplyAdd(pReply, szText);
        ++pReply->nRecords;
    }
}

__declspec(dllexport) LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMessage = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION) {
        Reply reply;
        BOOL bAsked = TRUE;
        ZeroMemory(&reply, sizeof reply);
        if (pMessage->message == RegisterWindowMessageW(HOOK_ROWS_REQUEST))
            AddRows(pMessage->hwnd, FALSE, &reply);
        else if (pMessage->message == RegisterWindowMessageW(HOOK_QUEUE_ROWS_REQUEST))
            AddRows(pMessage->hwnd, TRUE, &reply);
        else if (pMessage->message == RegisterWindowMessageW(HOOK_SELECT_REQUEST))
            SelectRows(pMessage->hwnd, pMessage->lParam);
        else if (pMessage->message == RegisterWindowMessageW(HOOK_TEXTS_REQUEST))
            EnumChildWindows(pMessage->hwnd, AddTextSize, (LPARAM)&reply);
        else if (pMessage->message == RegisterWindowMessageW(HOOK_MENU_REQUEST))
            AddSystemMenuItems(pMessage->hwnd, &reply);
        else
            bAsked = FALSE;
        if (bAsked)
            ReplySend(&reply, pMessage->hwnd, (HWND)pMessage->wParam);
    }
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

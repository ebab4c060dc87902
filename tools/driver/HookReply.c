/*
 * Builds a hook answer in a process-heap buffer of zero-ended wide texts, sends it with
 * WM_COPYDATA, then frees it. A Reply starts zeroed. After one allocation fails, bFailed turns
 * later adds into no-ops and stops ReplySend from sending. ReplySend leaves the Reply zeroed
 * again.
 */
#include "HookReply.h"

#define ANSWER_MS 5000

void ReplyAdd(Reply* pReply, const WCHAR* pszText)
{
    const size_t nChars = (size_t)lstrlenW(pszText) + 1;
    if (pReply->bFailed)
        return;
    if (pReply->nUsed + nChars > pReply->nSize) {
        /* The buffer grows to twice what is needed: with nUsed 10, nChars 6 and nSize 12, it
           becomes 32 characters. */
        const size_t nSize = (pReply->nUsed + nChars) * 2;
        WCHAR* pData = pReply->pData ? HeapReAlloc(GetProcessHeap(), 0, pReply->pData, nSize * sizeof(WCHAR))
                                     : HeapAlloc(GetProcessHeap(), 0, nSize * sizeof(WCHAR));
        /* If HeapReAlloc fails, the old buffer stays in pData, and ReplySend still frees it. */
        if (!pData) {
            pReply->bFailed = TRUE;
            return;
        }
        pReply->pData = pData;
        pReply->nSize = nSize;
    }
    CopyMemory(pReply->pData + pReply->nUsed, pszText, nChars * sizeof(WCHAR));
    pReply->nUsed += nChars;
}

void ReplyAddNumber(Reply* pReply, LONG nValue)
{
    WCHAR szNumber[16];
    /* A LONG prints as at most 11 characters, so it and its terminating zero fit in 16. */
    wsprintfW(szNumber, L"%ld", nValue);
    ReplyAdd(pReply, szNumber);
}

void ReplySend(Reply* pReply, HWND hFrom, HWND hReceiver)
{
    if (!pReply->bFailed) {
        COPYDATASTRUCT data;
        DWORD_PTR dwResult;
        data.dwData = pReply->nRecords;
        /* cbData counts bytes, not characters; dwData carries the number of records. */
        data.cbData = (DWORD)(pReply->nUsed * sizeof(WCHAR));
        data.lpData = pReply->pData;
        /* Bounded: the runner must not hang on a driver that has gone on. */
        SendMessageTimeoutW(hReceiver, WM_COPYDATA, (WPARAM)hFrom, (LPARAM)&data, SMTO_NORMAL, ANSWER_MS, &dwResult);
    }
    if (pReply->pData)
        HeapFree(GetProcessHeap(), 0, pReply->pData);
    ZeroMemory(pReply, sizeof *pReply);
}

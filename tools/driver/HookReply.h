#pragma once

#include <windows.h>

/* An answer of the hook library in the making: cell texts one after another,
 * each ended by a zero wide character (see HookProtocol.h). */
typedef struct {
    WCHAR* pData;
    size_t nUsed;
    size_t nSize;
    ULONG_PTR nRecords;
    BOOL bFailed;
} Reply;

void ReplyAdd(Reply* pReply, const WCHAR* pszText);
void ReplyAddNumber(Reply* pReply, LONG nValue);
/* Hands the answer to the driver's receiving window and frees it; an answer
 * that ran out of memory on the way is not sent, so the driver asks again. */
void ReplySend(Reply* pReply, HWND hFrom, HWND hReceiver);

#pragma once

#include "common/BatchLine.h"
#include "platform/ByteString.h"

// The file work of one batch step, without a window: each part takes what it
// needs and tells what happened; the dialog decides what to show. The batch
// list is read and written under the folder's lock, which is never held
// while the tool runs or a message is shown.

enum class TakeResult { request, empty, locked, unreadable };

// The first request of the list, read under the lock. A list that cannot be
// read is not taken for an empty one: the batch would end as if it were
// done, with its requests still queued.
TakeResult TakeFirstRequest(const CString& strFolder, unsigned nLockTimeoutMs, CString& strRequest);

// vando.ini with a request's values stored in, as it is to be written.
struct SettingsForRequest {
    CString strText;
    RequestFields fields;
    // False when vando.ini is there but cannot be read, or is saved as
    // Unicode: it must then not be written over, and the text holds only
    // the request's six settings.
    bool bWritable;
};
SettingsForRequest StoreRequestInSettings(const CString& strSettingsPath, CString& strLine);

enum class WriteBackResult { done, failedNotKept, listNotUpdated };

// Takes the request that ran off the list as it is now, so that requests
// recorded during the run are kept; nWaiting is then what is left. A failed
// request is first added to the record of failed ones: until that is safe on
// disk, it stays in the list.
WriteBackResult WriteBackList(const CString& strFolder, const CString& strRequest, bool bFailed,
                              unsigned nLockTimeoutMs, int& nWaiting);

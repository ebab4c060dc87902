#pragma once

#include "platform/ByteString.h"

#include <vector>

// The changes the Queue dialog makes to the batch list. Each is made under
// the folder's lock on the list as it stands on disk at that moment, never
// on the copy the dialog shows, so that a request recorded meanwhile stays;
// each write replaces the file in one step.

// A request as the dialog shows it: its line, and which of the lines equal
// to it it is, counting from 0, so that repeats are told apart.
struct QueueItem {
    CString strLine;
    int nOccurrence;
};

enum class QueueChange {
    done,
    // A request of the change is no longer in the list: built meanwhile, or
    // changed by hand.
    gone,
    // The change would remove or move the request being built.
    building,
    locked,
    listUnreadable,
    listNotWritten,
    failedUnreadable,
    nothingFailed,
    // The failed builds are in the list now, and still in their own file.
    failedNotEmptied,
};

enum class QueueMove { top, up, down };

struct QueueChangeResult {
    QueueChange change;
    // Where the moved request stands now, or -1.
    int nMovedTo = -1;
    // How many failed builds were queued again.
    int nRequeued = 0;
    // The failed file's last line had no line end yet (a write under way or
    // cut short) and stays there.
    bool bUnfinishedKept = false;
};

// The list's lines, oldest first, read under the lock.
QueueChange ReadQueue(const CString& strFolder, unsigned nLockTimeoutMs, std::vector<CString>& lines);

// strBuilding is the request the runner is building, or empty: the first
// line equal to it is that request, and stays where it is.
QueueChangeResult RemoveRequests(const CString& strFolder, const std::vector<QueueItem>& items,
                                 const CString& strBuilding, unsigned nLockTimeoutMs);
QueueChangeResult MoveRequest(const CString& strFolder, const QueueItem& item, QueueMove move,
                              const CString& strBuilding, unsigned nLockTimeoutMs);

// Every line of the failed file appended to the list, then the failed file
// emptied, in that order: a failure between the two writes leaves a request
// in both files, never in neither.
QueueChangeResult RequeueFailed(const CString& strFolder, unsigned nLockTimeoutMs);

// The index of the item's line among the lines, or -1 when it is not there.
int FindItem(const std::vector<CString>& lines, const QueueItem& item);
// The index of the request being built among the lines, or -1.
int FindBuilding(const std::vector<CString>& lines, const CString& strBuilding);

std::vector<CString> SplitLines(const CString& strText);
CString JoinLines(const std::vector<CString>& lines);

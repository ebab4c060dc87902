/*
 * The batch list edits behind the Queue dialog. Each one takes the folder's lock, reads the list
 * as it stands on disk, finds the dialog's items there by line and occurrence, changes the lines
 * and writes the whole list back. The CFolderLock lives until the function returns, so both the
 * read and the write happen under it. EditList holds that order for removing and moving, and
 * RequeueFailed works on the list and the failed file under the same lock. SplitLines and
 * JoinLines turn file text into lines and back.
 */
#include "QueueEdit.h"

#include "BatchList.h"

#include "common/FileNames.h"
#include "common/Globals.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"

#include <algorithm>
#include <utility>

namespace {

// The list's lines, read under the lock, which the caller then holds.
QueueChange ReadLockedList(const CString& strFolder, unsigned nLockTimeoutMs, CFolderLock& lock,
                           std::vector<CString>& lines)
{
    // The lock belongs to the caller, so it is still held after return; on failure, lines are left
    // as they were.
    if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
        return QueueChange::locked;
    CString strList;
    if (!g_reader.ReadListIfPresent(PathInFolder(strFolder, kBatchListFile), strList))
        return QueueChange::listUnreadable;
    lines = SplitLines(strList);
    return QueueChange::done;
}

// Reads the list under the lock, lets edit change its lines and writes them
// back when it says done.
template <class Edit>
QueueChangeResult EditList(const CString& strFolder, unsigned nLockTimeoutMs, Edit edit)
{
    CFolderLock lock;
    std::vector<CString> lines;
    const QueueChange read = ReadLockedList(strFolder, nLockTimeoutMs, lock, lines);
    if (read != QueueChange::done)
        return {read};
    // The file is written only when edit returns done; any other outcome leaves it untouched.
    QueueChangeResult result = edit(lines);
    if (result.change == QueueChange::done &&
        !g_writer.WriteAll(PathInFolder(strFolder, kBatchListFile), JoinLines(lines)))
        result = {QueueChange::listNotWritten};
    return result;
}

} // namespace

QueueChange ReadQueue(const CString& strFolder, unsigned nLockTimeoutMs, std::vector<CString>& lines)
{
    // Emptied first, so a failed read leaves no lines from before; the lock is released on return.
    lines.clear();
    CFolderLock lock;
    return ReadLockedList(strFolder, nLockTimeoutMs, lock, lines);
}

QueueChangeResult RemoveRequests(const CString& strFolder, const std::vector<QueueItem>& items,
                                 const CString& strBuilding, unsigned nLockTimeoutMs)
{
    return EditList(strFolder, nLockTimeoutMs, [&](std::vector<CString>& lines) -> QueueChangeResult {
        // Every item is found before any line is removed, so one missing item means nothing is
        // removed.
        std::vector<int> indexes;
        for (const QueueItem& item : items)
            indexes.push_back(FindItem(lines, item));
        if (std::find(indexes.begin(), indexes.end(), -1) != indexes.end())
            return {QueueChange::gone};
        const int nBuilding = FindBuilding(lines, strBuilding);
        // FindBuilding gives -1 when nothing is being built, and no index here is -1, so that case
        // never matches.
        if (std::find(indexes.begin(), indexes.end(), nBuilding) != indexes.end())
            return {QueueChange::building};
        // From the back, so that the indexes still to come stay valid.
        std::sort(indexes.rbegin(), indexes.rend());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        for (const int nIndex : indexes)
            lines.erase(lines.begin() + nIndex);
        return {QueueChange::done};
    });
}

QueueChangeResult MoveRequest(const CString& strFolder, const QueueItem& item, QueueMove move,
                              const CString& strBuilding, unsigned nLockTimeoutMs)
{
    return EditList(strFolder, nLockTimeoutMs, [&](std::vector<CString>& lines) -> QueueChangeResult {
        const int nFrom = FindItem(lines, item);
        if (nFrom < 0)
            return {QueueChange::gone};
        // nFrom is at least 0 here, so a -1 from FindBuilding never matches.
        if (nFrom == FindBuilding(lines, strBuilding))
            return {QueueChange::building};
        const int nLast = static_cast<int>(lines.size()) - 1;
        // Clamped to the list: up from 0 stays at 0, and down from the last line stays last.
        const int nTo = move == QueueMove::top ? 0 : move == QueueMove::up ? std::max(nFrom - 1, 0)
                                                                              : std::min(nFrom + 1, nLast);
        // The line is erased first, so inserting at nTo leaves it at index nTo. For A B C with A
        // moved down, nTo is 1: erasing gives B C, inserting gives B A C. A move that lands where
        // it started still writes the file.
        CString strLine = std::move(lines[static_cast<size_t>(nFrom)]);
        lines.erase(lines.begin() + nFrom);
        lines.insert(lines.begin() + nTo, std::move(strLine));
        QueueChangeResult result{QueueChange::done};
        result.nMovedTo = nTo;
        return result;
    });
}

QueueChangeResult RequeueFailed(const CString& strFolder, unsigned nLockTimeoutMs)
{
    // The runner adds to the failed file under the same lock.
    CFolderLock lock;
    if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
        return {QueueChange::locked};
    const CString strFailedPath = PathInFolder(strFolder, kFailedListFile);
    CString strFailed, strUnfinished;
    // strFailed gets the lines that end with a line end, and strUnfinished gets whatever follows
    // the last one.
    if (!g_reader.ReadFinishedLines(strFailedPath, strFailed, strUnfinished))
        return {QueueChange::failedUnreadable};
    QueueChangeResult result{QueueChange::done};
    result.nRequeued = CountRequests(strFailed);
    result.bUnfinishedKept = !strUnfinished.IsEmpty();
    // With no failed request, neither file is written.
    if (result.nRequeued == 0) {
        result.change = QueueChange::nothingFailed;
        return result;
    }
    const CString strListPath = PathInFolder(strFolder, kBatchListFile);
    CString strList;
    if (!g_reader.ReadListIfPresent(strListPath, strList))
        return {QueueChange::listUnreadable};
    // The failed lines go after every waiting request, at the end of the queue.
    if (!g_writer.WriteAll(strListPath, strList + strFailed))
        return {QueueChange::listNotWritten};
    // Only the unfinished tail is kept, so a line still being written is not lost. The list was
    // written first, so a failure here leaves the requests in both files.
    if (!g_writer.WriteAll(strFailedPath, strUnfinished))
        result.change = QueueChange::failedNotEmptied;
    return result;
}

int FindItem(const std::vector<CString>& lines, const QueueItem& item)
{
    int nSeen = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // nSeen counts only equal lines, since ++ runs only when the text matches. For A B A and
        // item {A, 1}, index 0 makes nSeen 1, and index 2 then matches.
        if (lines[i] == item.strLine && nSeen++ == item.nOccurrence)
            return static_cast<int>(i);
    }
    return -1;
}

int FindBuilding(const std::vector<CString>& lines, const CString& strBuilding)
{
    // Occurrence 0: the first line equal to the request is taken as the one being built.
    return strBuilding.IsEmpty() ? -1 : FindItem(lines, QueueItem{strBuilding, 0});
}

std::vector<CString> SplitLines(const CString& strText)
{
    std::vector<CString> lines;
    // Splits on '\n' only. A trailing '\n' gives no empty last line and an empty text gives no
    // lines, while empty lines in between stay: "A\n\nB\n" gives A, an empty line, then B.
    for (int nStart = 0; nStart < strText.GetLength();) {
        const int nEnd = strText.Find('\n', nStart);
        const int nStop = nEnd < 0 ? strText.GetLength() : nEnd;
        lines.push_back(strText.Mid(nStart, nStop - nStart));
        nStart = nStop + 1;
    }
    return lines;
}

CString JoinLines(const std::vector<CString>& lines)
{
    CString strText;
    // Each line, the last one included, is followed by g_strNewline; no lines give an empty text.
    for (const CString& strLine : lines)
        strText += strLine + g_strNewline;
    return strText;
}

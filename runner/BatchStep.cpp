#include "BatchStep.h"

#include "BatchList.h"
#include "common/FileNames.h"
#include "common/Globals.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"

#include <utility>

TakeResult TakeFirstRequest(const CString& strFolder, unsigned nLockTimeoutMs, CString& strRequest)
{
    CFolderLock lock;
    if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
        return TakeResult::locked;
    // Only the first request is wanted, however long the list.
    if (!g_reader.ReadFirstLine(PathInFolder(strFolder, kBatchListFile), strRequest))
        return TakeResult::unreadable;
    return strRequest.IsEmpty() ? TakeResult::empty : TakeResult::request;
}

SettingsForRequest StoreRequestInSettings(const CString& strSettingsPath, CString& strLine)
{
    SettingsForRequest settings;
    settings.bWritable =
        g_reader.ReadIfPresent(strSettingsPath, settings.strText) && IsEditableKeyText(settings.strText);
    if (!settings.bWritable)
        settings.strText.Empty();
    settings.fields = StoreBatchLine(strLine, settings.strText);
    return settings;
}

WriteBackResult WriteBackList(const CString& strFolder, const CString& strRequest, bool bFailed,
                              unsigned nLockTimeoutMs, int& nWaiting)
{
    CFolderLock lock;
    if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
        return WriteBackResult::listNotUpdated;
    if (bFailed) {
        const CString strFailedPath = PathInFolder(strFolder, kFailedListFile);
        CString strFailed;
        if (!g_reader.ReadIfPresent(strFailedPath, strFailed) ||
            !g_writer.WriteAll(strFailedPath, strFailed + strRequest + g_strNewline))
            return WriteBackResult::failedNotKept;
    }
    const CString strListPath = PathInFolder(strFolder, kBatchListFile);
    CString strList;
    if (!g_reader.ReadListIfPresent(strListPath, strList))
        return WriteBackResult::listNotUpdated;
    const CString strRest = ListAfterRun(std::move(strList), strRequest);
    if (!g_writer.WriteAll(strListPath, strRest))
        return WriteBackResult::listNotUpdated;
    nWaiting = CountRequests(strRest);
    return WriteBackResult::done;
}

#include "BatchStep.h"

#include "BatchList.h"
#include "common/FileNames.h"
#include "common/Globals.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"

#include <utility>

TakeResult TakeFirstRequest(const CString& strFolder, unsigned nLockTimeoutMs, CString& strRequest)
{
    CString strBatch;
    {
        CFolderLock lock;
        if (!lock.Lock(strFolder, kBatchListLock, nLockTimeoutMs))
            return TakeResult::locked;
        if (!g_reader.ReadIfPresent(PathInFolder(strFolder, kBatchListFile), strBatch))
            return TakeResult::unreadable;
    }
    if (strBatch.IsEmpty())
        return TakeResult::empty;
    strRequest = FirstRequest(strBatch);
    return TakeResult::request;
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
    if (!g_reader.ReadIfPresent(strListPath, strList))
        return WriteBackResult::listNotUpdated;
    const CString strRest = ListAfterRun(std::move(strList), strRequest);
    if (!g_writer.WriteAll(strListPath, strRest))
        return WriteBackResult::listNotUpdated;
    nWaiting = CountRequests(strRest);
    return WriteBackResult::done;
}

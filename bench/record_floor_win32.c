/* The least a Windows recorder must do, as a floor to measure ours against,
 * with the same system calls: read the settings file and the batch list
 * whole, write the list with one more line to a new file beside it, put that
 * on the disk and let it replace the list in one step. It neither parses nor
 * cleans anything and takes no lock; the line to add comes from the command
 * line, so what it costs is process start and file work alone.
 * record_floor_win32 <folder> <line>
 * Exits with the recorder's status 3, or 1 when a step failed. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { kRecorderStatus = 3, kFailed = 1, kUsage = 2 };

/* The whole file in one buffer, read with one call, with nSpare bytes left
 * free behind it; a missing file gives an empty buffer. */
static char* ReadWhole(const wchar_t* pszPath, DWORD nSpare, DWORD* pnSize)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD nSize;
    char* pData;
    *pnSize = 0;
    if (hFile == INVALID_HANDLE_VALUE)
        return malloc(nSpare);
    nSize = GetFileSize(hFile, NULL);
    pData = nSize == INVALID_FILE_SIZE ? NULL : malloc((size_t)nSize + nSpare);
    if (pData && !ReadFile(hFile, pData, nSize, pnSize, NULL)) {
        free(pData);
        pData = NULL;
    }
    CloseHandle(hFile);
    return pData;
}

static int ReplaceWhole(const wchar_t* pszPath, const char* pData, DWORD nSize)
{
    wchar_t szTemp[MAX_PATH];
    HANDLE hFile;
    DWORD nWritten = 0;
    BOOL bWritten;
    if (_snwprintf(szTemp, MAX_PATH, L"%ls.%lu.tmp", pszPath, GetCurrentProcessId()) < 0)
        return 0;
    hFile = CreateFileW(szTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    bWritten = WriteFile(hFile, pData, nSize, &nWritten, NULL) && nWritten == nSize && FlushFileBuffers(hFile);
    CloseHandle(hFile);
    return bWritten && MoveFileExW(szTemp, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

int wmain(int argc, wchar_t* argv[])
{
    wchar_t szSettings[MAX_PATH];
    wchar_t szBatch[MAX_PATH];
    char szLine[1024];
    int nLine;
    DWORD nSize;
    char* pData;
    if (argc != 3 || _snwprintf(szSettings, MAX_PATH, L"%ls\\vando.ini", argv[1]) < 0 ||
        _snwprintf(szBatch, MAX_PATH, L"%ls\\vandobatch.txt", argv[1]) < 0)
        return kUsage;
    nLine = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, szLine, sizeof szLine, NULL, NULL) - 1;
    if (nLine < 0)
        return kUsage;
    free(ReadWhole(szSettings, 0, &nSize));
    pData = ReadWhole(szBatch, (DWORD)nLine + 2, &nSize);
    if (!pData)
        return kFailed;
    if (nSize > 0) {
        memcpy(pData + nSize, "\r\n", 2);
        nSize += 2;
    }
    memcpy(pData + nSize, szLine, (size_t)nLine);
    nSize += (DWORD)nLine;
    return ReplaceWhole(szBatch, pData, nSize) ? kRecorderStatus : kFailed;
}

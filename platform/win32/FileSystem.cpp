#include "../FileSystem.h"

#include "WideText.h"

#include <windows.h>

namespace platform {

const char kPathSeparator = '\\';

bool PathFits(const CString& strPath)
{
    // The limit counts the system's UTF-16 units, not our bytes: a folder
    // named in Cyrillic takes two bytes a character and still fits.
    return WideText(strPath).size() < MAX_PATH;
}

namespace {

HANDLE AsHandle(std::intptr_t hFile)
{
    return reinterpret_cast<HANDLE>(hFile);
}

bool IsMissingError(DWORD dwError)
{
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}

// Windows refuses to write or replace a read-only file; Wine, run as root,
// does not, so the attribute is asked first.
bool IsReadOnly(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY);
}

} // namespace

OpenStatus OpenRawFile(const CString& strPath, RawOpen mode, std::intptr_t& hFile)
{
    const std::wstring path = WidePath(strPath);
    DWORD dwAccess = GENERIC_READ;
    DWORD dwShare = 0;
    DWORD dwCreation = OPEN_EXISTING;
    switch (mode) {
    case RawOpen::kRead:
        // Sharing delete lets a writer replace the file once our reader has
        // closed it; ReplaceByFile waits that moment out.
        dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        break;
    case RawOpen::kReadExclusive:
        break;
    case RawOpen::kWriteExclusive:
        dwAccess = GENERIC_WRITE;
        dwCreation = CREATE_ALWAYS;
        break;
    case RawOpen::kAppend:
        if (IsReadOnly(path)) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return OpenStatus::kFailed;
        }
        dwAccess = GENERIC_READ | GENERIC_WRITE;
        dwShare = FILE_SHARE_READ;
        dwCreation = OPEN_ALWAYS;
        break;
    }
    const HANDLE h = ::CreateFileW(path.c_str(), dwAccess, dwShare, nullptr, dwCreation,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return IsMissingError(::GetLastError()) ? OpenStatus::kMissing : OpenStatus::kFailed;
    hFile = reinterpret_cast<std::intptr_t>(h);
    return OpenStatus::kOpened;
}

long ReadRawFile(std::intptr_t hFile, char* pBuffer, long nCount)
{
    DWORD dwRead = 0;
    if (!::ReadFile(AsHandle(hFile), pBuffer, static_cast<DWORD>(nCount), &dwRead, nullptr))
        return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<long>(dwRead);
}

bool WriteRawFile(std::intptr_t hFile, const char* pData, long nCount)
{
    while (nCount > 0) {
        DWORD dwWritten = 0;
        if (!::WriteFile(AsHandle(hFile), pData, static_cast<DWORD>(nCount), &dwWritten, nullptr) || dwWritten == 0)
            return false;
        pData += dwWritten;
        nCount -= static_cast<long>(dwWritten);
    }
    return true;
}

long long RawFileSize(std::intptr_t hFile)
{
    LARGE_INTEGER size;
    return ::GetFileSizeEx(AsHandle(hFile), &size) ? static_cast<long long>(size.QuadPart) : -1;
}

bool SeekRawFile(std::intptr_t hFile, long long nOffset)
{
    LARGE_INTEGER offset;
    offset.QuadPart = nOffset;
    return ::SetFilePointerEx(AsHandle(hFile), offset, nullptr, FILE_BEGIN) != 0;
}

bool SyncRawFile(std::intptr_t hFile)
{
    return ::FlushFileBuffers(AsHandle(hFile)) != 0;
}

void CloseRawFile(std::intptr_t hFile)
{
    ::CloseHandle(AsHandle(hFile));
}

bool ReplaceByFile(const CString& strSource, const CString& strTarget)
{
    const std::wstring source = WidePath(strSource);
    const std::wstring target = WidePath(strTarget);
    if (IsReadOnly(target)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // A file that anyone has open cannot be replaced, even where every opener
    // allows deleting. Our own readers hold a file for moments only, so a
    // replace that meets one is tried again for a little while.
    constexpr DWORD kRetryMs = 500;
    constexpr DWORD kStepMs = 10;
    for (DWORD waited = 0;; waited += kStepMs) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD dwError = ::GetLastError();
        if ((dwError != ERROR_ACCESS_DENIED && dwError != ERROR_SHARING_VIOLATION) || waited >= kRetryMs)
            return false;
        ::Sleep(kStepMs);
    }
}

bool RemoveFile(const CString& strPath)
{
    return ::DeleteFileW(WidePath(strPath).c_str()) != 0;
}

bool PathExists(const CString& strPath)
{
    return ::GetFileAttributesW(WidePath(strPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace platform

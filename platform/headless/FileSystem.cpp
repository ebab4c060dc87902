/*
 * Implements the platform's raw file calls on POSIX descriptors, stored in the handle. Reads and
 * writes retry after signal interruptions, and bytes read and syncs are counted in the headless
 * layer for tests. A regular file whose write bits are all clear counts as read-only, so appending
 * to it or replacing it fails.
 */
#include "../FileSystem.h"

#include "Headless.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// POSIX has no share modes: the exclusive modes open like the shared one, and
// the batch list is guarded by the folder lock alone.
namespace platform {

const char kPathSeparator = '/';

bool PathFits(const CString& strPath)
{
    // PATH_MAX counts the terminating NUL, so a path fits only when it is shorter.
    return strPath.GetLength() < PATH_MAX;
}

namespace {

int OpenFlags(RawOpen mode)
{
    switch (mode) {
    case RawOpen::kWriteExclusive: return O_WRONLY | O_CREAT | O_TRUNC;
    // Read and write access, since appending also reads the last byte to check for a line start.
    case RawOpen::kAppend: return O_RDWR | O_CREAT;
    case RawOpen::kRead:
    case RawOpen::kReadExclusive: break;
    }
    return O_RDONLY;
}

// A file that nobody may write is read-only, as Windows shows it, even for
// root, for whom only the bits say so.
bool IsReadOnly(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

} // namespace

OpenStatus OpenRawFile(const CString& strPath, RawOpen mode, std::intptr_t& hFile)
{
    const int fd = ::open(strPath.GetString(), OpenFlags(mode) | O_CLOEXEC, 0644);
    // ENOENT alone counts as missing; it also covers a missing folder along the path.
    if (fd < 0)
        return errno == ENOENT ? OpenStatus::kMissing : OpenStatus::kFailed;
    struct stat st;
    // A folder opens without error for reading on POSIX, so it is rejected here as a failure.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (mode == RawOpen::kAppend && IsReadOnly(st))) {
        ::close(fd);
        return OpenStatus::kFailed;
    }
    hFile = fd;
    return OpenStatus::kOpened;
}

long ReadRawFile(std::intptr_t hFile, char* pBuffer, long nCount)
{
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(hFile), pBuffer, static_cast<size_t>(nCount));
        if (n > 0)
            headless::BytesRead() += n;
        // A read cut short by a signal before any data is retried; any other error returns -1.
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

bool WriteRawFile(std::intptr_t hFile, const char* pData, long nCount)
{
    while (nCount > 0) {
        const ssize_t n = ::write(static_cast<int>(hFile), pData, static_cast<size_t>(nCount));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        pData += n;
        nCount -= static_cast<long>(n);
    }
    return true;
}

long long RawFileSize(std::intptr_t hFile)
{
    struct stat st;
    return ::fstat(static_cast<int>(hFile), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

bool SeekRawFile(std::intptr_t hFile, long long nOffset)
{
    return ::lseek(static_cast<int>(hFile), static_cast<off_t>(nOffset), SEEK_SET) == static_cast<off_t>(nOffset);
}

bool SyncRawFile(std::intptr_t hFile)
{
    ++headless::FileSyncs();
    return ::fsync(static_cast<int>(hFile)) == 0;
}

void CloseRawFile(std::intptr_t hFile)
{
    ::close(static_cast<int>(hFile));
}

bool ReplaceByFile(const CString& strSource, const CString& strTarget)
{
    struct stat st;
    // rename would replace a read-only target without complaint, so it is refused with EACCES
    // first.
    if (::stat(strTarget.GetString(), &st) == 0 && IsReadOnly(st)) {
        errno = EACCES;
        return false;
    }
    return ::rename(strSource.GetString(), strTarget.GetString()) == 0;
}

bool RemoveFile(const CString& strPath)
{
    return ::unlink(strPath.GetString()) == 0;
}

bool PathExists(const CString& strPath)
{
    struct stat st;
    return ::stat(strPath.GetString(), &st) == 0;
}

} // namespace platform

#include "../FolderLock.h"

#include "../FolderPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// An advisory lock on a small file of the lock's name in the folder: the
// kernel drops it when the holder's process ends, however it ends.
bool CFolderLock::Lock(const CString& strFolder, const char* pszName, unsigned nTimeoutMs)
{
    Unlock();
    const CString strPath = PathInFolder(strFolder, pszName) + ".lock";
    unsigned waited = 0;
    int fd;
    // Another user's lock file may be ours to read only; a lock can be had
    // through that too.
    while ((fd = ::open(strPath.GetString(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) < 0 &&
           (fd = ::open(strPath.GetString(), O_RDONLY | O_CLOEXEC)) < 0) {
        if (waited >= nTimeoutMs)
            return false;
        ::usleep(5000);
        waited += 5;
    }
    for (;; waited += 5) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_handle = fd;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= nTimeoutMs)
            break;
        ::usleep(5000);
    }
    ::close(fd);
    return false;
}

void CFolderLock::Unlock()
{
    if (m_handle == -1)
        return;
    ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

#include "../FolderLock.h"

#include "FolderLockName.h"
#include "WideText.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The same folder may be named in several spellings (case, short names), so
// the mutex name is derived from its canonical long form.
std::wstring CanonicalFolder(const CString& strFolder)
{
    const std::wstring folder = WideText(strFolder);
    const std::wstring full =
        WideResult([&](wchar_t* p, DWORD n) { return ::GetFullPathNameW(folder.c_str(), n, p, nullptr); });
    if (full.empty())
        return folder;
    std::wstring canonical = WideResult([&](wchar_t* p, DWORD n) { return ::GetLongPathNameW(full.c_str(), p, n); });
    if (canonical.empty())
        canonical = full;
    // Upper case through the kernel's own library: the user-interface
    // library that CharUpperBuff lives in took longer to load than the
    // recorder's whole file work. The invariant locale gives every program
    // and every user the same name.
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, canonical.data(), static_cast<int>(canonical.size()),
                   &canonical[0], static_cast<int>(canonical.size()));
    while (canonical.size() > 3 && canonical.back() == L'\\')
        canonical.pop_back();
    return canonical;
}

} // namespace

CString FolderLockName(const CString& strFolder, const char* pszName)
{
    // Hashed as UTF-8, so that a folder named in ASCII keeps the name that
    // programs hashing its code-page bytes gave it. Held in a named string:
    // a loop over the text of a temporary would read freed memory, and two
    // programs could then miss each other's lock.
    const CString strCanonical = SystemText(CanonicalFolder(strFolder));
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char ch : strCanonical.Str())
        hash = (hash ^ ch) * 1099511628211ull;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%016llx", hash);
    return CString("Global\\") + pszName + suffix;
}

namespace {

// An access list that lets everyone wait on an object and release it, laid
// out as the system reads one: built in place rather than parsed from its
// text form, whose parser lives in the security library, which (with the two
// it brings along) cost every recording more time to load than a short list's
// file work.
struct EveryoneMayWaitAndRelease {
    ACL header;
    ACE_HEADER aceHeader;
    ACCESS_MASK mask;
    SID everyone;
};
static_assert(sizeof(EveryoneMayWaitAndRelease) == sizeof(ACL) + sizeof(ACE_HEADER) + sizeof(ACCESS_MASK) + sizeof(SID),
              "the access list must lie without gaps, as the system reads it");

// Every user's programs must find the same lock: it lives in the namespace
// all sessions share (a scheduled task runs in a session of its own), and
// everybody may wait on it and release it.
HANDLE OpenOrCreateMutex(const CString& strName)
{
    const std::wstring name = WideText(strName);
    EveryoneMayWaitAndRelease acl{};
    acl.header = {ACL_REVISION, 0, sizeof acl, 1, 0};
    acl.aceHeader = {ACCESS_ALLOWED_ACE_TYPE, 0, sizeof acl - sizeof acl.header};
    acl.mask = SYNCHRONIZE | MUTEX_MODIFY_STATE;
    acl.everyone = {SID_REVISION, 1, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID}};
    SECURITY_DESCRIPTOR descriptor{SECURITY_DESCRIPTOR_REVISION, 0, SE_DACL_PRESENT, nullptr, nullptr, nullptr,
                                   &acl.header};
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    HANDLE hMutex = ::CreateMutexW(&attributes, FALSE, name.c_str());
    // One made by another user's program may grant us no more than waiting
    // and releasing.
    if (!hMutex && ::GetLastError() == ERROR_ACCESS_DENIED)
        hMutex = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    return hMutex;
}

} // namespace

bool CFolderLock::Lock(const CString& strFolder, const char* pszName, unsigned nTimeoutMs)
{
    Unlock();
    const CString strName = FolderLockName(strFolder, pszName);
    const DWORD dwStart = ::GetTickCount();
    const auto msLeft = [&] {
        const DWORD dwWaited = ::GetTickCount() - dwStart;
        return dwWaited < nTimeoutMs ? nTimeoutMs - dwWaited : 0;
    };
    HANDLE hMutex;
    while (!(hMutex = OpenOrCreateMutex(strName))) {
        if (msLeft() == 0)
            return false;
        ::Sleep(10);
    }
    // An abandoned mutex means its holder died; the files are whole anyway,
    // because every write replaces a file in one step.
    const DWORD dwWait = ::WaitForSingleObject(hMutex, msLeft());
    if (dwWait != WAIT_OBJECT_0 && dwWait != WAIT_ABANDONED) {
        ::CloseHandle(hMutex);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(hMutex);
    return true;
}

void CFolderLock::Unlock()
{
    if (m_handle == -1)
        return;
    const HANDLE hMutex = reinterpret_cast<HANDLE>(m_handle);
    ::ReleaseMutex(hMutex);
    ::CloseHandle(hMutex);
    m_handle = -1;
}

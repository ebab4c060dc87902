#include "../FolderLock.h"

#include "FolderLockName.h"
#include "WideText.h"

#include <windows.h>

#include <sddl.h>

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

// Every user's programs must find the same lock: it lives in the namespace
// all sessions share (a scheduled task runs in a session of its own), and
// everybody may wait on it and release it.
HANDLE OpenOrCreateMutex(const CString& strName)
{
    const std::wstring name = WideText(strName);
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    ::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &pDescriptor,
                                                           nullptr);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, pDescriptor, FALSE};
    HANDLE hMutex = ::CreateMutexW(pDescriptor ? &attributes : nullptr, FALSE, name.c_str());
    if (pDescriptor)
        ::LocalFree(pDescriptor);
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

#pragma once

#include "ByteString.h"

#include <cstdint>

// A named lock across processes on a folder: every program that asks for the
// same name on the same folder, however it spells the folder, gets the same
// lock. The system releases it when its holder dies, so a killed program
// never blocks the others.
class CFolderLock {
public:
    CFolderLock() = default;
    ~CFolderLock() { Unlock(); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // False when the lock was not had within nTimeoutMs.
    bool Lock(const CString& strFolder, const char* pszName, unsigned nTimeoutMs);
    void Unlock();

private:
    std::intptr_t m_handle = -1;
};

#pragma once

#include "../ByteString.h"

// The name of the object of the folder's lock of that name, the same for
// every spelling of the folder and for every user and session.
CString FolderLockName(const CString& strFolder, const char* pszName);

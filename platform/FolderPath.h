#pragma once

#include "ByteString.h"

// Folder + separator + name, the only way this system builds a path.
CString PathInFolder(const CString& strFolder, const char* pszName);
// Where the folder of a path ends: the position of its last separator, or -1.
int LastSeparator(const CString& strPath);

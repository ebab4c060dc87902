/*
 * Joins a folder and a name with the platform separator, and finds a path's last separator by
 * scanning backward.
 */
#include "FolderPath.h"

#include "FileSystem.h"

int LastSeparator(const CString& strPath)
{
    for (int i = strPath.GetLength() - 1; i >= 0; --i) {
        if (strPath[i] == platform::kPathSeparator)
            return i;
    }
    return -1;
}

CString PathInFolder(const CString& strFolder, const char* pszName)
{
    return strFolder + CString(&platform::kPathSeparator, 1) + pszName;
}

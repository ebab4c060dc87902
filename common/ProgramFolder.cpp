/*
 * Cuts the given path before its last separator, or the running module's path when it has none.
 */
#include "ProgramFolder.h"

#include "platform/Process.h"

CString ProgramFolder(const CString& strOwnPath)
{
    const int sep = LastSeparator(strOwnPath);
    if (sep >= 0)
        return strOwnPath.Left(sep);
    const CString strModule = platform::ModuleFileName();
    return strModule.Left(LastSeparator(strModule));
}

/*
 * One shared folder, made on first use, and files in it written only when absent.
 */
#include "BenchFolder.h"

const TempFolder& BenchFolder()
{
    static const TempFolder folder("vando-bench");
    return folder;
}

CString BenchFile(const std::string& strName, const std::string& bytes)
{
    if (!BenchFolder().Exists(strName))
        BenchFolder().Write(strName, bytes);
    return BenchFolder().Path(strName);
}

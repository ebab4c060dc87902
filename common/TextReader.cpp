#include "TextReader.h"

#include "Globals.h"
#include "platform/StdioFile.h"

CString CTextReader::ReadAll(const CString& strPath) const
{
    CString strText;
    if (!ReadIfPresent(strPath, strText))
        strText.Empty();
    return strText;
}

bool CTextReader::ReadIfPresent(const CString& strPath, CString& strText, int nRoom) const
{
    strText.Empty();
    CStdioFile file;
    if (!file.Open(strPath, CStdioFile::kReadShared))
        return file.WasMissing();
    if (!file.Read(strText, nRoom + 1)) {
        strText.Empty();
        return false;
    }
    MakeCleanLines(strText);
    return true;
}

void CTextReader::MakeCleanLines(CString& strData) const
{
    CStdioFile::KeepLines(strData);
    // What CleanLine does to each line, on all of them at once: a line kept
    // holds no line feed of its own, and turning its backspaces into spaces
    // never makes it empty.
    strData.Replace('\b', ' ');
}

bool CTextReader::ReadFirstLine(const CString& strPath, CString& strLine) const
{
    strLine.Empty();
    CStdioFile file;
    if (!file.Open(strPath, CStdioFile::kReadShared))
        return file.WasMissing();
    while (strLine.IsEmpty() && file.ReadString(strLine))
        strLine = CleanLine(strLine);
    if (file.Failed()) {
        strLine.Empty();
        return false;
    }
    return true;
}

CString CTextReader::CleanLine(const CString& strLine) const
{
    CString strClean = strLine;
    strClean.Replace('\b', ' ');
    strClean.Remove('\n');
    return strClean;
}

bool CTextReader::CanOpen(const CString& strPath) const
{
    CStdioFile file;
    return file.Open(strPath, CStdioFile::kReadExclusive);
}

#include "TextReader.h"

#include "Globals.h"
#include "Utf8Mark.h"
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
    if (!ReadBytesIfPresent(strPath, strText, nRoom))
        return false;
    MakeCleanLines(strText);
    return true;
}

bool CTextReader::ReadListIfPresent(const CString& strPath, CString& strText) const
{
    if (!ReadBytesIfPresent(strPath, strText, 0))
        return false;
    strText.Delete(0, Utf8MarkLength(strText));
    MakeCleanLines(strText);
    return true;
}

bool CTextReader::ReadFinishedLines(const CString& strPath, CString& strLines, CString& strUnfinished) const
{
    strUnfinished.Empty();
    if (!ReadBytesIfPresent(strPath, strLines, 0))
        return false;
    strLines.Delete(0, Utf8MarkLength(strLines));
    const size_t nLastLineFeed = strLines.Str().rfind('\n');
    const int nFinished = nLastLineFeed == std::string::npos ? 0 : static_cast<int>(nLastLineFeed) + 1;
    strUnfinished = strLines.Mid(nFinished);
    strLines.ReleaseBuffer(nFinished);
    MakeCleanLines(strLines);
    return true;
}

// The file's bytes as they are, with room for nRoom more and one for the
// cleaning; the empty string for a missing file.
bool CTextReader::ReadBytesIfPresent(const CString& strPath, CString& strData, int nRoom) const
{
    strData.Empty();
    CStdioFile file;
    if (!file.Open(strPath, CStdioFile::kReadShared))
        return file.WasMissing();
    if (!file.Read(strData, nRoom + 1)) {
        strData.Empty();
        return false;
    }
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

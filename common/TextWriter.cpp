#include "TextWriter.h"

#include "Globals.h"
#include "TidyBytes.h"
#include "platform/FileSystem.h"
#include "platform/FolderPath.h"
#include "platform/Process.h"
#include "platform/StdioFile.h"

#include <cstdio>

namespace {

// The target's name with the writer's process id: a writer killed half-way
// leaves only a file of its own. Where that path would be too long for the
// system, a short name beside the target is taken instead, no longer than
// either file name of ours, so that it fits wherever the target does.
CString TemporaryPathFor(const CString& strPath)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lu.tmp", platform::CurrentProcessId());
    const CString strTemp = strPath + suffix;
    if (platform::PathFits(strTemp))
        return strTemp;
    char name[16];
    std::snprintf(name, sizeof name, "~%lx", platform::CurrentProcessId() & 0xFFFFFFFFul);
    return PathInFolder(strPath.Left(LastSeparator(strPath)), name);
}

// Writes the new content beside the file, puts it on the disk and then
// replaces the file with it in one step.
template <class WriteContent>
bool ReplaceFile(const CString& strPath, WriteContent writeContent)
{
    const CString strTemp = TemporaryPathFor(strPath);
    bool bWritten = false;
    {
        CStdioFile file;
        bWritten = file.Open(strTemp, CStdioFile::kCreateExclusive) && writeContent(file) && file.Commit();
    }
    if (bWritten && platform::ReplaceByFile(strTemp, strPath))
        return true;
    platform::RemoveFile(strTemp);
    return false;
}

} // namespace

bool CTextWriter::WriteAll(const CString& strPath, const CString& strText) const
{
    return ReplaceFile(strPath, [&](CStdioFile& file) { return file.WriteString(strText); });
}

bool CTextWriter::AppendLineInPlace(const CString& strPath, const CString& strLine) const
{
    CStdioFile file;
    bool bAtLineStart = false;
    if (!file.Open(strPath, CStdioFile::kAppend) || !file.AtLineStart(bAtLineStart))
        return false;
    const CString strText = (bAtLineStart ? CString() : g_strNewline) + strLine + g_strNewline;
    return file.WriteString(strText) && file.Commit();
}

bool CTextWriter::AppendLine(const CString& strPath, const CString& strLine) const
{
    // The file's bytes, with room for a line end and the line, each piece
    // looked at as it comes in.
    CString strData;
    bool bTidy = true;
    {
        CStdioFile file;
        const auto lookAt = [&](int nFrom, int nTo) {
            bTidy = bTidy && tidy::IsTidy(strData.GetString(), static_cast<size_t>(nFrom), static_cast<size_t>(nTo));
        };
        if (file.Open(strPath, CStdioFile::kReadShared)) {
            if (!file.Read(strData, strLine.GetLength() + 2, lookAt))
                return false;
        } else if (!file.WasMissing()) {
            return false;
        }
    }
    // A list that reading and writing would leave as it is gets the line
    // added to its bytes, without turning every line of it around twice.
    if (bTidy && strLine.Find('\n') < 0) {
        if (!strData.IsEmpty() && strData.Right(2) != "\r\n")
            strData += "\r\n";
        strData += strLine;
        return ReplaceFile(strPath, [&](CStdioFile& file) { return file.Write(strData); });
    }
    // Any other is made into the lines the reader gives, from the bytes
    // already read.
    g_reader.MakeCleanLines(strData);
    strData += strLine;
    return WriteAll(strPath, strData);
}

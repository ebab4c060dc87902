/*
 * Turns the list's lines into the Queue dialog's rows, one per line at the same index. A request
 * line is cut into its fields and argument, and any other line is kept whole as a note. Each row
 * is marked as the one being built, or as a repeat of an earlier equal line.
 */
#include "QueueRows.h"

#include "QueueEdit.h"

#include <string>
#include <unordered_map>
#include <utility>

std::vector<QueueRow> QueueRows(const std::vector<CString>& lines, const CString& strBuilding)
{
    std::vector<QueueRow> rows(lines.size());
    const int nBuilding = FindBuilding(lines, strBuilding);
    // Each text's first index and how often it has come so far.
    std::unordered_map<std::string, std::pair<int, int>> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        QueueRow& row = rows[i];
        row.bRequest = IsRequestLine(lines[i]);
        CString strLine = lines[i];
        if (!row.bRequest) {
            // A note reads best whole.
            row.fields[kSceneryName] = strLine;
        } else {
            for (int nField = 0; nField < kRequestFieldCount; ++nField)
                row.fields[nField] = CutBatchField(strLine, nField + 1);
            // The argument is everything after the first ';': "a;b;c" gives "b;c", and a line with
            // no ';' gives an empty argument.
            const int nArgument = strLine.Find(';');
            row.strArgument = nArgument < 0 ? CString() : strLine.Mid(nArgument + 1);
        }
        row.bBuilding = static_cast<int>(i) == nBuilding;
        // try_emplace stores the first index only once, so repeats point at the first equal line.
        // For A B A A, rows 2 and 3 get nRepeatOf 0 and occurrences 1 and 2.
        auto& [nFirst, nCount] = seen.try_emplace(lines[i].Str(), static_cast<int>(i), 0).first->second;
        row.nRepeatOf = nCount > 0 ? nFirst : -1;
        row.nOccurrence = nCount++;
    }
    return rows;
}

int WaitingCount(const std::vector<QueueRow>& rows)
{
    int nWaiting = 0;
    for (const QueueRow& row : rows)
        nWaiting += row.bRequest && !row.bBuilding;
    return nWaiting;
}

/*
 * Turns a request between its settings-text form and its batch-line form: composing reads each
 * key's value in field order, storing cuts the fields off the line's front in the same order and
 * writes each under its key.
 */
#include "BatchLine.h"

#include "Globals.h"
#include "RequestKeys.h"

#include <iterator>

const char* const g_aszRequestKeys[] = {VANDO_REQUEST_KEYS};
static_assert(std::size(g_aszRequestKeys) == kRequestFieldCount, "one key for each request field");

CString ComposeBatchLine(const CString& strSettings, const CString& strArgument)
{
    CString strLine;
    for (const char* pszKey : g_aszRequestKeys) {
        strLine += g_keyText.GetValue(strSettings, pszKey);
        strLine += ';';
    }
    // A line break would turn the rest of the argument into a request of its
    // own, one nobody asked for.
    CString strOneLine = strArgument;
    // CR LF first, so each Windows line break becomes one space, not two.
    strOneLine.Replace("\r\n", " ");
    strOneLine.Replace('\n', ' ');
    return strLine + strOneLine;
}

RequestFields StoreBatchLine(CString& strLine, CString& strSettings)
{
    RequestFields fields;
    for (int nField = 0; nField < kRequestFieldCount; ++nField) {
        // Cut in order: each cut leaves the next field at the line's front.
        fields[nField] = CutBatchField(strLine, nField + 1);
        strSettings = g_keyText.SetValue(strSettings, g_aszRequestKeys[nField], fields[nField]);
    }
    return fields;
}

bool IsRequestLine(const CString& strLine)
{
    int nSeparators = 0;
    // Counting stops at five, so an argument with its own ";" still passes.
    for (int p = strLine.Find(';'); p >= 0 && nSeparators < kRequestFieldCount - 1; p = strLine.Find(';', p + 1))
        ++nSeparators;
    return nSeparators == kRequestFieldCount - 1;
}

CString CutBatchField(CString& strLine, int nField)
{
    const int p = strLine.Find(';');
    if (nField == kRequestFieldCount)
        return p < 0 ? strLine : strLine.Left(p);
    const CString strField = strLine.Left(p);
    if (p >= 0)
        strLine = strLine.Mid(p + 1);
    return strField;
}

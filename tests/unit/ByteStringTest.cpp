/*
 * Checks how the byte-string class cuts, searches, replaces and deletes at the edges of its
 * ranges, with one parameterized test over named cases. Each CutCase holds a function that builds
 * a CString and the text it must equal. Deleted, Replaced and FindAsText wrap the members that
 * change a copy in place or return an index, so every case ends as text that can be compared.
 */
#include "NamedCase.h"
#include "platform/ByteString.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct CutCase : NamedCase {
    std::function<CString()> cut;
    CString expected;
};

// Holds "abc" twice, so searching for "bc" from 0 and from 2 finds different places, 1 and 4.
const CString kText = "abcabc";

class ByteStringCut : public testing::TestWithParam<CutCase> {};

TEST_P(ByteStringCut, GivesExpectedText)
{
    EXPECT_EQ(GetParam().cut().Str(), GetParam().expected.Str());
}

// The text is taken by value, so the member call changes a copy and kText stays the same for every
// other case.
CString Deleted(CString text, int nIndex, int nCount)
{
    text.Delete(nIndex, nCount);
    return text;
}

CString Replaced(CString text, const CString& strOld, const CString& strNew)
{
    text.Replace(strOld, strNew);
    return text;
}

CString FindAsText(const CString& text, const CString& sub, int start)
{
    // Turns the index into text, so "not found" compares as "-1".
    return CString(std::to_string(text.Find(sub, start)));
}

// Starts and counts are clipped into the text rather than failing: Mid(-2, 2) reads from 0 and
// gives "ab", Mid(4, 10) stops at the end and gives "bc", and Delete(4, 9) keeps "abca". Replace
// scans left to right without overlap, so "aaa" with "aa" → "b" gives "ba". An empty old text
// replaces nothing, and the length counts NUL bytes.
INSTANTIATE_TEST_SUITE_P(Rules, ByteStringCut, testing::Values(
    CutCase{"FindFirst", [] { return FindAsText(kText, "bc", 0); }, "1"},
    CutCase{"FindFromStart", [] { return FindAsText(kText, "bc", 2); }, "4"},
    CutCase{"FindNone", [] { return FindAsText(kText, "x", 0); }, "-1"},
    CutCase{"FindAtLength", [] { return FindAsText(kText, "", 6); }, "6"},
    CutCase{"FindBeyondLength", [] { return FindAsText(kText, "", 7); }, "-1"},
    CutCase{"FindNegativeStart", [] { return FindAsText(kText, "a", -3); }, "0"},
    CutCase{"LeftZero", [] { return kText.Left(0); }, ""},
    CutCase{"LeftNegative", [] { return kText.Left(-1); }, ""},
    CutCase{"LeftSome", [] { return kText.Left(2); }, "ab"},
    CutCase{"LeftAll", [] { return kText.Left(6); }, "abcabc"},
    CutCase{"LeftMore", [] { return kText.Left(99); }, "abcabc"},
    CutCase{"RightNegative", [] { return kText.Right(-2); }, ""},
    CutCase{"RightSome", [] { return kText.Right(2); }, "bc"},
    CutCase{"RightMore", [] { return kText.Right(7); }, "abcabc"},
    CutCase{"MidNegativeFirst", [] { return kText.Mid(-2, 2); }, "ab"},
    CutCase{"MidNegativeCount", [] { return kText.Mid(1, -1); }, ""},
    CutCase{"MidStopsAtEnd", [] { return kText.Mid(4, 10); }, "bc"},
    CutCase{"MidAtEnd", [] { return kText.Mid(6, 1); }, ""},
    CutCase{"MidBeyondEnd", [] { return kText.Mid(9, 1); }, ""},
    CutCase{"MidRest", [] { return kText.Mid(2); }, "cabc"},
    CutCase{"ReplaceEvery", [] { return Replaced(kText, "b", "XY"); }, "aXYcaXYc"},
    CutCase{"ReplaceNoOverlap", [] { return Replaced("aaaa", "aa", "b"); }, "bb"},
    CutCase{"ReplaceLeftToRight", [] { return Replaced("aaa", "aa", "b"); }, "ba"},
    CutCase{"ReplaceEmptyOldNoOp", [] { return Replaced(kText, "", "x"); }, "abcabc"},
    CutCase{"DeleteMiddle", [] { return Deleted(kText, 1, 2); }, "aabc"},
    CutCase{"DeleteClippedAtEnd", [] { return Deleted(kText, 4, 9); }, "abca"},
    CutCase{"DeleteNegativeIndexAndCount", [] { return Deleted(kText, -1, -2); }, "abcabc"},
    CutCase{"DeleteBeyondEnd", [] { return Deleted(kText, 9, 1); }, "abcabc"},
    CutCase{"ReplaceByLonger", [] { return Replaced("a=1\na=10\n", "a=1", "a=5"); }, "a=5\na=50\n"},
    CutCase{"NulBytesCount", [] { return CString(std::to_string(CString(std::string("a\0b", 3)).GetLength())); }, "3"}
), CaseName());

} // namespace

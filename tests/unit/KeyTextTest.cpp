/*
 * Pins how g_keyText reads and changes key=value text, and which texts IsEditableKeyText accepts.
 * GetValue gives the value on the first line that starts with the key, and an empty string when
 * there is none. SetValue returns a new text with every line of the key changed, and leaves the
 * text it was given as it was. Each case names its rule, so a failure reports which one broke.
 */
#include "NamedCase.h"
#include "common/Globals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::string;

struct GetCase : NamedCase {
    string text;
    string key;
    string value;
};

class GetValue : public testing::TestWithParam<GetCase> {};

TEST_P(GetValue, FindsTheValueOnTheKeysLine)
{
    // Str() turns the result into a std::string, so gtest can compare it with the case's expected
    // value and print it.
    EXPECT_EQ(g_keyText.GetValue(CString(GetParam().text), CString(GetParam().key)).Str(), GetParam().value);
}

// The key, '=' included, matches only at a line's start after spaces or tabs, never inside a
// longer key or a value. The value is the rest of the line, kept as it is. The three-byte mark is
// skipped only before the text's first line.
INSTANTIATE_TEST_SUITE_P(Texts, GetValue, testing::Values(
    GetCase{"Plain", "a=1\nzoom_level=17\n", "zoom_level=", "17"},
    GetCase{"NeverInsideALongerKey", "xzoom_level=3\nzoom_level=5\n", "zoom_level=", "5"},
    GetCase{"OnlyALongerKey", "xzoom_level=3\n", "zoom_level=", ""},
    GetCase{"NotInsideAValue", "note=zoom_level=9\n", "zoom_level=", ""},
    GetCase{"MissingKeyGivesEmpty", "a=1\nb=2\n", "zoom_level=", ""},
    GetCase{"EmptyText", "", "zoom_level=", ""},
    GetCase{"FirstLineWins", "k=1\nk=2\n", "k=", "1"},
    GetCase{"AfterSpacesAndTabs", " \tk=1\n", "k=", "1"},
    GetCase{"ValueKeepsItsSpacesAndSemicolons", "k= a;b \n", "k=", " a;b "},
    GetCase{"LastLineWithoutLineFeed", "a=1\nk=2", "k=", "2"},
    GetCase{"CaseSensitive", "K=1\n", "k=", ""},
    GetCase{"FirstKeyAfterAUtf8Mark", "\xEF\xBB\xBFk=1\n", "k=", "1"},
    GetCase{"Utf8MarkOnlyAtTheStart", "a=1\n\xEF\xBB\xBFk=1\n", "k=", ""}
), CaseName());

struct SetCase : NamedCase {
    string text;
    string key;
    string value;
    string result;
};

class SetValue : public testing::TestWithParam<SetCase> {};

TEST_P(SetValue, ChangesEveryLineOfTheKeyAndNoOther)
{
    const CString text(GetParam().text);
    EXPECT_EQ(g_keyText.SetValue(text, CString(GetParam().key), CString(GetParam().value)).Str(), GetParam().result);
    // The text is const and compared after the call, so the test fails if SetValue changes its
    // argument instead of returning a new text.
    EXPECT_EQ(text.Str(), GetParam().text);
}

// A missing key is appended on its own line, with a line feed added first after an unfinished last
// line, but only when the value is not empty. Indents, the leading mark and other lines' bytes,
// such as "\r\n", stay as they were.
INSTANTIATE_TEST_SUITE_P(Texts, SetValue, testing::Values(
    SetCase{"Plain", "zoom_level=12\nplane_lat=1\n", "zoom_level=", "15", "zoom_level=15\nplane_lat=1\n"},
    SetCase{"EveryLineOfTheKey", "plane_lat=1\nplane_lat=10\n", "plane_lat=", "5", "plane_lat=5\nplane_lat=5\n"},
    SetCase{"LongerKeyUntouched", "plane_lat_x=1\nplane_lat=1\n", "plane_lat=", "5", "plane_lat_x=1\nplane_lat=5\n"},
    SetCase{"KeyInsideOtherKeyUntouched", "xzoom_level=3\nzoom_level=5\n", "zoom_level=", "7", "xzoom_level=3\nzoom_level=7\n"},
    SetCase{"IndentKept", "  k=1\n", "k=", "2", "  k=2\n"},
    SetCase{"MissingKeyAppended", "a=1\n", "zoom_level=", "17", "a=1\nzoom_level=17\n"},
    SetCase{"MissingKeyOnEmptyText", "", "k=", "v", "k=v\n"},
    SetCase{"MissingKeyAfterLastLineWithoutLineFeed", "a=1", "k=", "v", "a=1\nk=v\n"},
    SetCase{"MissingKeyEmptyValueUnchanged", "a=1\n", "k=", "", "a=1\n"},
    SetCase{"EmptyValueClearsExisting", "k=1\n", "k=", "", "k=\n"},
    SetCase{"LastLineWithoutLineFeed", "a=1\nk=2", "k=", "3", "a=1\nk=3"},
    SetCase{"FirstKeyAfterAUtf8MarkWhichStays", "\xEF\xBB\xBFk=1\nb=2\n", "k=", "5", "\xEF\xBB\xBFk=5\nb=2\n"},
    SetCase{"OtherLinesKeepTheirBytes", "k=1\n[x]\r\n\tb=2\n", "k=", "0", "k=0\n[x]\r\n\tb=2\n"}
), CaseName());

// Each pair is a text and whether it counts as editable. One NUL inside a value still counts, and
// the byte patterns marked false do not.
TEST(EditableKeyText, IsTextOfSingleBytes)
{
    const std::vector<std::pair<string, bool>> texts = {
        {"", true},
        {"k", true},
        {"k=1\n", true},
        {"\xEF\xBB\xBFk=1\n", true},
        {"a=x" + string(1, '\0') + "y\n", true},
        {string("\xFF\xFEk\0=\0", 6), false},
        {string("\xFE\xFF\0k\0=", 6), false},
        {string("k\0=\0", 4), false},
        {string("\0k\0=", 4), false},
    };
    for (const auto& [text, bEditable] : texts)
        EXPECT_EQ(IsEditableKeyText(CString(text)), bEditable) << testing::PrintToString(text);
}

} // namespace

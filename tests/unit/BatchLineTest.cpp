/*
 * Checks both halves of a batch line: ComposeBatchLine builds six semicolon-ended values from
 * settings text and appends the argument, and CutBatchField takes the values back off the front
 * one at a time. The round trip ties the two together.
 */
#include "NamedCase.h"
#include "common/BatchLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::string;

// All six keys, each with its own value, so a field that lands in the wrong place shows.
const string kSettings =
    "scenery_name=N\nzoom_level=17\nplane_long=8.5\nplane_lat=50.1\n"
    "hi_res_textures_threshold_radius_m=3000\nlow_res_textures_threshold_radius_m=9000\n";

struct ComposeCase : NamedCase {
    string settings;
    string argument;
    string line;
};

class Compose : public testing::TestWithParam<ComposeCase> {};

TEST_P(Compose, GivesSixValuesEachFollowedBySemicolonThenTheArgument)
{
    EXPECT_EQ(ComposeBatchLine(CString(GetParam().settings), CString(GetParam().argument)).Str(), GetParam().line);
}

// Missing keys leave empty fields, but all six semicolons stay, as ";;;;;;-cj" shows. In the
// argument a line feed or a CR LF pair becomes one space, which keeps a forged second request on
// the same line. A lone CR stays.
INSTANTIATE_TEST_SUITE_P(Lines, Compose, testing::Values(
    ComposeCase{"WithArgument", kSettings, "-ft", "N;17;8.5;50.1;3000;9000;-ft"},
    ComposeCase{"WithoutArgument", kSettings, "", "N;17;8.5;50.1;3000;9000;"},
    ComposeCase{"NoSettings", "", "-cj", ";;;;;;-cj"},
    ComposeCase{"KeysInAnyOrder", "plane_lat=4\nscenery_name=A\n", "", "A;;;4;;;"},
    ComposeCase{"SemicolonInAValueIsKept", "scenery_name=a;b\n", "", "a;b;;;;;;"},
    ComposeCase{"LineBreaksInTheArgumentBecomeSpaces", kSettings, "-ft\nEVIL;1;2;3;4;5;-x\r\n-y",
                "N;17;8.5;50.1;3000;9000;-ft EVIL;1;2;3;4;5;-x -y"},
    ComposeCase{"LoneCarriageReturnInTheArgumentStays", kSettings, "-ft\r", "N;17;8.5;50.1;3000;9000;-ft\r"}
), CaseName());

struct SplitCase : NamedCase {
    string line;
    std::vector<string> fields;
};

class TakeApart : public testing::TestWithParam<SplitCase> {};

TEST_P(TakeApart, CutsSixFieldsFromTheFront)
{
    CString line(GetParam().line);
    std::vector<string> fields;
    // Each call shortens line, so the fields come off in order, first to last.
    for (int nField = 1; nField <= kRequestFieldCount; ++nField)
        fields.push_back(CutBatchField(line, nField).Str());
    EXPECT_EQ(fields, GetParam().fields);
}

// The sixth field runs to the next semicolon or, with none left, takes the whole rest. An earlier
// field that finds no semicolon is empty, so "a;b;c;d" gives a, b, c, two empties, then d.
INSTANTIATE_TEST_SUITE_P(Lines, TakeApart, testing::Values(
    SplitCase{"Full", "N;17;8.5;50.1;3000;9000;-ft", {"N", "17", "8.5", "50.1", "3000", "9000"}},
    SplitCase{"FourFields", "a;b;c;d", {"a", "b", "c", "", "", "d"}},
    SplitCase{"NoSemicolon", "abc", {"", "", "", "", "", "abc"}},
    SplitCase{"SixFieldsNoFinalSemicolon", "N;17;8.5;50.1;3000;9000", {"N", "17", "8.5", "50.1", "3000", "9000"}},
    SplitCase{"EmptyValues", ";;;;;;-fd", {"", "", "", "", "", ""}}
), CaseName());

TEST(BatchLineRoundTrip, ComposedLineTakesApartIntoTheSameValues)
{
    CString line = ComposeBatchLine(CString(kSettings), "-ft");
    const std::vector<string> expected{"N", "17", "8.5", "50.1", "3000", "9000"};
    for (int nField = 1; nField <= kRequestFieldCount; ++nField)
        EXPECT_EQ(CutBatchField(line, nField).Str(), expected[nField - 1]);
}

} // namespace

/*
 * Checks ListAfterRun, which gives back the batch list without the request just run. Only the
 * first line equal to the request as a whole is taken off, wherever it stands. A list that no
 * longer holds the request comes back unchanged, and a last line without a line end gets one.
 */
#include "NamedCase.h"
#include "runner/BatchList.h"

#include <gtest/gtest.h>

namespace {

struct AfterRunCase : NamedCase {
    const char* list;
    const char* request;
    const char* result;
};

class ListAfterRun : public testing::TestWithParam<AfterRunCase> {};

TEST_P(ListAfterRun, TakesOffTheRequestThatWasRun)
{
    EXPECT_EQ(::ListAfterRun(GetParam().list, GetParam().request).Str(), GetParam().result);
}

// A rest shorter than six characters, its line feed counted, is emptied: "abcd" with its line feed
// is five and goes, "abcde" with its line feed is six and stays. A short line followed by more
// lines is kept.
INSTANTIATE_TEST_SUITE_P(Lists, ListAfterRun, testing::Values(
    AfterRunCase{"OnlyRequest", "A;1;2;3;4;5;-ft\n", "A;1;2;3;4;5;-ft", ""},
    AfterRunCase{"FirstOfTwo", "A;1;2;3;4;5;\nB;1;2;3;4;5;\n", "A;1;2;3;4;5;", "B;1;2;3;4;5;\n"},
    AfterRunCase{"FirstEqualLineOnly", "A;1;2;3;4;5;\nB;1;2;3;4;5;\nA;1;2;3;4;5;\n", "A;1;2;3;4;5;",
                 "B;1;2;3;4;5;\nA;1;2;3;4;5;\n"},
    AfterRunCase{"NoLongerFirst", "B;1;2;3;4;5;\nA;1;2;3;4;5;\n", "A;1;2;3;4;5;", "B;1;2;3;4;5;\n"},
    AfterRunCase{"WholeLinesOnly", "A;1;2;3;4;5;-ft\nA;1;2;3;4;5;\n", "A;1;2;3;4;5;", "A;1;2;3;4;5;-ft\n"},
    AfterRunCase{"GoneMeanwhile", "B;1;2;3;4;5;\n", "A;1;2;3;4;5;", "B;1;2;3;4;5;\n"},
    AfterRunCase{"LastLineWithoutLineEnd", "B;1;2;3;4;5;\nA;1;2;3;4;5;", "A;1;2;3;4;5;", "B;1;2;3;4;5;\n"},
    AfterRunCase{"EmptyList", "", "A;1;2;3;4;5;", ""},
    AfterRunCase{"ShortRestDropped", "A;1;2;3;4;5;\nxy\n", "A;1;2;3;4;5;", ""},
    AfterRunCase{"FiveCharactersDropped", "A;1;2;3;4;5;\nabcd\n", "A;1;2;3;4;5;", ""},
    AfterRunCase{"SixCharactersKept", "A;1;2;3;4;5;\nabcde\n", "A;1;2;3;4;5;", "abcde\n"},
    AfterRunCase{"ShortLineKeptBesideARecordedRequest", "A;1;2;3;4;5;\nxy\nB;1;2;3;4;5;\n", "A;1;2;3;4;5;",
                 "xy\nB;1;2;3;4;5;\n"}
), CaseName());

} // namespace

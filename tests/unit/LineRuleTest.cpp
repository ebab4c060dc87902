// Every fast path of the rule that cleans a file's lines gives what the rule,
// stated plainly, gives: the reader in memory and from a file, and each form
// of the writer's check for a list it can add to as it stands.
#include "LineRule.h"
#include "TempFolder.h"
#include "common/Globals.h"
#include "common/TidyBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using std::string;

// Bytes where the fast paths could go astray, then many made of the bytes
// the rule looks at, long enough for the sixteen-byte blocks.
std::vector<string> Samples()
{
    std::vector<string> samples = {
        "", "\n", "\r", "\b", "\r\n", "\n\r\n", "\r\n\r\n", "a", "a\r", "a\n", "a\r\n", "a\r\r\n",
        "a\n\r\nb", "a\r\n\r\nb", "\r\r\n", "x\r\n\r", string("a\0\r\n\0", 6), "\x1a\r\n\b",
    };
    std::mt19937 random(17);
    const string alphabet("a\r\n\b\0", 5);
    for (int i = 0; i < 400; ++i) {
        string bytes(random() % 70, 'a');
        for (char& ch : bytes)
            ch = alphabet[random() % alphabet.size()];
        samples.push_back(bytes);
    }
    return samples;
}

TEST(LineRule, CleaningBytesInMemoryFollowsIt)
{
    for (const string& bytes : Samples()) {
        CString strText(bytes);
        g_reader.MakeCleanLines(strText);
        EXPECT_EQ(strText.Str(), CleanLinesByRule(bytes)) << testing::PrintToString(bytes);
    }
}

// A file is read through a read-ahead of a few kilobytes: a long
// line before the bytes puts them across its seam.
TEST(LineRule, ReadingAFileFollowsIt)
{
    TempFolder folder;
    for (const size_t nLead : {size_t{0}, size_t{4095}, size_t{4094}}) {
        for (const string& sample : Samples()) {
            const string bytes = string(nLead, 'p') + sample;
            folder.Write("f.txt", bytes);
            EXPECT_EQ(g_reader.ReadAll(folder.Path("f.txt")).Str(), CleanLinesByRule(bytes))
                << testing::PrintToString(sample) << " after " << nLead;
        }
    }
}

struct TidyForm {
    const char* name;
    std::function<bool(const char*, size_t, size_t)> isTidy;
};

// Judged whole and in two pieces cut anywhere, as a file read in pieces is.
TEST(LineRule, EveryFormOfTheTidyCheckFollowsIt)
{
    const std::vector<TidyForm> forms = {
        {"by lines", tidy::IsTidyByLines},
#if defined(__SSE2__)
        {"by sixteen", tidy::IsTidyBySixteen},
#endif
    };
    for (const TidyForm& form : forms) {
        for (const string& bytes : Samples()) {
            const bool bTidy = IsTidyByRule(bytes);
            for (size_t nCut = 0; nCut <= bytes.size(); ++nCut) {
                EXPECT_EQ(form.isTidy(bytes.data(), 0, nCut) && form.isTidy(bytes.data(), nCut, bytes.size()), bTidy)
                    << form.name << ", " << testing::PrintToString(bytes) << " cut at " << nCut;
            }
        }
    }
}

} // namespace

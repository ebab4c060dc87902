// Where a batch stands: each run's time, the time left and the taskbar's
// progress, on a clock the test moves on while the tool "runs".
#include "RunnerFixture.h"
#include "platform/headless/Headless.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using std::string;

// The clock these tests move counts milliseconds, so kMinute is 60000 and 61 * kMinute + 40 *
// kSecond is 3700000, which the first test expects to see as "1:01:40".
constexpr std::uint64_t kSecond = 1000;
constexpr std::uint64_t kMinute = 60 * kSecond;

// Index into each row of ListRows(): in the rows checked below, the sixth cell holds the run's
// time, e.g. "0:02" in {"0", "2", "3", "1", "0", "0:02"}.
constexpr int kTimeColumn = 5;

using Shown = std::tuple<TaskbarProgress, int, int>;

// Gives each run of the tool a set duration and exit status through the duringRun hook, and
// records the time-left text as each run saw it.
class RunnerTimes : public Runner {
protected:
    // Each run lasts the next of these and returns the next status.
    void RunsTake(std::vector<std::uint64_t> durations, std::vector<int> statuses = {})
    {
        durationsMs = std::move(durations);
        statusesOfRuns = std::move(statuses);
        // The hook runs once for each run, after seen has gained that run's entry, so seen.size()
        // - 1 is the run's index from 0.
        duringRun = [this] {
            const size_t nRun = seen.size() - 1;
            // Read before the clock moves, so the entry shows what the dialog said while this run
            // was going on.
            timeLeftDuringRun.push_back(Text(IDC_TIME_LEFT));
            // at() throws when there are more runs than durations, so a test that gives too few
            // fails instead of reading past the end.
            headless::AdvanceClock(durationsMs.at(nRun));
            // Runs past the end of statusesOfRuns exit with 0, so the default empty list makes
            // every run succeed.
            exitStatus = nRun < statusesOfRuns.size() ? statusesOfRuns[nRun] : 0;
        };
    }
    std::vector<Shown> TaskbarShown() const
    {
        std::vector<Shown> shown;
        // Every taskbar state the dialog set, in order, so a test checks the whole history and not
        // only the last state.
        for (const auto& progress : headless::TaskbarProgressShown(dlg))
            shown.emplace_back(progress.progress, progress.nDone, progress.nTotal);
        return shown;
    }
    std::vector<string> Times() const
    {
        std::vector<string> times;
        for (const auto& row : ListRows())
            times.push_back(row.at(kTimeColumn));
        return times;
    }

    std::vector<std::uint64_t> durationsMs;
    std::vector<int> statusesOfRuns;
    // One entry per run, appended by the hook in RunsTake.
    std::vector<string> timeLeftDuringRun;
};

// 2700 ms shows as "0:02", so part seconds are dropped; 75 s shows as "1:15"; past an hour the
// hours come first, as in "1:01:40".
TEST_F(RunnerTimes, EachRowShowsItsRunsTimeOnceTheRunHasEnded)
{
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;\r\nB;1;2;3;4;5;\r\nC;1;2;3;4;5;\r\n");
    RunsTake({2 * kSecond + 700, 75 * kSecond, 61 * kMinute + 40 * kSecond});
    StartBatch(dlg, "-ft");
    for (int i = 0; i < 3; ++i)
        Tick();

    EXPECT_EQ(Times(), (std::vector<string>{"0:02", "1:15", "1:01:40"}));
    ASSERT_EQ(seen.size(), 3u);
    // seen[1] is the list as the second run started: the first row has ended with its time, while
    // the running row still has empty cells.
    EXPECT_EQ(seen[1].rows, (Rows{{"0", "2", "3", "1", "0", "0:02"}, {"1", "2", "3", "1", "", ""}}))
        << "the running row has no time yet";
}

// Time left is the mean of this batch's ended runs times the requests not yet ended, counting the
// running one: during run 2 it is 1 min × 3 = 3, during run 3 it is (1 + 3) / 2 × 2 = 4, and
// during run 4 it is 2 × 1 = 2.
TEST_F(RunnerTimes, TimeLeftIsTheMeanOfThisBatchsRunsForEachRequestWaiting)
{
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;\r\nB;1;2;3;4;5;\r\nC;1;2;3;4;5;\r\nD;1;2;3;4;5;\r\n");
    RunsTake({1 * kMinute, 3 * kMinute, 2 * kMinute, 1 * kMinute, 10 * kMinute, 10 * kMinute});
    StartBatch(dlg, "-ft");
    std::vector<string> timeLeftAfterRun;
    for (int i = 0; i < 4; ++i) {
        Tick();
        timeLeftAfterRun.push_back(Text(IDC_TIME_LEFT));
        // A click while the batch runs starts no new batch and keeps its runs.
        headless::Click(dlg, IDC_RUN_BATCH);
    }
    EXPECT_EQ(timeLeftDuringRun, (std::vector<string>{"", "about 3 min left", "about 4 min left", "about 2 min left"}))
        << "nothing before the first run has ended";
    EXPECT_EQ(timeLeftAfterRun.back(), "") << "nothing waits";
    // This extra Tick ends the batch: the running flag drops and the taskbar progress goes back to
    // none with 0 of 0.
    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(Text(IDC_TIME_LEFT), "");
    EXPECT_EQ(TaskbarShown(), (std::vector<Shown>{{TaskbarProgress::normal, 1, 4},
                                                  {TaskbarProgress::normal, 2, 4},
                                                  {TaskbarProgress::normal, 3, 4},
                                                  {TaskbarProgress::normal, 4, 4},
                                                  {TaskbarProgress::none, 0, 0}}));

    // The next batch counts its own runs only.
    folder.Write("vandobatch.txt", "E;1;2;3;4;5;\r\nF;1;2;3;4;5;\r\n");
    // Runs 5 and 6 take the last two durations, 10 min each; after the first, 10 min × 1 left is
    // shown, not a mean that includes the first batch's runs.
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(Text(IDC_TIME_LEFT), "about 10 min left");
    EXPECT_EQ(TaskbarShown().back(), (Shown{TaskbarProgress::normal, 1, 2}));
}

// The second run exits with 3; the taskbar shows error from 2 of 3 onward and stays in error for 3
// of 3, although the third run exits with 0.
TEST_F(RunnerTimes, TaskbarTurnsToErrorFromTheFirstFailedRun)
{
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;\r\nB;1;2;3;4;5;\r\nC;1;2;3;4;5;\r\n");
    RunsTake({kSecond, kSecond, kSecond}, {0, 3, 0});
    StartBatch(dlg, "-ft");
    for (int i = 0; i < 4; ++i)
        Tick();

    EXPECT_EQ(TaskbarShown(), (std::vector<Shown>{{TaskbarProgress::normal, 1, 3},
                                                  {TaskbarProgress::error, 2, 3},
                                                  {TaskbarProgress::error, 3, 3},
                                                  {TaskbarProgress::none, 0, 0}}));
}

// Whether the runner's window is the one in front when the batch ends.
class RunnerBatchEnd : public RunnerTimes, public testing::WithParamInterface<bool> {};

// The parameter is whether the window is in front: true expects no flash at the end and false
// expects exactly one; the third Tick is the one that ends the batch.
TEST_P(RunnerBatchEnd, FlashesTheButtonOnlyBehindOtherWindows)
{
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;\r\nB;1;2;3;4;5;\r\n");
    RunsTake({kSecond, kSecond});
    StartBatch(dlg, "-ft");
    headless::SetInFront(dlg, GetParam());
    Tick();
    Tick();
    EXPECT_EQ(headless::TaskbarFlashes(dlg), 0) << "not while the batch runs";
    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::TaskbarFlashes(dlg), GetParam() ? 0 : 1);
}

// Names the two instances InFront and Behind from the bool parameter.
INSTANTIATE_TEST_SUITE_P(Window, RunnerBatchEnd, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "InFront" : "Behind"; });

// A batch that stops ends as one that is done: no time left, no progress.
TEST_F(RunnerTimes, StoppedBatchClearsTimeLeftAndProgress)
{
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;\r\nB;1;2;3;4;5;\r\nC;1;2;3;4;5;\r\n");
    RunsTake({kMinute, kMinute});
    StartBatch(dlg, "-ft");
    Tick();
    ASSERT_EQ(Text(IDC_TIME_LEFT), "about 2 min left");

    // With the tool's file gone, the next Tick cannot start the second run: one message is shown,
    // the batch stops, and that row gets no time.
    folder.Remove("vando_original.exe");
    Tick();
    EXPECT_EQ(MessageTexts().size(), 1u);
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(Times(), (std::vector<string>{"1:00", ""})) << "a tool not started has no time";
    EXPECT_EQ(Text(IDC_TIME_LEFT), "");
    EXPECT_EQ(TaskbarShown().back(), (Shown{TaskbarProgress::none, 0, 0}));

    folder.Write("vando_original.exe", "the tool");
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    // The new batch counts its own ended run only: 1 min × 1 request left.
    ASSERT_EQ(Text(IDC_TIME_LEFT), "about 1 min left");
    headless::Click(dlg, IDC_REMOVE_TOOL);
    EXPECT_EQ(Text(IDC_TIME_LEFT), "") << "Remove Tool stops the batch";
    EXPECT_EQ(TaskbarShown().back(), (Shown{TaskbarProgress::none, 0, 0}));
}

} // namespace

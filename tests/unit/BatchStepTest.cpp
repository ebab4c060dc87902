// The batch step: one request of the list, from the list to the tool and back.
#include "NamedCase.h"
#include "RunnerFixture.h"
#include "common/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/WinApp.h"
#include "recorder/Recorder.h"
#include "runner/BatchStep.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace {

using std::string;

// The step as a unit: what it does to the folder and what it tells.

// Something done to the tool's folder: before the step, or while the tool
// runs (with a lock that stands for another program's).
struct Spoil : NamedCase {
    // Runs on the folder after the files are written and before the step starts. The lock is the
    // test's own object, so a lock taken here is held until the test body ends.
    std::function<void(const TempFolder&, CFolderLock&)> before;
    // Runs inside the tool start, after the clock has moved on and before the status is set, as if
    // another program acted while the tool ran.
    std::function<void(const TempFolder&, CFolderLock&)> duringRun;
};

// Leaves the folder as the test set it up.
const auto kNothing = [](const TempFolder&, CFolderLock&) {};
// Takes the list's lock with no wait, so the step finds it held. ASSERT_TRUE ends the case if the
// lock cannot be got.
const auto kLockList = [](const TempFolder& folder, CFolderLock& lock) {
    ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, 0));
};
// Run while the tool runs: the list as the step found it, locked or
// unwritable from then on.
const auto kLockListAfterTheRun = [](const TempFolder& folder, CFolderLock& lock) {
    ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, 0));
    // Writes both requests back with CR LF ends. The expected list afterwards is exactly this
    // text, which shows the step did not touch it.
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n");
};
// Writes are blocked first and the two requests are written after, so the list holds both requests
// while its writes stay blocked.
const auto kBlockListWrites = [](const TempFolder& folder, CFolderLock&) {
    folder.BlockWrites("vandobatch.txt");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n");
};
// Makes a Spoil action for the named file. The name pointer is captured, so it must outlive the
// action, as the string literals passed here do.
const auto kUnreadable = [](const char* pszName) {
    return [pszName](const TempFolder& folder, CFolderLock&) { folder.MakeUnreadable(pszName); };
};
const auto kBlockWrites = [](const char* pszName) {
    return [pszName](const TempFolder& folder, CFolderLock&) { folder.BlockWrites(pszName); };
};

// A text as a message box shows it: one line feed per line end.
string Shown(string text)
{
    // Erases only the CR of each CR LF pair, so "a\r\nb" becomes "a\nb". A lone CR or LF stays.
    for (size_t pos; (pos = text.find("\r\n")) != string::npos;)
        text.erase(pos, 1);
    return text;
}

// A row is named after what is done to the folder.
struct StepCase : Spoil {
    // Written as vandobatch.txt only when it is not empty, so an empty value means no list file at
    // all.
    string list;
    // What the tool does: whether it starts, and its status.
    bool bStarts;
    // The status the tool start reports. A nonzero status such as -3 sends the request to the
    // failed record.
    int nStatus;

    // The expected outcome and what the caller is to do next.
    StepOutcome outcome;
    AfterStep after;
    // Whether the step got the first request. When it did, its fields must be A, 1, 2, 3, 4, 5.
    bool bHasRow;
    // The expected result text: the status in decimal, "not started", or empty when the tool was
    // never reached.
    string result;
    // Requests still waiting after the step. This is -1 where the list could not be looked at, 1
    // once A was taken off, and 2 where A stays first.
    int nWaiting;
    // "<dir>" stands for the tool's folder.
    std::vector<string> messages;
    // The expected number of calls to the tool start, counted whether or not it reports a start.
    int nStarts;
    // The list afterwards; none where it was left unreadable.
    std::optional<string> listAfter;
    // The expected vando.ini and failed-record contents, each compared only while that file is
    // readable.
    string iniAfter;
    string failedAfter;
};

// Each case starts from a reset headless layer and from an empty g_strLine and an all-zero
// g_szResult. A result checked later can therefore only come from this step, and the reset is
// repeated on tear-down.
class Step : public testing::TestWithParam<StepCase> {
protected:
    void SetUp() override
    {
        headless::Reset();
        g_strLine.Empty();
        std::fill(std::begin(g_szResult), std::end(g_szResult), '\0');
    }
    void TearDown() override { headless::Reset(); }

    // Replaces every "<dir>" in an expected message with the temporary folder's path, which is
    // only known at run time.
    string InFolder(string text) const
    {
        const string marker = "<dir>";
        for (size_t pos; (pos = text.find(marker)) != string::npos;)
            text.replace(pos, marker.size(), folder.Dir().Str());
        return text;
    }

    TempFolder folder;
};

TEST_P(Step, TellsWhatHappenedAndWhatToShow)
{
    const StepCase& c = GetParam();
    // Every case starts from kIni, which is also the expected iniAfter wherever the step never
    // writes the settings.
    folder.Write("vando.ini", kIni);
    if (!c.list.empty())
        folder.Write("vandobatch.txt", c.list);
    // Declared here so that a lock taken by before outlives the step. It is released only when the
    // test body ends.
    CFolderLock otherProgramsLock;
    c.before(folder, otherProgramsLock);

    int nStarts = 0;
    BatchStepInput input;
    input.strFolder = folder.Dir();
    input.strOption = "-cj";
    // A run number the step must hand back unchanged.
    input.nRun = 4;
    input.nListLockTimeoutMs = kTestLockTimeoutMs;
    constexpr std::uint64_t kRunMs = 2500;
    // The tool start the step calls. It counts the call, moves the headless clock 2500 ms so the
    // step can time the run, lets duringRun change the folder, then reports c.nStatus and whether
    // the tool started.
    input.startTool = [&](const ToolStart&, int& nStatus) {
        ++nStarts;
        headless::AdvanceClock(kRunMs);
        c.duringRun(folder, otherProgramsLock);
        nStatus = c.nStatus;
        return c.bStarts;
    };
    const BatchStepResult step = RunBatchStep(input);

    EXPECT_EQ(step.outcome, c.outcome);
    EXPECT_EQ(step.after, c.after);
    EXPECT_EQ(step.bHasRow, c.bHasRow);
    EXPECT_EQ(step.nRun, 4);
    if (c.bHasRow) {
        EXPECT_EQ(step.fields, (RequestFields{"A", "1", "2", "3", "4", "5"}));
    }
    EXPECT_EQ(step.strResult, c.result);
    EXPECT_EQ(step.nWaiting, c.nWaiting);
    std::vector<string> messages;
    for (const CString& strMessage : step.messages)
        messages.push_back(strMessage.Str());
    std::vector<string> expectedMessages;
    for (const string& message : c.messages)
        expectedMessages.push_back(InFolder(message));
    EXPECT_EQ(messages, expectedMessages);
    EXPECT_EQ(nStarts, c.nStarts);
    // bToolRan must be true only when the start was called and reported success, so ToolNotStarted
    // ends up false despite its one call.
    EXPECT_EQ(step.bToolRan, c.nStarts > 0 && c.bStarts);
    // The clock moves only inside the start, so the duration is 2500 when the tool ran and 0
    // otherwise.
    EXPECT_EQ(step.nDurationMs, step.bToolRan ? kRunMs : 0u) << "a tool that did not run has no time";

    // With no expected list, the file must still be unreadable, which shows the step never wrote
    // over it.
    if (c.listAfter) {
        EXPECT_EQ(folder.Read("vandobatch.txt"), *c.listAfter);
    } else {
        EXPECT_TRUE(folder.IsUnreadable("vandobatch.txt")) << "never written over";
    }
    // An unreadable file must stay so; its bytes cannot be compared.
    if (!folder.IsUnreadable("vando.ini")) {
        EXPECT_EQ(folder.Read("vando.ini"), c.iniAfter);
    }
    if (!folder.IsUnreadable("vandobatch_failed.txt")) {
        EXPECT_EQ(folder.Read("vandobatch_failed.txt"), c.failedAfter);
    }
}

// InFolder turns this into the real settings path, which is the third message of both settings
// failures.
const string kSettingsPath = "<dir>" + string(1, platform::kPathSeparator) + "vando.ini";

// kIniWithA appears wherever the step got as far as writing the settings. ToolFails shows that a
// nonzero status adds A to the failed record while the list is still shortened.
// RestTooShortForARequest leaves 0 waiting because the rest "xy" is dropped. The three AfterTheRun
// rows expect the list exactly as duringRun left it.
INSTANTIATE_TEST_SUITE_P(Cases, Step, testing::Values(
    StepCase{{"ToolRuns", kNothing, kNothing}, kTwoRequests, true, 0,
             StepOutcome::ran, AfterStep::goOn, true, "0", 1, {}, 1, kRequestB + "\r\n", kIniWithA, ""},
    StepCase{{"ToolFails", kNothing, kNothing}, kTwoRequests, true, -3,
             StepOutcome::ran, AfterStep::goOn, true, "-3", 1, {}, 1, kRequestB + "\r\n", kIniWithA, kRequestA + "\r\n"},
    StepCase{{"RestTooShortForARequest", kNothing, kNothing}, kRequestA + "\r\nxy", true, 0,
             StepOutcome::ran, AfterStep::goOn, true, "0", 0, {}, 1, "", kIniWithA, ""},
    StepCase{{"ListEmpty", kNothing, kNothing}, "", true, 0,
             StepOutcome::listEmpty, AfterStep::ended, false, "", 0, {}, 0, "", kIni, ""},
    StepCase{{"ListLocked", kLockList, kNothing}, kTwoRequests, true, 0,
             StepOutcome::listLocked, AfterStep::stopped, false, "", -1,
             {"The batch list is locked by another program! Batch stopped"}, 0, kTwoRequests, kIni, ""},
    StepCase{{"ListUnreadable", kUnreadable("vandobatch.txt"), kNothing}, kTwoRequests, true, 0,
             StepOutcome::listUnreadable, AfterStep::stopped, false, "", -1,
             {"The batch list could not be read! Batch stopped"}, 0, std::nullopt, kIni, ""},
    StepCase{{"SettingsUnwritable", kBlockWrites("vando.ini"), kNothing}, kTwoRequests, true, 0,
             StepOutcome::settingsNotWritten, AfterStep::closeRunner, true, "", 2,
             {kSettingsFailed, Shown(kIniWithA), kSettingsPath}, 0, kTwoRequests, kIni, ""},
    StepCase{{"SettingsUnreadable", kUnreadable("vando.ini"), kNothing}, kTwoRequests, true, 0,
             StepOutcome::settingsNotWritten, AfterStep::closeRunner, true, "", 2,
             {kSettingsFailed, kOnlyTheRequestsSettings, kSettingsPath}, 0, kTwoRequests, kIni, ""},
    StepCase{{"ToolNotStarted", kNothing, kNothing}, kTwoRequests, false, 0,
             StepOutcome::toolNotStarted, AfterStep::stopped, true, "not started", 2,
             {"The tool <dir>" + string(1, platform::kPathSeparator) + "vando_original.exe could not be started! Batch stopped"},
             1, kTwoRequests, kIniWithA, ""},
    StepCase{{"FailedRecordUnwritable", kUnreadable("vandobatch_failed.txt"), kNothing}, kTwoRequests, true, 4,
             StepOutcome::failedNotKept, AfterStep::stopped, true, "4", 2,
             {"The failed request could not be added to <dir>" + string(1, platform::kPathSeparator) +
              "vandobatch_failed.txt! Batch stopped"}, 1, kTwoRequests, kIniWithA, ""},
    StepCase{{"ListLockedAfterTheRun", kNothing, kLockListAfterTheRun}, kTwoRequests, true, 0,
             StepOutcome::listNotUpdated, AfterStep::closeRunner, true, "0", 2, {kListFailed}, 1,
             kTwoRequests + "\r\n", kIniWithA, ""},
    StepCase{{"ListUnwritableAfterTheRun", kNothing, kBlockListWrites}, kTwoRequests, true, 0,
             StepOutcome::listNotUpdated, AfterStep::closeRunner, true, "0", 2, {kListFailed}, 1,
             kTwoRequests + "\r\n", kIniWithA, ""},
    StepCase{{"ListUnreadableAfterTheRun", kNothing, kUnreadable("vandobatch.txt")}, kTwoRequests, true, 0,
             StepOutcome::listNotUpdated, AfterStep::closeRunner, true, "0", 2, {kListFailed}, 1,
             std::nullopt, kIniWithA, ""}
), CaseName());

// The tool gets the real tool's path, the option and the request it builds;
// the row and the call are shown before it starts, its status once it ends.
TEST_F(Step, StartsTheToolWithTheOptionAndShowsEachPartAsItComes)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    std::vector<ToolStart> starts;
    std::vector<BatchStepResult> shown;
    std::vector<size_t> shownBeforeEachStart;
    BatchStepInput input;
    input.strFolder = folder.Dir();
    input.strOption = "-ft -x";
    input.nRun = 0;
    input.nListLockTimeoutMs = kTestLockTimeoutMs;
    // Records each start and how many shows came before it, and checks that vando.ini already
    // holds request A's settings. It then lets 61000 ms pass and reports INT_MIN.
    input.startTool = [&](const ToolStart& start, int& nStatus) {
        starts.push_back(start);
        shownBeforeEachStart.push_back(shown.size());
        EXPECT_EQ(folder.Read("vando.ini"), kIniWithA) << "written before the tool starts";
        headless::AdvanceClock(61000);
        // INT_MIN is written as -2147483647 - 1 because 2147483648 alone does not fit an int
        // before the minus applies. The result must still read -2147483648.
        nStatus = -2147483647 - 1;
        return true;
    };
    // Keeps a copy of each partial result the step shows.
    input.show = [&](const BatchStepResult& soFar) { shown.push_back(soFar); };
    const BatchStepResult step = RunBatchStep(input);

    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].strProgram, folder.Path("vando_original.exe"));
    EXPECT_EQ(starts[0].strArguments, "-ft -x");
    EXPECT_EQ(starts[0].strRequest, kRequestA);
    ASSERT_EQ(shown.size(), 2u);
    // Exactly one show comes before the tool starts, carrying the row and the call. The second
    // comes once the tool has ended.
    EXPECT_EQ(shownBeforeEachStart, std::vector<size_t>{1});
    EXPECT_TRUE(shown[0].bHasRow);
    // The call shown names vando.exe with the option, while the program actually started is
    // vando_original.exe.
    EXPECT_EQ(shown[0].strCall, folder.Path("vando.exe") + " -ft -x");
    EXPECT_EQ(shown[0].strResult, "");
    EXPECT_EQ(shown[0].nWaiting, 1) << "the request being built is not waiting";
    EXPECT_EQ(shown[1].strResult, "-2147483648");
    EXPECT_EQ(shown[1].nDurationMs, 61000u) << "the time is there once the tool has ended";
    EXPECT_EQ(step.strResult, "-2147483648");
    // The result also lands in g_szResult, which SetUp cleared, so it must come from this step.
    EXPECT_STREQ(g_szResult, "-2147483648");
    EXPECT_EQ(step.nWaiting, 1);
}

// The step in the dialog: what the dialog shows of it.

TEST_F(Runner, StepWritesTheSettingsRunsTheToolAndShortensTheList)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;-ft");
    // The status the tool ends with, checked in the row, the result field and g_szResult.
    exitStatus = 7;
    StartBatch(dlg, "-cj");
    // One tick runs a whole step: the settings, the tool and the list update.
    Tick();

    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(headless::ProgramRuns()[0].strProgram, folder.Path("vando_original.exe"));
    EXPECT_EQ(headless::ProgramRuns()[0].strArguments, "-cj");
    // seen holds what was on screen and in the folder when the tool ran, one entry per run.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ini, kIniWithA) << "vando.ini is written before the tool runs";
    EXPECT_EQ(seen[0].rows, (Rows{{"0", "2", "3", "1", "", ""}}));
    EXPECT_TRUE(seen[0].bRowsOnScreen) << "the row is on the screen before the tool runs";
    EXPECT_EQ(seen[0].call, folder.Path("vando.exe").Str() + " -cj");
    EXPECT_EQ(seen[0].result, "");

    // After the run, the row gains status 7 and the time 0:00.
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "7", "0:00"}}));
    EXPECT_EQ(Text(IDC_RESULT), "7");
    EXPECT_STREQ(g_szResult, "7");
    EXPECT_EQ(folder.Read("vando.ini"), kIniWithA);
    EXPECT_TRUE(folder.Exists("vandobatch.txt"));
    // The list file stays, emptied, once its one request is taken off.
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_TRUE(RowsOnScreen()) << "the result is on the screen at once";
    // One row has been made, and the batch keeps running until a tick finds the list empty.
    EXPECT_EQ(g_nRun, 1);
    EXPECT_TRUE(g_bRunning);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_FALSE(headless::IsEnded(dlg));

    // The second tick finds no request, so it stops the batch and starts nothing.
    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
}

TEST_F(Runner, FailedRequestsAreAddedToTheirRecord)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch_failed.txt", "older;1;2;3;4;5;\r\n");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    // The statuses for the three runs in order, picked by how many runs seen holds. 3 and -1 fail
    // and 0 succeeds.
    std::vector<int> statuses = {3, 0, -1};
    duringRun = [&] { exitStatus = statuses.at(seen.size() - 1); };
    StartBatch(dlg, "-ft");
    // Three ticks run the three requests, and the fourth finds the list empty.
    for (int i = 0; i < 4; ++i)
        Tick();
    // Only the failed A and A2 are appended after the older line, each with CR LF, even though A2
    // had no line end in the list.
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), "older;1;2;3;4;5;\r\n" + kRequestA + "\r\n" + kRequestA + "2\r\n");
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Runner, FailedRequestThatCannotBeRecordedStaysFirst)
{
    folder.Write("vando.ini", kIni);
    folder.MakeUnreadable("vandobatch_failed.txt");
    folder.Write("vandobatch.txt", kTwoRequests);
    exitStatus = 4;
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The failed request could not be added to " +
                                              folder.Path("vandobatch_failed.txt").Str() + "! Batch stopped"});
    EXPECT_EQ(folder.Read("vandobatch.txt"), kTwoRequests);
    EXPECT_TRUE(folder.IsUnreadable("vandobatch_failed.txt"));
    EXPECT_FALSE(g_bRunning);
    // The row still shows status 4 and a time, although the batch stopped and A stays first.
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "4", "0:00"}}));
}

TEST_F(Runner, RowsAreNumberedAcrossBatches)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
    // The second tick runs B, and the third finds the list empty and stops.
    Tick();
    Tick();
    EXPECT_FALSE(g_bRunning);

    folder.Write("vandobatch.txt", kRequestA);
    // A new batch started from the button goes on with the numbering: its row is 2 and g_nRun
    // reaches 3.
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "0", "0:00"}, {"1", "7", "8", "6", "0", "0:00"}, {"2", "2", "3", "1", "0", "0:00"}}));
    EXPECT_EQ(g_nRun, 3);
    EXPECT_EQ(headless::ProgramRuns().size(), 3u);
}

TEST_F(Runner, RestTooShortForARequestIsDropped)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\nxy");
    StartBatch(dlg, "-ft");
    Tick();
    // The rest "xy" is too short to be a request, so the list is emptied after A and the next tick
    // stops without a run.
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
}

TEST_F(Runner, EmptyOptionRunsTheToolWithoutArguments)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "");
    Tick();
    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(headless::ProgramRuns()[0].strArguments, "");
    // The call line keeps the space after vando.exe even with no option.
    EXPECT_EQ(Text(IDC_CALL), folder.Path("vando.exe").Str() + " ");
}

TEST_F(Runner, MissingSettingsFileStillRunsTheTool)
{
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    // A missing vando.ini is created rather than reported.
    EXPECT_TRUE(folder.Exists("vando.ini"));
    EXPECT_TRUE(MessageTexts().empty());
}

class RunnerStatus : public Runner, public testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(RunnerStatus, ShowsTheExitStatusAsDecimal)
{
    folder.Write("vandobatch.txt", kRequestA);
    exitStatus = GetParam().first;
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(Text(IDC_RESULT), GetParam().second);
    // The status appears in decimal both in the result field and in the row's fifth column.
    EXPECT_EQ(ListRows().at(0).at(4), GetParam().second);
}

// Both ends of the int range are included, where a wrong width or sign would show.
INSTANTIATE_TEST_SUITE_P(Statuses, RunnerStatus, testing::Values(
    std::make_pair(0, "0"), std::make_pair(9009, "9009"), std::make_pair(-1, "-1"),
    std::make_pair(INT_MAX, "2147483647"), std::make_pair(INT_MIN, "-2147483648")));

TEST_F(Runner, RequestRecordedDuringTheRunIsKept)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    CString strRecorderError = "not run";
    // Records a request while the tool runs. Since vando.ini holds A's settings at that point, the
    // new line is A;1;2;3;4;5;-new.
    duringRun = [&] { strRecorderError = RecordRequest(folder.Dir(), "-new"); };
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(strRecorderError, "") << "the list is not locked while the tool runs";
    // Only A was taken off. B and the request recorded meanwhile remain, in that order.
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\nA;1;2;3;4;5;-new\r\n");
}

TEST_F(Runner, RequestTakenOffByOthersMeanwhileLeavesTheirListAlone)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    // Another program takes A off while the tool runs, so the step finds no A to remove and B
    // stays the whole list.
    duringRun = [&] { folder.Write("vandobatch.txt", kRequestB + "\r\n"); };
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
}

TEST_F(Runner, ToolInAFolderWithSpecialCharactersRunsWhole)
{
    // A folder name with parentheses, an ampersand and a caret, which a shell or command line can
    // treat specially unless the path is passed whole.
    const string dir = folder.Path("tool (x86) & co ^1").Str();
    std::filesystem::create_directory(dir);
    const string tool = dir + "/vando_original.exe";
    // A shell script as the tool: it writes its arguments to args.txt beside itself and exits with
    // 5.
    std::ofstream(tool) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 5\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    std::ofstream(dir + "/vandobatch.txt") << kRequestA;
    // Puts the runner's own path in that folder, so the tool and the list are looked for there.
    headless::SetProgramPath(CString(dir + "/vando_batchrunner"));
    // The exit status 5 and the contents of args.txt checked below come from the script itself.
    headless::SetProgramHandler(nullptr);

    StartBatch(dlg, "-ft -x");
    Tick();
    EXPECT_EQ(Text(IDC_RESULT), "5");
    std::ifstream args(dir + "/args.txt");
    EXPECT_EQ(string(std::istreambuf_iterator<char>(args), {}), "-ft -x\n") << "the option is passed as typed";
    EXPECT_EQ(Text(IDC_CALL), dir + "/vando.exe -ft -x");
}

// Each change takes the tool away from the folder.
class RunnerToolGone : public Runner, public testing::WithParamInterface<Spoil> {};

TEST_P(RunnerToolGone, StopsTheBatchAndKeepsTheRequestFirst)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    CFolderLock unused;
    // Takes the tool away, either by removing it or by putting a folder of the same name in its
    // place.
    GetParam().before(folder, unused);
    StartBatch(dlg, "-ft");
    Tick();

    EXPECT_EQ(MessageTexts(), std::vector<string>{"The tool " + folder.Path("vando_original.exe").Str() +
                                              " could not be started! Batch stopped"});
    // The row stays with "not started" and no time.
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "not started", ""}}));
    EXPECT_TRUE(RowsOnScreen());
    EXPECT_EQ(folder.Read("vandobatch.txt"), kTwoRequests);
    EXPECT_FALSE(g_bRunning);
    EXPECT_FALSE(headless::IsEnded(dlg));
    // A further tick brings no second message, which shows the batch has stopped.
    Tick();
    EXPECT_EQ(MessageTexts().size(), 1u) << "the batch has stopped";

    // With the tool back, the next batch builds the request after all.
    folder.Remove("vando_original.exe");
    folder.Write("vando_original.exe", "the tool");
    // A new batch from the button now runs A and takes it off the list. Its row is numbered 1.
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "not started", ""}, {"1", "2", "3", "1", "0", "0:00"}}));
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
}

const auto kRemoveTool = [](const TempFolder& folder, CFolderLock&) {
    folder.Remove("vando_original.exe");
};

INSTANTIATE_TEST_SUITE_P(Ways, RunnerToolGone, testing::Values(
    Spoil{"Missing", kRemoveTool, kNothing},
    Spoil{"FolderInItsPlace", [](const TempFolder& folder, CFolderLock& lock) {
        kRemoveTool(folder, lock);
        folder.MakeFolder("vando_original.exe");
    }, kNothing}
), CaseName());

class RunnerMessageShown : public Runner, public testing::WithParamInterface<Spoil> {};

// A message box may stay open for hours while nobody is at the screen;
// recorders started meanwhile must still get at the list.
TEST_P(RunnerMessageShown, LeavesTheListFreeForRecorders)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA);
    CFolderLock unused;
    GetParam().before(folder, unused);
    duringRun = [&] { GetParam().duringRun(folder, unused); };
    std::vector<bool> lockFree;
    // Each time a message box is shown, a recorder tries to take the list's lock with no wait and
    // the outcome is noted. Every attempt must succeed.
    headless::SetMessageBoxHandler([&](const headless::MessageBoxShown&) {
        CFolderLock recordersLock;
        lockFree.push_back(recordersLock.Lock(folder.Dir(), kBatchListLock, 0));
    });
    StartBatch(dlg, "-ft");
    Tick();
    // At least one box must have been shown, or the check below would pass on nothing.
    ASSERT_FALSE(lockFree.empty());
    EXPECT_EQ(lockFree, std::vector<bool>(lockFree.size(), true));
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerMessageShown, testing::Values(
    Spoil{"ListUnreadable", kUnreadable("vandobatch.txt"), kNothing},
    Spoil{"ToolMissing", kRemoveTool, kNothing},
    Spoil{"SettingsUnreadable", kUnreadable("vando.ini"), kNothing},
    Spoil{"ListUnwritableAfterTheRun", kNothing, kUnreadable("vandobatch.txt")}
), CaseName());

// Each change makes vando.ini unusable.
class RunnerSettingsFailure : public Runner, public testing::WithParamInterface<Spoil> {};

TEST_P(RunnerSettingsFailure, TellsThreeTimesAndEndsWithTheRequestStillFirst)
{
    folder.Write("vando.ini", kIni);
    CFolderLock unused;
    GetParam().before(folder, unused);
    // Read after before has run, so "left as it was" compares against the changed file.
    const string settings = folder.Read("vando.ini");
    folder.Write("vandobatch.txt", kTwoRequests);
    StartBatch(dlg, "-ft");
    Tick();

    const auto messages = MessageTexts();
    // Message 0 says the settings failed and message 2 names vando.ini. The middle one depends on
    // the cause and is checked elsewhere.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kSettingsFailed);
    EXPECT_EQ(messages[2], folder.Path("vando.ini").Str());
    for (const auto& shown : headless::MessageBoxes())
        EXPECT_EQ(shown.strCaption, AfxGetAppTitle());
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_EQ(folder.Read("vandobatch.txt"), kTwoRequests);
    EXPECT_EQ(folder.Read("vando.ini"), settings) << "left as it was";
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "", ""}}));
    // Unlike a stopped batch, a settings failure ends the dialog with IDCANCEL. The row was still
    // counted, so g_nRun is 1.
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
    EXPECT_EQ(g_nRun, 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerSettingsFailure, testing::Values(
    Spoil{"Unwritable", kBlockWrites("vando.ini"), kNothing},
    Spoil{"Unreadable", kUnreadable("vando.ini"), kNothing},
    Spoil{"SavedAsUnicode", [](const TempFolder& folder, CFolderLock&) {
        // The explicit length of 14 keeps the embedded zero bytes, which would otherwise end the
        // string at the first one.
        folder.Write("vando.ini", string("\xFF\xFEs\0c\0=\0N\0\r\0\n\0", 14));
    }, kNothing}
), CaseName());

TEST_F(Runner, UnwritableSettingsShowTheTextThatWasMeantForThem)
{
    folder.Write("vando.ini", kIni);
    folder.BlockWrites("vando.ini");
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "-ft");
    Tick();
    ASSERT_EQ(MessageTexts().size(), 3u);
    // The second message is the text meant for vando.ini with LF line ends, while the file keeps
    // kIni.
    EXPECT_EQ(MessageTexts()[1], Shown(kIniWithA));
    EXPECT_EQ(folder.Read("vando.ini"), kIni);
}

TEST_F(Runner, UnreadableSettingsAreNeverOverwritten)
{
    folder.MakeUnreadable("vando.ini");
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_TRUE(folder.IsUnreadable("vando.ini"));
}

class RunnerListFailure : public Runner, public testing::WithParamInterface<Spoil> {};

TEST_P(RunnerListFailure, TellsAndEndsAfterTheRun)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    CFolderLock otherProgramsLock;
    // Changes the list while the tool runs, after the step has read it and before it writes it
    // back.
    duringRun = [&] { GetParam().duringRun(folder, otherProgramsLock); };
    exitStatus = 3;
    StartBatch(dlg, "-ft");
    Tick();

    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(MessageTexts(), std::vector<string>{kListFailed});
    // The row keeps status 3 from the run that did happen.
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "3", "0:00"}}));
    // A list that cannot be updated after the run ends the dialog with IDCANCEL.
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
    EXPECT_EQ(g_nRun, 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerListFailure, testing::Values(
    Spoil{"Unwritable", kNothing, kBlockListWrites},
    Spoil{"LockedByAnotherProgram", kNothing, kLockListAfterTheRun},
    Spoil{"UnreadableAfterTheRun", kNothing, kUnreadable("vandobatch.txt")}
), CaseName());

TEST_F(Runner, ListLockedBeforeTheStepStopsTheBatch)
{
    folder.Write("vandobatch.txt", kRequestA);
    CFolderLock otherProgramsLock;
    ASSERT_TRUE(otherProgramsLock.Lock(folder.Dir(), kBatchListLock, 0));
    StartBatch(dlg, "-ft");
    Tick();
    // Locked before the step: nothing is read or started, no row is made, g_nRun stays 0 and the
    // dialog stays open.
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The batch list is locked by another program! Batch stopped"});
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(g_nRun, 0);
    EXPECT_FALSE(headless::IsEnded(dlg));
}

// The record of failed requests is only added to: what it held stays byte for
// byte, a line that a power cut left unfinished stays a line of its own, and
// the record is not read back, however large it has grown.
TEST_F(Runner, FailedRequestIsAddedWithoutRewritingTheRecord)
{
    folder.Write("vando.ini", kIni);
    // One MiB of x, then an LF, then a CR LF, then an unfinished last line with no line end.
    const string earlier = string(1024 * 1024, 'x') + "\n\r\nolder;1;2;3";
    folder.Write("vandobatch_failed.txt", earlier);
    folder.Write("vandobatch.txt", kRequestA);
    exitStatus = 2;
    StartBatch(dlg, "-ft");
    // Counted from here on, so only the step's own reads count.
    headless::BytesRead() = 0;
    Tick();
    // A CR LF goes before the request because the record did not end with a line end, so the
    // unfinished line stays a line of its own.
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), earlier + "\r\n" + kRequestA + "\r\n");
    // 64 KiB is far below the 1 MiB record, so reading the record back would go over it.
    EXPECT_LT(headless::BytesRead(), 64 * 1024) << "the record was read back";
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_TRUE(MessageTexts().empty());
}

// The tool finds its files beside it, wherever the runner was started from:
// the task scheduler starts it in the system folder.
TEST_F(Runner, ToolRunsInItsOwnFolderWhicheverFolderTheRunnerRunsIn)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA);
    // The script writes its working folder to where.txt by a relative path, so the file lands
    // wherever the tool runs.
    folder.Write("vando_original.exe", "#!/bin/sh\npwd > where.txt\n");
    std::filesystem::permissions(folder.Path("vando_original.exe").Str(), std::filesystem::perms::owner_all);
    headless::SetProgramHandler(nullptr);
    const std::filesystem::path testFolder = std::filesystem::current_path();
    // The runner's working folder becomes the root, away from the tool's folder.
    std::filesystem::current_path("/");
    StartBatch(dlg, "-ft");
    Tick();
    // Restored before any ASSERT, so a failing check cannot leave later tests working in the root.
    std::filesystem::current_path(testFolder);
    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(headless::ProgramRuns()[0].strFolder, folder.Dir());
    // where.txt in the tool's folder holding that folder's path shows the tool ran there.
    EXPECT_EQ(folder.Read("where.txt"), folder.Dir().Str() + "\n");
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "0", "0:00"}}));
}

} // namespace

// The batch step: one request of the list, from the list to the tool and back.
#include "CaseName.h"
#include "RunnerFixture.h"
#include "common/FileNames.h"
#include "platform/FolderLock.h"
#include "platform/WinApp.h"
#include "recorder/Recorder.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using std::string;

TEST_F(Runner, StepWritesTheSettingsRunsTheToolAndShortensTheList)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;-ft");
    exitStatus = 7;
    StartBatch(dlg, "-cj");
    Tick();

    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(headless::ProgramRuns()[0].strProgram, folder.Path("vando_original.exe"));
    EXPECT_EQ(headless::ProgramRuns()[0].strArguments, "-cj");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ini, kIniWithA) << "vando.ini is written before the tool runs";
    EXPECT_EQ(seen[0].rows, (Rows{{"0", "2", "3", "1", "", ""}}));
    EXPECT_TRUE(seen[0].bRowsOnScreen) << "the row is on the screen before the tool runs";
    EXPECT_EQ(seen[0].call, folder.Path("vando.exe").Str() + " -cj");
    EXPECT_EQ(seen[0].result, "");

    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "7", "0:00"}}));
    EXPECT_EQ(Text(IDC_RESULT), "7");
    EXPECT_STREQ(g_szResult, "7");
    EXPECT_EQ(folder.Read("vando.ini"), kIniWithA);
    EXPECT_TRUE(folder.Exists("vandobatch.txt"));
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_TRUE(RowsOnScreen()) << "the result is on the screen at once";
    EXPECT_EQ(g_nRun, 1);
    EXPECT_TRUE(g_bRunning);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_FALSE(headless::IsEnded(dlg));

    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
}

TEST_F(Runner, FailedRequestsAreAddedToTheirRecord)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch_failed.txt", "older;1;2;3;4;5;\r\n");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    std::vector<int> statuses = {3, 0, -1};
    duringRun = [&] { exitStatus = statuses.at(seen.size() - 1); };
    StartBatch(dlg, "-ft");
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), "older;1;2;3;4;5;\r\n" + kRequestA + "\r\n" + kRequestA + "2\r\n");
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Runner, FailedRequestThatCannotBeRecordedStaysFirst)
{
    folder.Write("vando.ini", kIni);
    folder.MakeUnreadable("vandobatch_failed.txt");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    exitStatus = 4;
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The failed request could not be added to " +
                                              folder.Path("vandobatch_failed.txt").Str() + "! Batch stopped"});
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestA + "\r\n" + kRequestB);
    EXPECT_TRUE(folder.IsUnreadable("vandobatch_failed.txt"));
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "4", "0:00"}}));
}

TEST_F(Runner, RowsAreNumberedAcrossBatches)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
    Tick();
    Tick();
    EXPECT_FALSE(g_bRunning);

    folder.Write("vandobatch.txt", kRequestA);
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
    EXPECT_EQ(Text(IDC_CALL), folder.Path("vando.exe").Str() + " ");
}

TEST_F(Runner, MissingSettingsFileStillRunsTheTool)
{
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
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
    EXPECT_EQ(ListRows().at(0).at(4), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RunnerStatus, testing::Values(
    std::make_pair(0, "0"), std::make_pair(9009, "9009"), std::make_pair(-1, "-1"),
    std::make_pair(INT_MAX, "2147483647"), std::make_pair(INT_MIN, "-2147483648")));

TEST_F(Runner, RequestRecordedDuringTheRunIsKept)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    CString strRecorderError = "not run";
    duringRun = [&] { strRecorderError = RecordRequest(folder.Dir(), "-new"); };
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(strRecorderError, "") << "the list is not locked while the tool runs";
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\nA;1;2;3;4;5;-new\r\n");
}

TEST_F(Runner, RequestTakenOffByOthersMeanwhileLeavesTheirListAlone)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    duringRun = [&] { folder.Write("vandobatch.txt", kRequestB + "\r\n"); };
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
}

TEST_F(Runner, ToolInAFolderWithSpecialCharactersRunsWhole)
{
    const string dir = folder.Path("tool (x86) & co ^1").Str();
    std::filesystem::create_directory(dir);
    const string tool = dir + "/vando_original.exe";
    std::ofstream(tool) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 5\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    std::ofstream(dir + "/vandobatch.txt") << kRequestA;
    headless::SetProgramPath(CString(dir + "/vando_batchrunner"));
    headless::SetProgramHandler(nullptr);

    StartBatch(dlg, "-ft -x");
    Tick();
    EXPECT_EQ(Text(IDC_RESULT), "5");
    std::ifstream args(dir + "/args.txt");
    EXPECT_EQ(string(std::istreambuf_iterator<char>(args), {}), "-ft -x\n") << "the option is passed as typed";
    EXPECT_EQ(Text(IDC_CALL), dir + "/vando.exe -ft -x");
}

// Something done to the folder before the batch starts.
struct FolderChange {
    const char* name;
    std::function<void(const TempFolder&)> apply;
};

void PrintTo(const FolderChange& change, std::ostream* os)
{
    *os << change.name;
}

// Each change takes the tool away from the folder.
class RunnerToolGone : public Runner, public testing::WithParamInterface<FolderChange> {};

TEST_P(RunnerToolGone, StopsTheBatchAndKeepsTheRequestFirst)
{
    folder.Write("vando.ini", kIni);
    const string list = kRequestA + "\r\n" + kRequestB;
    folder.Write("vandobatch.txt", list);
    GetParam().apply(folder);
    StartBatch(dlg, "-ft");
    Tick();

    EXPECT_EQ(MessageTexts(), std::vector<string>{"The tool " + folder.Path("vando_original.exe").Str() +
                                              " could not be started! Batch stopped"});
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "not started", ""}}));
    EXPECT_TRUE(RowsOnScreen());
    EXPECT_EQ(folder.Read("vandobatch.txt"), list);
    EXPECT_FALSE(g_bRunning);
    EXPECT_FALSE(headless::IsEnded(dlg));
    Tick();
    EXPECT_EQ(MessageTexts().size(), 1u) << "the batch has stopped";

    // With the tool back, the next batch builds the request after all.
    std::filesystem::remove_all(folder.Path("vando_original.exe").Str());
    folder.Write("vando_original.exe", "the tool");
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "not started", ""}, {"1", "2", "3", "1", "0", "0:00"}}));
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, RunnerToolGone, testing::Values(
    FolderChange{"Missing", [](const TempFolder& folder) { std::filesystem::remove(folder.Path("vando_original.exe").Str()); }},
    FolderChange{"FolderInItsPlace", [](const TempFolder& folder) {
        std::filesystem::remove(folder.Path("vando_original.exe").Str());
        std::filesystem::create_directory(folder.Path("vando_original.exe").Str());
    }}
), CaseName());

struct StopCause {
    const char* name;
    // Spoils the folder before the batch; duringRun, when set, while the tool
    // runs.
    std::function<void(const TempFolder&)> before;
    std::function<void(const TempFolder&)> duringRun;
};

void PrintTo(const StopCause& cause, std::ostream* os)
{
    *os << cause.name;
}

class RunnerMessageShown : public Runner, public testing::WithParamInterface<StopCause> {};

// A message box may stay open for hours while nobody is at the screen;
// recorders started meanwhile must still get at the list.
TEST_P(RunnerMessageShown, LeavesTheListFreeForRecorders)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA);
    GetParam().before(folder);
    if (GetParam().duringRun)
        duringRun = [&] { GetParam().duringRun(folder); };
    std::vector<bool> lockFree;
    headless::SetMessageBoxHandler([&](const headless::MessageBoxShown&) {
        CFolderLock recordersLock;
        lockFree.push_back(recordersLock.Lock(folder.Dir(), kBatchListLock, 0));
    });
    StartBatch(dlg, "-ft");
    Tick();
    ASSERT_FALSE(lockFree.empty());
    EXPECT_EQ(lockFree, std::vector<bool>(lockFree.size(), true));
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerMessageShown, testing::Values(
    StopCause{"ListUnreadable", [](const TempFolder& folder) { folder.MakeUnreadable("vandobatch.txt"); }, nullptr},
    StopCause{"ToolMissing", [](const TempFolder& folder) { std::filesystem::remove(folder.Path("vando_original.exe").Str()); }, nullptr},
    StopCause{"SettingsUnreadable", [](const TempFolder& folder) { folder.MakeUnreadable("vando.ini"); }, nullptr},
    StopCause{"ListUnwritableAfterTheRun", [](const TempFolder&) {}, [](const TempFolder& folder) {
        folder.MakeUnreadable("vandobatch.txt");
    }}
), CaseName());

// Each change makes vando.ini unusable.
class RunnerSettingsFailure : public Runner, public testing::WithParamInterface<FolderChange> {};

TEST_P(RunnerSettingsFailure, TellsThreeTimesAndEndsWithTheRequestStillFirst)
{
    folder.Write("vando.ini", kIni);
    GetParam().apply(folder);
    const string settings = folder.Read("vando.ini");
    const string list = kRequestA + "\r\n" + kRequestB;
    folder.Write("vandobatch.txt", list);
    StartBatch(dlg, "-ft");
    Tick();

    const auto messages = MessageTexts();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kSettingsFailed);
    EXPECT_EQ(messages[2], folder.Path("vando.ini").Str());
    for (const auto& shown : headless::MessageBoxes())
        EXPECT_EQ(shown.strCaption, AfxGetAppTitle());
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_EQ(folder.Read("vandobatch.txt"), list);
    EXPECT_EQ(folder.Read("vando.ini"), settings) << "left as it was";
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "", ""}}));
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
    EXPECT_EQ(g_nRun, 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerSettingsFailure, testing::Values(
    FolderChange{"Unwritable", [](const TempFolder& folder) {
        // The writer's temporary file beside vando.ini cannot be made.
        folder.BlockWrites("vando.ini");
    }},
    FolderChange{"Unreadable", [](const TempFolder& folder) { folder.MakeUnreadable("vando.ini"); }},
    FolderChange{"SavedAsUnicode", [](const TempFolder& folder) {
        folder.Write("vando.ini", string("\xFF\xFEs\0c\0=\0N\0\r\0\n\0", 14));
    }}
), CaseName());

TEST_F(Runner, UnwritableSettingsShowTheTextThatWasMeantForThem)
{
    folder.Write("vando.ini", kIni);
    folder.BlockWrites("vando.ini");
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "-ft");
    Tick();
    ASSERT_EQ(MessageTexts().size(), 3u);
    string expected = kIniWithA;
    for (size_t pos; (pos = expected.find("\r\n")) != string::npos;)
        expected.erase(pos, 1);
    EXPECT_EQ(MessageTexts()[1], expected);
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

struct ListFailure {
    const char* name;
    // Runs while the tool runs and spoils the write-back.
    std::function<void(const TempFolder&, CFolderLock&)> spoil;
    bool bRequestStaysFirst;
};

void PrintTo(const ListFailure& failure, std::ostream* os)
{
    *os << failure.name;
}

class RunnerListFailure : public Runner, public testing::WithParamInterface<ListFailure> {};

TEST_P(RunnerListFailure, TellsAndEndsAfterTheRun)
{
    folder.Write("vando.ini", kIni);
    const string list = kRequestA + "\r\n" + kRequestB;
    folder.Write("vandobatch.txt", list);
    CFolderLock otherProgramsLock;
    duringRun = [&] { GetParam().spoil(folder, otherProgramsLock); };
    exitStatus = 3;
    StartBatch(dlg, "-ft");
    Tick();

    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(MessageTexts(), std::vector<string>{kListFailed});
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "3", "0:00"}}));
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
    EXPECT_EQ(g_nRun, 1);
    if (GetParam().bRequestStaysFirst)
        EXPECT_EQ(folder.Read("vandobatch.txt"), list + "\r\n");
    else
        EXPECT_TRUE(folder.IsUnreadable("vandobatch.txt")) << "never written over";
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerListFailure, testing::Values(
    ListFailure{"Unwritable", [](const TempFolder& folder, CFolderLock&) {
        folder.BlockWrites("vandobatch.txt");
        folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n");
    }, true},
    ListFailure{"LockedByAnotherProgram", [](const TempFolder& folder, CFolderLock& lock) {
        ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, 0));
        folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n");
    }, true},
    ListFailure{"UnreadableAfterTheRun", [](const TempFolder& folder, CFolderLock&) {
        folder.MakeUnreadable("vandobatch.txt");
    }, false}
), CaseName());

TEST_F(Runner, ListLockedBeforeTheStepStopsTheBatch)
{
    folder.Write("vandobatch.txt", kRequestA);
    CFolderLock otherProgramsLock;
    ASSERT_TRUE(otherProgramsLock.Lock(folder.Dir(), kBatchListLock, 0));
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The batch list is locked by another program! Batch stopped"});
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(g_nRun, 0);
    EXPECT_FALSE(headless::IsEnded(dlg));
}

} // namespace

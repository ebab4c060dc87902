#include "TempFolder.h"
#include "common/FileNames.h"
#include "platform/Process.h"
#include "platform/FolderLock.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "platform/headless/Headless.h"
#include "recorder/Recorder.h"
#include "runner/RunnerApp.h"
#include "runner/RunnerDlg.h"
#include "runner/RunnerGlobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

using std::string;
using Rows = std::vector<std::vector<string>>;

const string kIni =
    "other=1\r\n\r\nscenery_name=N\r\nzoom_level=17\r\nplane_long=8.5\r\nplane_lat=50.1\r\n"
    "hi_res_textures_threshold_radius_m=3000\r\nlow_res_textures_threshold_radius_m=9000\r\nlast=x\bz";
// kIni with the request A;1;2;3;4;5 written in, tidied as every rewrite does.
const string kIniWithA =
    "other=1\r\nscenery_name=A\r\nzoom_level=1\r\nplane_long=2\r\nplane_lat=3\r\n"
    "hi_res_textures_threshold_radius_m=4\r\nlow_res_textures_threshold_radius_m=5\r\nlast=x z\r\n";
const string kRequestA = "A;1;2;3;4;5;-ft";
const string kRequestB = "B;6;7;8;9;10;";
const char* const kInfoMenu = "Inf&o \xFC" "ber vando_batchrunner...";
const char* const kSettingsFailed = "The vando.ini file could not be written! Procces aborted";
const char* const kListFailed = "Batch cant be updated";
// Long enough for the lock of a free folder, short enough for a test.
constexpr unsigned kTestLockTimeoutMs = 50;

class Runner : public testing::Test {
protected:
    // What the tool found when it ran.
    struct ToolView {
        string ini;
        Rows rows;
        Rows paintedRows;
        string call;
        string result;
    };

    void SetUp() override
    {
        headless::Reset();
        headless::SetProgramPath(folder.Path("vando_batchrunner"));
        headless::SetStringResource(IDS_INFO_MENU, kInfoMenu);
        folder.Write("vando_original.exe", "the tool");
        headless::SetProgramHandler([this](const headless::ProgramRun&) {
            seen.push_back({folder.Read("vando.ini"), ListRows(), PaintedRows(), Text(IDC_CALL), Text(IDC_RESULT)});
            if (duringRun)
                duringRun();
            return exitStatus;
        });
        g_strDir.Empty();
        g_strBatchFile.Empty();
        g_nRun = 0;
        g_bRunning = false;
    }
    void TearDown() override { headless::Reset(); }

    string Text(int nID) const { return headless::ControlText(dlg, nID).Str(); }
    static Rows AsRows(const std::vector<std::vector<CString>>& texts)
    {
        Rows rows;
        for (const auto& row : texts) {
            rows.emplace_back();
            for (const CString& text : row)
                rows.back().push_back(text.Str());
        }
        return rows;
    }
    Rows ListRows() const { return AsRows(headless::ListRows(dlg, IDC_RUN_LIST)); }
    Rows PaintedRows() const { return AsRows(headless::PaintedRows(dlg, IDC_RUN_LIST)); }
    std::vector<string> Messages() const
    {
        std::vector<string> texts;
        for (const auto& shown : headless::MessageBoxes())
            texts.push_back(shown.strText.Str());
        return texts;
    }
    // Opens the dialog, types the option and clicks "Run Batch".
    void StartBatch(const CString& strOption)
    {
        headless::Open(dlg);
        headless::Type(dlg, IDC_OPTION, strOption);
        headless::Click(dlg, IDC_RUN_BATCH);
    }
    void Tick() { headless::Tick(dlg, ID_RUN_TIMER); }

    TempFolder folder;
    int exitStatus = 0;
    std::function<void()> duringRun;
    std::vector<ToolView> seen;
    CRunnerDlg dlg{kTestLockTimeoutMs};
};

TEST_F(Runner, OpensWithItsColumnsTimerMenuAndIcon)
{
    headless::Open(dlg);

    std::vector<std::pair<string, int>> columns;
    for (const auto& column : headless::ListColumns(dlg, IDC_RUN_LIST))
        columns.emplace_back(column.strHeading.Str(), column.nWidth);
    EXPECT_EQ(columns, (std::vector<std::pair<string, int>>{{"Run", 80}, {"Long", 80}, {"Lat", 80}, {"Zom", 40}, {"Result", 60}}));

    const auto timers = headless::Timers(dlg);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].nIDEvent, 1u);
    EXPECT_EQ(timers[0].nElapseMs, 100u);

    const auto menu = headless::SystemMenuItems(dlg);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].kind, kMenuSeparator);
    EXPECT_EQ(menu[1].kind, kMenuString);
    EXPECT_EQ(menu[1].nID, 0x10u);
    EXPECT_EQ(menu[1].strText, kInfoMenu);

    EXPECT_EQ(headless::IconResourceId(headless::Icon(dlg, true)), 128u);
    EXPECT_EQ(headless::Icon(dlg, false), headless::Icon(dlg, true));
    EXPECT_GE(headless::UpdateCount(dlg), 1);
    EXPECT_EQ(g_strDir, folder.Dir());
    EXPECT_EQ(g_strBatchFile, folder.Path("vandobatch.txt"));
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(Text(IDC_OPTION) + Text(IDC_RESULT) + Text(IDC_CALL), "");
}

TEST_F(Runner, NoInfoItemWithoutItsMenuText)
{
    headless::SetStringResource(IDS_INFO_MENU, "");
    headless::Open(dlg);
    EXPECT_TRUE(headless::SystemMenuItems(dlg).empty());
}

TEST_F(Runner, PathWithoutSeparatorTakesTheExecutablesFolder)
{
    headless::SetProgramPath("vando_batchrunner");
    headless::Open(dlg);
    EXPECT_EQ(g_strDir.Str(), std::filesystem::path(platform::ModuleFileName().Str()).parent_path().string());
}

TEST_F(Runner, ApplicationRunsTheDialogAsItsMainWindowAndEnds)
{
    CRunnerApp app;
    CDialog* pShown = nullptr;
    headless::SetModalHandler([&](CDialog& open) {
        pShown = &open;
        EXPECT_EQ(AfxGetMainWnd(), &open);
        EXPECT_EQ(headless::Timers(open).size(), 1u);
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(headless::ModalDialogs(), std::vector<unsigned>{IDD_RUNNER});
    EXPECT_NE(pShown, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(Runner, SecondRunnerInTheSameFolderLeavesItToTheFirst)
{
    // While the first runner's dialog is open, a second one starts.
    int nOpen = 0;
    std::vector<string> secondsMessages;
    headless::SetModalHandler([&](CDialog&) {
        if (nOpen++ > 0)
            return;
        CRunnerApp second;
        EXPECT_FALSE(second.InitInstance());
        secondsMessages = Messages();
    });
    CRunnerApp first;
    EXPECT_FALSE(first.InitInstance());
    EXPECT_EQ(secondsMessages, std::vector<string>{"A batch runner is already working in " + folder.Dir().Str() +
                                                   "! This one closes."});
    EXPECT_EQ(headless::ModalDialogs(), std::vector<unsigned>{IDD_RUNNER}) << "only the first opened its dialog";

    TempFolder otherFolder;
    headless::SetProgramPath(otherFolder.Path("vando_batchrunner"));
    nOpen = 0;
    headless::SetModalHandler([&](CDialog&) {
        if (nOpen++ > 0)
            return;
        headless::SetProgramPath(folder.Path("vando_batchrunner"));
        CRunnerApp inTheFirstFolder;
        inTheFirstFolder.InitInstance();
    });
    CRunnerApp inAnotherFolder;
    inAnotherFolder.InitInstance();
    EXPECT_EQ(headless::ModalDialogs().size(), 3u) << "runners of two folders do not hinder each other";
    EXPECT_EQ(Messages().size(), 1u);
}

struct UnattendedCase {
    const char* name;
    std::vector<CString> arguments;
    // The list before; the statuses the tool returns, run by run.
    string list;
    std::vector<int> statuses;
    bool bToolThere;
    int exitStatus;
    // How the messages shown begin.
    std::vector<string> messages;
    // The list and the record of failed requests afterwards.
    string listAfter;
    string failedAfter;
};

void PrintTo(const UnattendedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunnerUnattended : public Runner, public testing::WithParamInterface<UnattendedCase> {};

// Started with "/run", the runner works the list off with nobody at the
// screen and tells how it went by its exit status.
TEST_P(RunnerUnattended, RunsTheBatchClosesAndTellsHowItWent)
{
    const UnattendedCase& c = GetParam();
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", c.list);
    if (!c.bToolThere)
        std::filesystem::remove(folder.Path("vando_original.exe").Str());
    size_t nRun = 0;
    headless::SetProgramHandler([&](const headless::ProgramRun&) { return c.statuses.at(nRun++); });
    headless::SetArguments(c.arguments);
    string typed;
    headless::SetModalHandler([&](CDialog& open) {
        typed = headless::ControlText(open, IDC_OPTION).Str();
        for (int nTick = 0; nTick < 20 && !headless::IsEnded(open); ++nTick)
            headless::Tick(open, ID_RUN_TIMER);
        EXPECT_TRUE(headless::IsEnded(open)) << "closes by itself once the batch has ended";
    });
    CRunnerApp app;
    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(app.ExitInstance(), c.exitStatus);
    std::vector<string> begins;
    for (size_t i = 0; i < Messages().size(); ++i)
        begins.push_back(Messages()[i].substr(0, i < c.messages.size() ? c.messages[i].size() : string::npos));
    EXPECT_EQ(begins, c.messages);
    EXPECT_EQ(nRun, c.statuses.size());
    for (const auto& run : headless::ProgramRuns())
        EXPECT_EQ(run.strArguments, "-ft -x");
    if (!headless::ModalDialogs().empty())
        EXPECT_EQ(typed, "-ft -x");
    EXPECT_EQ(folder.Read("vandobatch.txt"), c.listAfter);
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), c.failedAfter);
}

const string kTwoRequests = kRequestA + "\r\n" + kRequestB;

INSTANTIATE_TEST_SUITE_P(Batches, RunnerUnattended, testing::Values(
    UnattendedCase{"EveryRunSucceeds", {"/run", "-ft", "-x"}, kTwoRequests, {0, 0}, true, 0, {}, "", ""},
    UnattendedCase{"SwitchInAnyCase", {"/RUN", "-ft -x"}, kTwoRequests, {0, 0}, true, 0, {}, "", ""},
    UnattendedCase{"NothingQueued", {"/run", "-ft -x"}, "", {}, true, 0, {}, "", ""},
    UnattendedCase{"ARunFails", {"/run", "-ft -x"}, kTwoRequests, {0, 5}, true, 1, {}, "", kRequestB + "\r\n"},
    UnattendedCase{"StoppedEarly", {"/run", "-ft -x"}, kTwoRequests, {}, false, 2, {"The tool "}, kTwoRequests, ""},
    UnattendedCase{"UnknownSwitch", {"/ran", "-ft"}, kTwoRequests, {}, true, CRunnerApp::kUsageStatus,
                   {"Usage: vando_batchrunner [/run [option]]"}, kTwoRequests, ""}
), [](const testing::TestParamInfo<UnattendedCase>& info) { return string(info.param.name); });

TEST_F(Runner, WindowThatCannotBeCreatedIsReported)
{
    CRunnerApp app;
    headless::SetDialogCreationError("The dialog template is missing.");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(Messages(), std::vector<string>{"The runner's window could not be created! The dialog template is missing."});
    EXPECT_TRUE(headless::ModalDialogs().empty());
}

TEST_F(Runner, RunBatchOnlySetsTheFlagAndAnEmptyListEndsTheBatch)
{
    StartBatch("-ft");
    EXPECT_TRUE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());

    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(g_nRun, 0);
}

TEST_F(Runner, OnlyTheRunTimerOfARunningBatchStartsAStep)
{
    folder.Write("vandobatch.txt", kRequestA);
    headless::Open(dlg);
    Tick();
    headless::Tick(dlg, 2);
    EXPECT_TRUE(headless::ProgramRuns().empty()) << "before Run Batch";

    headless::Click(dlg, IDC_RUN_BATCH);
    headless::Tick(dlg, 2);
    EXPECT_TRUE(headless::ProgramRuns().empty()) << "another timer during the batch";
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestA);

    Tick();
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
}

TEST_F(Runner, StepWritesTheSettingsRunsTheToolAndShortensTheList)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "A;1;2;3;4;5;-ft");
    exitStatus = 7;
    StartBatch("-cj");
    Tick();

    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(headless::ProgramRuns()[0].strProgram, folder.Path("vando_original.exe"));
    EXPECT_EQ(headless::ProgramRuns()[0].strArguments, "-cj");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ini, kIniWithA) << "vando.ini is written before the tool runs";
    EXPECT_EQ(seen[0].paintedRows, (Rows{{"0", "2", "3", "1", ""}})) << "the row is on the screen before the tool runs";
    EXPECT_EQ(seen[0].call, folder.Path("vando.exe").Str() + " -cj");
    EXPECT_EQ(seen[0].result, "");

    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "7"}}));
    EXPECT_EQ(Text(IDC_RESULT), "7");
    EXPECT_STREQ(g_szResult, "7");
    EXPECT_EQ(folder.Read("vando.ini"), kIniWithA);
    EXPECT_TRUE(folder.Exists("vandobatch.txt"));
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_EQ(PaintedRows(), ListRows()) << "the result is on the screen at once";
    EXPECT_EQ(g_nRun, 1);
    EXPECT_TRUE(g_bRunning);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(headless::IsEnded(dlg));

    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
}

TEST_F(Runner, WaitingCountFollowsTheList)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    std::vector<string> shownDuringRuns;
    duringRun = [&] {
        shownDuringRuns.push_back(Text(IDC_WAITING));
        if (shownDuringRuns.size() == 1)
            EXPECT_EQ(RecordRequest(folder.Dir(), "-new"), "");
    };
    headless::Open(dlg);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 3") << "read when the dialog opens";
    headless::Type(dlg, IDC_OPTION, "-ft");
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 3") << "one run, one recorded meanwhile";
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 0");
    EXPECT_EQ(shownDuringRuns, (std::vector<string>{"Waiting: 3", "Waiting: 3", "Waiting: 2", "Waiting: 1"}));
}

TEST_F(Runner, WaitingCountOfAListThatCannotBeReadIsUnknown)
{
    folder.MakeUnreadable("vandobatch.txt");
    headless::Open(dlg);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: ?");
}

// While the tool runs the window goes on taking messages; the user's input
// is not taken until the run is over.
TEST_F(Runner, NoInputIsTakenWhileTheToolRuns)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vando.exe", "recorder");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    const std::vector<int> inputs = {IDCANCEL, IDC_RUN_BATCH, IDC_OPTION, IDC_REMOVE_TOOL};
    std::vector<bool> enabledDuringRun;
    duringRun = [&] {
        if (!enabledDuringRun.empty())
            return;
        for (const int nID : inputs)
            enabledDuringRun.push_back(headless::IsEnabled(dlg, nID));
        headless::Click(dlg, IDC_REMOVE_TOOL);
        headless::Click(dlg, IDC_RUN_BATCH);
        headless::Type(dlg, IDC_OPTION, "-other");
        headless::Click(dlg, IDCANCEL);
        headless::SysCommand(dlg, ID_SYS_INFO);
        EXPECT_FALSE(headless::Tick(dlg, ID_RUN_TIMER));
    };
    StartBatch("-ft");
    Tick();

    EXPECT_EQ(enabledDuringRun, std::vector<bool>(inputs.size(), false));
    for (const int nID : inputs)
        EXPECT_TRUE(headless::IsEnabled(dlg, nID)) << nID;
    EXPECT_EQ(headless::ProgramRuns().size(), 1u) << "no second step from a tick during the run";
    EXPECT_TRUE(Messages().empty()) << "no removal";
    EXPECT_EQ(folder.Read("vando.exe"), "recorder");
    EXPECT_TRUE(headless::ModalDialogs().empty()) << "no info box";
    EXPECT_FALSE(headless::IsEnded(dlg));
    Tick();
    ASSERT_EQ(headless::ProgramRuns().size(), 2u);
    EXPECT_EQ(headless::ProgramRuns()[1].strArguments, "-ft") << "the option typed before the run";
}

TEST_F(Runner, FailedRequestsAreAddedToTheirRecord)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch_failed.txt", "older;1;2;3;4;5;\r\n");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    std::vector<int> statuses = {3, 0, -1};
    duringRun = [&] { exitStatus = statuses.at(seen.size() - 1); };
    StartBatch("-ft");
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), "older;1;2;3;4;5;\r\n" + kRequestA + "\r\n" + kRequestA + "2\r\n");
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Runner, FailedRequestThatCannotBeRecordedStaysFirst)
{
    folder.Write("vando.ini", kIni);
    folder.MakeUnreadable("vandobatch_failed.txt");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    exitStatus = 4;
    StartBatch("-ft");
    Tick();
    EXPECT_EQ(Messages(), std::vector<string>{"The failed request could not be added to " +
                                              folder.Path("vandobatch_failed.txt").Str() + "! Batch stopped"});
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestA + "\r\n" + kRequestB);
    EXPECT_TRUE(folder.IsUnreadable("vandobatch_failed.txt"));
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "4"}}));
}

TEST_F(Runner, RowsAreNumberedAcrossBatches)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    StartBatch("-ft");
    Tick();
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
    Tick();
    Tick();
    EXPECT_FALSE(g_bRunning);

    folder.Write("vandobatch.txt", kRequestA);
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "0"}, {"1", "7", "8", "6", "0"}, {"2", "2", "3", "1", "0"}}));
    EXPECT_EQ(g_nRun, 3);
    EXPECT_EQ(headless::ProgramRuns().size(), 3u);
}

TEST_F(Runner, RestTooShortForARequestIsDropped)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\nxy");
    StartBatch("-ft");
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
    StartBatch("");
    Tick();
    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(headless::ProgramRuns()[0].strArguments, "");
    EXPECT_EQ(Text(IDC_CALL), folder.Path("vando.exe").Str() + " ");
}

TEST_F(Runner, MissingSettingsFileStillRunsTheTool)
{
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch("-ft");
    Tick();
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_TRUE(folder.Exists("vando.ini"));
    EXPECT_TRUE(Messages().empty());
}

class RunnerStatus : public Runner, public testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(RunnerStatus, ShowsTheExitStatusAsDecimal)
{
    folder.Write("vandobatch.txt", kRequestA);
    exitStatus = GetParam().first;
    StartBatch("-ft");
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
    StartBatch("-ft");
    Tick();
    EXPECT_EQ(strRecorderError, "") << "the list is not locked while the tool runs";
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\nA;1;2;3;4;5;-new\r\n");
}

TEST_F(Runner, RequestTakenOffByOthersMeanwhileLeavesTheirListAlone)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    duringRun = [&] { folder.Write("vandobatch.txt", kRequestB + "\r\n"); };
    StartBatch("-ft");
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

    StartBatch("-ft -x");
    Tick();
    EXPECT_EQ(Text(IDC_RESULT), "5");
    std::ifstream args(dir + "/args.txt");
    EXPECT_EQ(string(std::istreambuf_iterator<char>(args), {}), "-ft -x\n") << "the option is passed as typed";
    EXPECT_EQ(Text(IDC_CALL), dir + "/vando.exe -ft -x");
}

struct ToolGone {
    const char* name;
    // Takes the tool away from the folder.
    std::function<void(const TempFolder&)> remove;
};

void PrintTo(const ToolGone& gone, std::ostream* os)
{
    *os << gone.name;
}

class RunnerToolGone : public Runner, public testing::WithParamInterface<ToolGone> {};

TEST_P(RunnerToolGone, StopsTheBatchAndKeepsTheRequestFirst)
{
    folder.Write("vando.ini", kIni);
    const string list = kRequestA + "\r\n" + kRequestB;
    folder.Write("vandobatch.txt", list);
    GetParam().remove(folder);
    StartBatch("-ft");
    Tick();

    EXPECT_EQ(Messages(), std::vector<string>{"The tool " + folder.Path("vando_original.exe").Str() +
                                              " could not be started! Batch stopped"});
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "not started"}}));
    EXPECT_EQ(PaintedRows(), ListRows());
    EXPECT_EQ(folder.Read("vandobatch.txt"), list);
    EXPECT_FALSE(g_bRunning);
    EXPECT_FALSE(headless::IsEnded(dlg));
    Tick();
    EXPECT_EQ(Messages().size(), 1u) << "the batch has stopped";

    // With the tool back, the next batch builds the request after all.
    std::filesystem::remove_all(folder.Path("vando_original.exe").Str());
    folder.Write("vando_original.exe", "the tool");
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "not started"}, {"1", "2", "3", "1", "0"}}));
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, RunnerToolGone, testing::Values(
    ToolGone{"Missing", [](const TempFolder& folder) { std::filesystem::remove(folder.Path("vando_original.exe").Str()); }},
    ToolGone{"FolderInItsPlace", [](const TempFolder& folder) {
        std::filesystem::remove(folder.Path("vando_original.exe").Str());
        std::filesystem::create_directory(folder.Path("vando_original.exe").Str());
    }}
), [](const testing::TestParamInfo<ToolGone>& info) { return string(info.param.name); });

TEST_F(Runner, RemoveToolDuringABatchStopsTheBatchFirst)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vando.exe", "recorder");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    StartBatch("-ft");
    Tick();
    headless::Click(dlg, IDC_REMOVE_TOOL);
    Tick();
    Tick();

    EXPECT_EQ(Messages(), std::vector<string>{"Batch tool removed"});
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n" + kRequestA + "2\r\n");
    EXPECT_EQ(folder.Read("vando.exe"), "the tool");
}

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
    StartBatch("-ft");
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
), [](const testing::TestParamInfo<StopCause>& info) { return string(info.param.name); });

struct SettingsFailure {
    const char* name;
    // Makes vando.ini unusable in the folder.
    std::function<void(const TempFolder&)> spoil;
};

void PrintTo(const SettingsFailure& failure, std::ostream* os)
{
    *os << failure.name;
}

class RunnerSettingsFailure : public Runner, public testing::WithParamInterface<SettingsFailure> {};

TEST_P(RunnerSettingsFailure, TellsThreeTimesAndEndsWithTheRequestStillFirst)
{
    folder.Write("vando.ini", kIni);
    GetParam().spoil(folder);
    const string settings = folder.Read("vando.ini");
    const string list = kRequestA + "\r\n" + kRequestB;
    folder.Write("vandobatch.txt", list);
    StartBatch("-ft");
    Tick();

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kSettingsFailed);
    EXPECT_EQ(messages[2], folder.Path("vando.ini").Str());
    for (const auto& shown : headless::MessageBoxes())
        EXPECT_EQ(shown.strCaption, AfxGetAppTitle());
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_EQ(folder.Read("vandobatch.txt"), list);
    EXPECT_EQ(folder.Read("vando.ini"), settings) << "left as it was";
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", ""}}));
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
    EXPECT_EQ(g_nRun, 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, RunnerSettingsFailure, testing::Values(
    SettingsFailure{"Unwritable", [](const TempFolder& folder) {
        // The writer's temporary file beside vando.ini cannot be made.
        std::filesystem::create_directory(folder.Path("vando.ini").Str() + "." + std::to_string(getpid()) + ".tmp");
    }},
    SettingsFailure{"Unreadable", [](const TempFolder& folder) { folder.MakeUnreadable("vando.ini"); }},
    SettingsFailure{"SavedAsUnicode", [](const TempFolder& folder) {
        folder.Write("vando.ini", string("\xFF\xFEs\0c\0=\0N\0\r\0\n\0", 14));
    }}
), [](const testing::TestParamInfo<SettingsFailure>& info) { return string(info.param.name); });

TEST_F(Runner, UnwritableSettingsShowTheTextThatWasMeantForThem)
{
    folder.Write("vando.ini", kIni);
    std::filesystem::create_directory(folder.Path("vando.ini").Str() + "." + std::to_string(getpid()) + ".tmp");
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch("-ft");
    Tick();
    ASSERT_EQ(Messages().size(), 3u);
    string expected = kIniWithA;
    for (size_t pos; (pos = expected.find("\r\n")) != string::npos;)
        expected.erase(pos, 1);
    EXPECT_EQ(Messages()[1], expected);
    EXPECT_EQ(folder.Read("vando.ini"), kIni);
}

TEST_F(Runner, UnreadableSettingsAreNeverOverwritten)
{
    folder.MakeUnreadable("vando.ini");
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch("-ft");
    Tick();
    EXPECT_TRUE(folder.IsUnreadable("vando.ini"));
}

TEST_F(Runner, TickWhileAStepShowsAMessageStartsNoSecondStep)
{
    folder.Write("vando.ini", kIni);
    std::filesystem::create_directory(folder.Path("vando.ini").Str() + "." + std::to_string(getpid()) + ".tmp");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB);
    int nTicks = 0;
    bool bHandled = true;
    headless::SetMessageBoxHandler([&](const headless::MessageBoxShown&) {
        ASSERT_TRUE(g_bRunning);
        if (nTicks++ == 0)
            bHandled = headless::Tick(dlg, ID_RUN_TIMER);
    });
    StartBatch("-ft");
    Tick();
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(g_nRun, 1);
    EXPECT_FALSE(bHandled) << "the tick is left to the default";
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
    StartBatch("-ft");
    Tick();

    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(Messages(), std::vector<string>{kListFailed});
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "3"}}));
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
        std::filesystem::create_directory(folder.Path("vandobatch.txt").Str() + "." + std::to_string(getpid()) + ".tmp");
        folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n");
    }, true},
    ListFailure{"LockedByAnotherProgram", [](const TempFolder& folder, CFolderLock& lock) {
        ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, 0));
        folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n");
    }, true},
    ListFailure{"UnreadableAfterTheRun", [](const TempFolder& folder, CFolderLock&) {
        folder.MakeUnreadable("vandobatch.txt");
    }, false}
), [](const testing::TestParamInfo<ListFailure>& info) { return string(info.param.name); });

TEST_F(Runner, ListLockedBeforeTheStepStopsTheBatch)
{
    folder.Write("vandobatch.txt", kRequestA);
    CFolderLock otherProgramsLock;
    ASSERT_TRUE(otherProgramsLock.Lock(folder.Dir(), kBatchListLock, 0));
    StartBatch("-ft");
    Tick();
    EXPECT_EQ(Messages(), std::vector<string>{"The batch list is locked by another program! Batch stopped"});
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(g_nRun, 0);
    EXPECT_FALSE(headless::IsEnded(dlg));
}

TEST_F(Runner, RemoveToolTellsWhatHappened)
{
    folder.Write("vando.exe", "recorder");
    folder.Write("vando_original.exe", "tool");
    headless::Open(dlg);
    headless::Click(dlg, IDC_REMOVE_TOOL);
    headless::Click(dlg, IDC_REMOVE_TOOL);
    EXPECT_EQ(Messages(), (std::vector<string>{"Batch tool removed", "Batch tool not installed! Nothing to remove"}));
    EXPECT_EQ(folder.Read("vando.exe"), "tool");
    EXPECT_FALSE(folder.Exists("vando_original.exe"));
    EXPECT_FALSE(headless::IsEnded(dlg));
}

TEST_F(Runner, SystemMenuOpensTheInfoBox)
{
    headless::Open(dlg);
    EXPECT_TRUE(headless::SysCommand(dlg, 0x10));
    EXPECT_TRUE(headless::SysCommand(dlg, 0x13)) << "the low four bits belong to the system";
    EXPECT_FALSE(headless::SysCommand(dlg, 0xF020)) << "minimise is left to the default";
    EXPECT_EQ(headless::ModalDialogs(), (std::vector<unsigned>{IDD_INFO, IDD_INFO}));
}

TEST_F(Runner, MinimisedDialogShowsItsIconCentred)
{
    headless::Open(dlg);
    EXPECT_FALSE(headless::Paint(dlg));
    EXPECT_TRUE(headless::IconsDrawn(dlg).empty());

    headless::SetIconic(dlg, true);
    headless::SetClientSize(dlg, 100, 61);
    EXPECT_TRUE(headless::Paint(dlg));
    EXPECT_EQ(headless::IconBackgroundErases(dlg), 1);
    const auto drawn = headless::IconsDrawn(dlg);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 34);
    EXPECT_EQ(drawn[0].y, 15);
    EXPECT_EQ(drawn[0].hIcon, AfxLoadIcon(IDI_RUNNER));
    EXPECT_EQ(headless::QueryDragIcon(dlg), AfxLoadIcon(IDI_RUNNER));
}

TEST_F(Runner, ExitEndsTheDialog)
{
    headless::Open(dlg);
    headless::Click(dlg, IDCANCEL);
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
}

} // namespace

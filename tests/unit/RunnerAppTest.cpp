// The runner as a program: its start, its switch and its exit status.
#include "NamedCase.h"
#include "RunnerFixture.h"
#include "runner/RunnerApp.h"

#include <functional>
#include <new>
#include <vector>

namespace {

using std::string;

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

// A runner that merely stands open hinders nobody: the night's "/run" beside
// it works the list off.
TEST_F(Runner, IdleRunnerLeavesTheFolderToAnotherRunnersBatch)
{
    folder.Write("vandobatch.txt", kTwoRequests);
    headless::SetProgramHandler([](const headless::ProgramRun&) { return 0; });
    int nOpen = 0;
    int nSecondsStatus = -1;
    headless::SetModalHandler([&](CDialog& open) {
        if (nOpen++ > 0) {
            for (int nTick = 0; nTick < 5; ++nTick)
                headless::Tick(open, ID_RUN_TIMER);
            return;
        }
        headless::SetArguments({"/run", "-ft"});
        CRunnerApp second;
        second.InitInstance();
        nSecondsStatus = second.ExitInstance();
    });
    CRunnerApp first;
    first.InitInstance();
    EXPECT_EQ(nSecondsStatus, 0);
    EXPECT_EQ(headless::ProgramRuns().size(), 2u);
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
    EXPECT_EQ(MessageTexts(), std::vector<string>{});
}

// While one runner's batch runs, another runner of the folder neither starts
// a batch nor removes the tool; runners of other folders go on.
TEST_F(Runner, BatchRunningInTheFolderKeepsOtherRunnersOut)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vando.exe", "recorder");
    folder.Write("vandobatch.txt", kTwoRequests);
    const string running = "A batch is already running in " + folder.Dir().Str() + "! ";
    int nUnattendedStatus = -1;
    std::vector<string> shownByOthers;
    CRunnerDlg other;
    TempFolder otherFolder;
    otherFolder.Write("vando_original.exe", "tool");
    otherFolder.Write("vandobatch.txt", kRequestB);
    int nInOtherFolder = 0;
    duringRun = [&] {
        if (seen.size() > 1)
            return;
        headless::SetArguments({"/run", "-ft"});
        CRunnerApp unattended;
        unattended.InitInstance();
        nUnattendedStatus = unattended.ExitInstance();

        StartBatch(other, "-ft");
        headless::Click(other, IDC_REMOVE_TOOL);
        shownByOthers = MessageTexts();

        headless::SetProgramPath(otherFolder.Path("vando_batchrunner"));
        CRunnerDlg inOtherFolder;
        StartBatch(inOtherFolder, "-ft");
        headless::Tick(inOtherFolder, ID_RUN_TIMER);
        nInOtherFolder = static_cast<int>(otherFolder.Read("vandobatch.txt").size());
        headless::SetProgramPath(folder.Path("vando_batchrunner"));
    };
    StartBatch(dlg, "-ft");
    Tick();

    EXPECT_EQ(nUnattendedStatus, CRunnerDlg::kStoppedEarly);
    EXPECT_EQ(shownByOthers, (std::vector<string>{running + "Batch not started", running + "Batch not started",
                                                  running + "Batch tool not removed"}));
    EXPECT_EQ(folder.Read("vando.exe"), "recorder");
    EXPECT_EQ(nInOtherFolder, 0) << "the other folder's batch ran";
    EXPECT_EQ(headless::ProgramRuns().size(), 2u) << "this folder's build and the other folder's";
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");

    // Once the batch has ended, the folder is free again.
    Tick();
    EXPECT_FALSE(g_bRunning);
    headless::Click(other, IDC_REMOVE_TOOL);
    EXPECT_EQ(MessageTexts().back(), "Batch tool removed");
}

// Tool statuses that stand for something happening during the build.
constexpr int kThrows = -99;
constexpr int kClosedDuringTheBuild = -98;

struct UnattendedCase : NamedCase {
    std::vector<CString> arguments;
    // The list before; the statuses the tool returns, run by run.
    string list;
    std::vector<int> statuses;
    // Spoils the folder before the start; none for a sound folder.
    std::function<void(const TempFolder&)> spoil;
    int exitStatus;
    // How the messages shown begin; an empty beginning stands for any
    // message.
    std::vector<string> messages;
    // The list and the record of failed requests afterwards.
    string listAfter;
    string failedAfter;
};

class RunnerUnattended : public Runner, public testing::WithParamInterface<UnattendedCase> {};

// Started with "/run", the runner works the list off with nobody at the
// screen and tells how it went by its exit status.
TEST_P(RunnerUnattended, RunsTheBatchClosesAndTellsHowItWent)
{
    const UnattendedCase& c = GetParam();
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", c.list);
    if (c.spoil)
        c.spoil(folder);
    size_t nRun = 0;
    headless::SetProgramHandler([&](const headless::ProgramRun&) {
        const int nStatus = c.statuses.at(nRun++);
        if (nStatus == kThrows)
            throw std::bad_alloc();
        if (nStatus == kClosedDuringTheBuild) {
            headless::Click(*AfxGetMainWnd(), IDCANCEL);
            return 0;
        }
        return nStatus;
    });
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
    for (size_t i = 0; i < MessageTexts().size(); ++i)
        begins.push_back(MessageTexts()[i].substr(0, i < c.messages.size() ? c.messages[i].size() : string::npos));
    EXPECT_EQ(begins, c.messages);
    EXPECT_EQ(nRun, c.statuses.size());
    for (const auto& run : headless::ProgramRuns())
        EXPECT_EQ(run.strArguments, "-ft -x");
    if (!headless::ModalDialogs().empty()) {
        EXPECT_EQ(typed, "-ft -x");
    }
    EXPECT_EQ(folder.Read("vandobatch.txt"), c.listAfter);
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), c.failedAfter);
}

void RemoveTool(const TempFolder& folder)
{
    folder.Remove("vando_original.exe");
}

INSTANTIATE_TEST_SUITE_P(Batches, RunnerUnattended, testing::Values(
    UnattendedCase{"EveryRunSucceeds", {"/run", "-ft", "-x"}, kTwoRequests, {0, 0}, nullptr, 0, {}, "", ""},
    UnattendedCase{"SwitchInAnyCase", {"/RUN", "-ft -x"}, kTwoRequests, {0, 0}, nullptr, 0, {}, "", ""},
    UnattendedCase{"NothingQueued", {"/run", "-ft -x"}, "", {}, nullptr, 0, {}, "", ""},
    UnattendedCase{"ARunFails", {"/run", "-ft -x"}, kTwoRequests, {0, 5}, nullptr, 1, {}, "", kRequestB + "\r\n"},
    UnattendedCase{"ANoteIsSetAside", {"/run", "-ft -x"}, "note\r\n" + kRequestA, {0}, nullptr, 1, {}, "", "note\r\n"},
    UnattendedCase{"StoppedEarly", {"/run", "-ft -x"}, kTwoRequests, {}, RemoveTool, 2, {"The tool "}, kTwoRequests, ""},
    // A failed run does not hide that the batch then stopped.
    UnattendedCase{"ARunFailsAndTheBatchStops", {"/run", "-ft -x"}, kTwoRequests, {5},
                   [](const TempFolder& folder) { folder.MakeUnreadable("vandobatch_failed.txt"); }, 2,
                   {"The failed request could not be added to "}, kTwoRequests, ""},
    // The two failures that close the runner in the middle of a step.
    UnattendedCase{"SettingsNotWritten", {"/run", "-ft -x"}, kTwoRequests, {},
                   [](const TempFolder& folder) { folder.BlockWrites("vando.ini"); }, 2,
                   {kSettingsFailed, "other=1\nscenery_name=A\n", ""}, kTwoRequests, ""},
    UnattendedCase{"ListNotUpdated", {"/run", "-ft -x"}, kTwoRequests, {0},
                   [](const TempFolder& folder) { folder.BlockWrites("vandobatch.txt"); }, 2, {kListFailed},
                   kTwoRequests, ""},
    UnattendedCase{"ToolThrows", {"/run", "-ft -x"}, kTwoRequests, {kThrows}, nullptr, 2,
                   {"The runner ran out of memory!"}, kTwoRequests, ""},
    UnattendedCase{"ClosedDuringABuild", {"/run", "-ft -x"}, kTwoRequests, {kClosedDuringTheBuild}, nullptr, 2, {},
                   kRequestB + "\r\n", ""},
    UnattendedCase{"UnknownSwitch", {"/ran", "-ft"}, kTwoRequests, {}, nullptr, CRunnerApp::kUsageStatus,
                   {"Usage: vando_batchrunner [/run [option]]"}, kTwoRequests, ""}
), CaseName());

// The usage box is where a user learns what an unattended run's status says.
TEST_F(Runner, UsageTellsWhatEachExitStatusMeans)
{
    headless::SetArguments({"/ran"});
    CRunnerApp app;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(MessageTexts().size(), 1u);
    const struct {
        int nStatus;
        const char* pszMeaning;
    } statuses[] = {
        {0, "every run returned 0 and the list is empty"},
        {1, "a run returned another status"},
        {2, "the batch stopped early"},
    };
    for (const auto& status : statuses)
        EXPECT_NE(MessageTexts()[0].find(std::to_string(status.nStatus) + " " + status.pszMeaning), string::npos)
            << MessageTexts()[0];
}

// The batch stops before its next request, so that none runs against the
// tool's old name, and the runner closes as at the batch's end.
TEST_F(Runner, RemoveToolDuringAnUnattendedBatchStopsItAndCloses)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vando.exe", "recorder");
    folder.Write("vandobatch.txt", kTwoRequests);
    headless::SetProgramHandler([](const headless::ProgramRun&) { return 0; });
    headless::SetArguments({"/run", "-ft"});
    headless::SetModalHandler([&](CDialog& open) {
        headless::Tick(open, ID_RUN_TIMER);
        headless::Click(open, IDC_REMOVE_TOOL);
        EXPECT_TRUE(headless::IsEnded(open)) << "closed by the click, not left open";
    });
    CRunnerApp app;
    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(app.ExitInstance(), 2);
    EXPECT_EQ(MessageTexts(), std::vector<string>{"Batch tool removed"});
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
    EXPECT_EQ(folder.Read("vando.exe"), "the tool");
}

// A recorder may keep the list for a while; the runner waits for it rather
// than stop a batch that nobody is there to start again.
TEST_F(Runner, UnattendedBatchWaitsForAListHeldForSeconds)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA);
    headless::SetProgramHandler([](const headless::ProgramRun&) { return 0; });
    headless::SetArguments({"/run", "-ft"});
    headless::SetModalHandler([&](CDialog& open) {
        ListHeldByAnotherProgram held(folder.Dir());
        for (int nTick = 0; nTick < 3 && !headless::IsEnded(open); ++nTick)
            headless::Tick(open, ID_RUN_TIMER);
    });
    CRunnerApp app;
    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<string>{});
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(folder.Read("vandobatch.txt"), "");
}

TEST_F(Runner, WindowThatCannotBeCreatedIsReported)
{
    CRunnerApp app;
    headless::SetDialogCreationError("The dialog template is missing.");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The runner's window could not be created! The dialog template is missing."});
    EXPECT_TRUE(headless::ModalDialogs().empty());
}

} // namespace

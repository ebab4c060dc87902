// The runner as a program: its start, its switch and its exit status.
#include "NamedCase.h"
#include "RunnerFixture.h"
#include "runner/RunnerApp.h"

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
        secondsMessages = MessageTexts();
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
    EXPECT_EQ(MessageTexts().size(), 1u);
}

struct UnattendedCase : NamedCase {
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

const string kTwoRequests = kRequestA + "\r\n" + kRequestB;

INSTANTIATE_TEST_SUITE_P(Batches, RunnerUnattended, testing::Values(
    UnattendedCase{"EveryRunSucceeds", {"/run", "-ft", "-x"}, kTwoRequests, {0, 0}, true, 0, {}, "", ""},
    UnattendedCase{"SwitchInAnyCase", {"/RUN", "-ft -x"}, kTwoRequests, {0, 0}, true, 0, {}, "", ""},
    UnattendedCase{"NothingQueued", {"/run", "-ft -x"}, "", {}, true, 0, {}, "", ""},
    UnattendedCase{"ARunFails", {"/run", "-ft -x"}, kTwoRequests, {0, 5}, true, 1, {}, "", kRequestB + "\r\n"},
    UnattendedCase{"StoppedEarly", {"/run", "-ft -x"}, kTwoRequests, {}, false, 2, {"The tool "}, kTwoRequests, ""},
    UnattendedCase{"UnknownSwitch", {"/ran", "-ft"}, kTwoRequests, {}, true, CRunnerApp::kUsageStatus,
                   {"Usage: vando_batchrunner [/run [option]]"}, kTwoRequests, ""}
), CaseName());

TEST_F(Runner, WindowThatCannotBeCreatedIsReported)
{
    CRunnerApp app;
    headless::SetDialogCreationError("The dialog template is missing.");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The runner's window could not be created! The dialog template is missing."});
    EXPECT_TRUE(headless::ModalDialogs().empty());
}

} // namespace

// The runner's dialog: its controls, its timer and what a click does.
#include "RunnerFixture.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "recorder/Recorder.h"

#include <filesystem>
#include <new>
#include <vector>

namespace {

using std::string;

// SetUp has set the folder and program path; the checks here cover what opening alone sets up:
// list columns, one timer, the system menu, the icons and the folder globals.
TEST_F(Runner, OpensWithItsColumnsTimerMenuAndIcon)
{
    headless::Open(dlg);

    // Headings and widths are paired, so one comparison covers the order, text and width of all
    // six columns.
    std::vector<std::pair<string, int>> columns;
    for (const auto& column : headless::ListColumns(dlg, IDC_RUN_LIST))
        columns.emplace_back(column.strHeading.Str(), column.nWidth);
    EXPECT_EQ(columns, (std::vector<std::pair<string, int>>{
                           {"Run", 80}, {"Long", 80}, {"Lat", 80}, {"Zom", 40}, {"Result", 60}, {"Time", 60}}));

    // Opening starts exactly one timer, ID 1, firing every 100 ms.
    const auto timers = headless::Timers(dlg);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].nIDEvent, 1u);
    EXPECT_EQ(timers[0].nElapseMs, 100u);

    // The info item follows a separator, with ID 0x10 and the text SetUp put in the string
    // resource.
    const auto menu = headless::SystemMenuItems(dlg);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].kind, kMenuSeparator);
    EXPECT_EQ(menu[1].kind, kMenuString);
    EXPECT_EQ(menu[1].nID, 0x10u);
    EXPECT_EQ(menu[1].strText, kInfoMenu);

    // The big and small icons are one handle, loaded from resource 128.
    EXPECT_EQ(headless::IconResourceId(headless::Icon(dlg, true)), 128u);
    EXPECT_EQ(headless::Icon(dlg, false), headless::Icon(dlg, true));
    EXPECT_GE(headless::UpdateCount(dlg), 1);
    // The folder comes from the program path set in SetUp, and the batch list is vandobatch.txt
    // inside it; no batch is running yet.
    EXPECT_EQ(g_strDir, folder.Dir());
    EXPECT_EQ(g_strBatchFile, folder.Path("vandobatch.txt"));
    EXPECT_FALSE(g_bRunning);
    // Joining the three texts checks in one step that option, result and call all start empty.
    EXPECT_EQ(Text(IDC_OPTION) + Text(IDC_RESULT) + Text(IDC_CALL), "");
}

// The widths are at 96 dots per inch; on a denser screen the columns grow
// with the dialog, or their texts are cut.
TEST_F(Runner, ColumnsGrowWithTheScreensDpi)
{
    // Each row's widths are the 96-dpi widths times dpi/96: at 120 dpi, 80 becomes 100, 40 becomes
    // 50 and 60 becomes 75; at 144 dpi they are one and a half times as wide.
    const struct {
        int nDpi;
        std::vector<int> widths;
    } cases[] = {
        {96, {80, 80, 80, 40, 60, 60}},
        {120, {100, 100, 100, 50, 75, 75}},
        {144, {120, 120, 120, 60, 90, 90}},
    };
    for (const auto& c : cases) {
        // The dpi is set before each Open, so that each opening builds its columns at that dpi.
        headless::SetScreenDpi(c.nDpi);
        headless::Open(dlg);
        std::vector<int> widths;
        for (const auto& column : headless::ListColumns(dlg, IDC_RUN_LIST))
            widths.push_back(column.nWidth);
        EXPECT_EQ(widths, c.widths) << c.nDpi << " dpi";
    }
}

TEST_F(Runner, NoInfoItemWithoutItsMenuText)
{
    // With an empty menu text not even the separator is added.
    headless::SetStringResource(IDS_INFO_MENU, "");
    headless::Open(dlg);
    EXPECT_TRUE(headless::SystemMenuItems(dlg).empty());
}

TEST_F(Runner, PathWithoutSeparatorTakesTheExecutablesFolder)
{
    // For a bare name with no folder part, the runner's folder is the parent folder of the
    // module's own file name.
    headless::SetProgramPath("vando_batchrunner");
    headless::Open(dlg);
    EXPECT_EQ(g_strDir.Str(), std::filesystem::path(platform::ModuleFileName().Str()).parent_path().string());
}

TEST_F(Runner, RunBatchOnlySetsTheFlagAndAnEmptyListEndsTheBatch)
{
    // No vandobatch.txt exists here. Run Batch sets g_bRunning but starts no program itself; the
    // work waits for the run timer.
    StartBatch(dlg, "-ft");
    EXPECT_TRUE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());

    // The first tick finds no request and ends the batch quietly: no run, no message, no row, and
    // g_nRun still 0.
    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(g_nRun, 0);
}

TEST_F(Runner, OnlyTheRunTimerOfARunningBatchStartsAStep)
{
    // Neither Tick() before Run Batch nor a tick of timer 2 starts anything; a step needs the run
    // timer and a running batch.
    folder.Write("vandobatch.txt", kRequestA);
    headless::Open(dlg);
    Tick();
    headless::Tick(dlg, 2);
    EXPECT_TRUE(headless::ProgramRuns().empty()) << "before Run Batch";

    // After Run Batch, a tick of the other timer still starts nothing and leaves the list as it
    // was.
    headless::Click(dlg, IDC_RUN_BATCH);
    headless::Tick(dlg, 2);
    EXPECT_TRUE(headless::ProgramRuns().empty()) << "another timer during the batch";
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestA);

    // The run timer's tick makes the first program run.
    Tick();
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
}

TEST_F(Runner, WaitingCountFollowsTheList)
{
    // The list holds three requests around a blank line. Blank lines are not counted, so the
    // dialog opens with three waiting.
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    std::vector<string> shownDuringRuns;
    // The first build records a fourth request into the list, as the tool may while it runs.
    duringRun = [&] {
        shownDuringRuns.push_back(Text(IDC_WAITING));
        if (shownDuringRuns.size() == 1) {
            EXPECT_EQ(RecordRequest(folder.Dir(), "-new"), "");
        }
    };
    headless::Open(dlg);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 3") << "read when the dialog opens";
    headless::Type(dlg, IDC_OPTION, "-ft");
    headless::Click(dlg, IDC_RUN_BATCH);
    // After the first build the count is 3 again: request A left the list and the recorded request
    // joined it.
    Tick();
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 3") << "one run, one recorded meanwhile";
    // The four ticks make three builds (B, A2 and the recorded request) and one step that finds
    // the list empty and ends the batch.
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 0");
    // Each build leaves out the request being built: 3 listed minus 1 gives 2, then B, A2 and the
    // recorded request give 2, then 1, then 0.
    EXPECT_EQ(shownDuringRuns, (std::vector<string>{"Waiting: 2", "Waiting: 2", "Waiting: 1", "Waiting: 0"}))
        << "the request being built is not waiting";
}

TEST_F(Runner, WaitingCountOfAListFoundEmptyIsNone)
{
    folder.Write("vandobatch.txt", kTwoRequests);
    headless::Open(dlg);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 2");
    // Emptied by hand meanwhile.
    folder.Write("vandobatch.txt", "");
    // The count shown at opening is not reused: the tick reads the list again, finds it empty and
    // ends the batch with 0.
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 0");
}

TEST_F(Runner, WaitingCountOfAListThatCannotBeReadIsUnknown)
{
    // A file that exists but cannot be opened shows an unknown count, "?", not 0.
    folder.MakeUnreadable("vandobatch.txt");
    headless::Open(dlg);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: ?");
}

// While the tool runs the window goes on taking messages; the user's input
// is not taken until the run is over, but for the way to stop.
TEST_F(Runner, OnlyExitIsTakenWhileTheToolRuns)
{
    // The program handler calls duringRun inside each build, so these clicks arrive while the tool
    // runs.
    folder.Write("vando.ini", kIni);
    folder.Write("vando.exe", "recorder");
    folder.Write("vandobatch.txt", kTwoRequests);
    const std::vector<int> inputs = {IDCANCEL, IDC_RUN_BATCH, IDC_OPTION, IDC_REMOVE_TOOL};
    std::vector<bool> enabledDuringRun;
    duringRun = [&] {
        // Only the first build records states and sends input; the second runs untouched.
        if (!enabledDuringRun.empty())
            return;
        for (const int nID : inputs)
            enabledDuringRun.push_back(headless::IsEnabled(dlg, nID));
        headless::Click(dlg, IDC_REMOVE_TOOL);
        headless::Click(dlg, IDC_RUN_BATCH);
        headless::Type(dlg, IDC_OPTION, "-other");
        headless::SysCommand(dlg, ID_SYS_INFO);
        // A run timer tick during a build is not handled, so no second step starts inside the
        // first.
        EXPECT_FALSE(headless::Tick(dlg, ID_RUN_TIMER));
    };
    StartBatch(dlg, "-ft");
    Tick();

    // During the build only Exit stays enabled. Run Batch, the option box and Remove Tool are
    // disabled, and all four are enabled again afterwards.
    EXPECT_EQ(enabledDuringRun, (std::vector<bool>{true, false, false, false}));
    for (const int nID : inputs)
        EXPECT_TRUE(headless::IsEnabled(dlg, nID)) << nID;
    // No input sent during the build took effect: no extra run, no removal, vando.exe unchanged,
    // no info box, and the dialog still open.
    EXPECT_EQ(headless::ProgramRuns().size(), 1u) << "no second step from a tick during the run";
    EXPECT_TRUE(MessageTexts().empty()) << "no removal";
    EXPECT_EQ(folder.Read("vando.exe"), "recorder");
    EXPECT_TRUE(headless::ModalDialogs().empty()) << "no info box";
    EXPECT_FALSE(headless::IsEnded(dlg));
    Tick();
    ASSERT_EQ(headless::ProgramRuns().size(), 2u);
    // The option typed during the build was dropped, so the second build still gets "-ft".
    EXPECT_EQ(headless::ProgramRuns()[1].strArguments, "-ft") << "the option typed before the run";
}

// Enter would close the dialog with the request half done.
TEST_F(Runner, EnterIsIgnoredWhileTheToolRuns)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    // Each build clicks OK; while the tool runs, the click neither ends the dialog nor stops the
    // batch.
    duringRun = [&] { headless::Click(dlg, IDOK); };
    StartBatch(dlg, "-ft");
    Tick();
    EXPECT_FALSE(headless::IsEnded(dlg));
    // Three ticks give two builds and one step that ends the batch.
    Tick();
    EXPECT_EQ(headless::ProgramRuns().size(), 2u) << "the batch goes on";
    Tick();
    EXPECT_FALSE(g_bRunning);

    // With duringRun cleared, the next OK comes after the batch and ends the dialog with IDOK.
    duringRun = nullptr;
    headless::Click(dlg, IDOK);
    EXPECT_TRUE(headless::IsEnded(dlg)) << "once the batch has ended, Enter closes";
    EXPECT_EQ(headless::EndResult(dlg), IDOK);
}

// Exit, Escape, the close box and the system's close command all arrive as
// the cancel command: during a build the runner says it will stop, lets the
// build end and take its request off, and closes before the next.
TEST_F(Runner, ClosingDuringABuildStopsAfterIt)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    std::vector<string> shownAfterTheClose;
    bool bEndedDuringTheBuild = true;
    duringRun = [&] {
        // Cancel is clicked twice in the same build; both clicks leave the dialog open until the
        // build returns.
        headless::Click(dlg, IDCANCEL);
        headless::Click(dlg, IDCANCEL);
        shownAfterTheClose = {Text(IDCANCEL), Text(IDC_CALL)};
        bEndedDuringTheBuild = headless::IsEnded(dlg);
    };
    // Exit status 5 marks the build's request as failed.
    exitStatus = 5;
    StartBatch(dlg, "-ft");
    Tick();

    EXPECT_EQ(shownAfterTheClose,
              (std::vector<string>{"Stopping...", "Stopping: the runner closes when this build has ended"}));
    EXPECT_FALSE(bEndedDuringTheBuild);
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    // The single row is run 0: Long 2, Lat 3 and Zom 1 from A;1;2;3;4;5, result 5, and a time
    // under a second.
    EXPECT_EQ(ListRows(), (Rows{{"0", "2", "3", "1", "5", "0:00"}}));
    // Request A left the list for vandobatch_failed.txt; B and A2 stay, since the runner closed
    // before building B.
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n" + kRequestA + "2\r\n");
    EXPECT_EQ(folder.Read("vandobatch_failed.txt"), kRequestA + "\r\n");
    EXPECT_TRUE(MessageTexts().empty());
}

// Between two builds nothing is under way: the runner closes at once, and
// an unattended batch closed so has stopped early.
TEST_F(Runner, ClosingBetweenTwoBuildsOfAnUnattendedBatchStopsIt)
{
    folder.Write("vandobatch.txt", kTwoRequests);
    // The option is given before Open, and the batch then starts without a Run Batch click.
    dlg.RunUnattended("-ft");
    headless::Open(dlg);
    Tick();
    // After one successful build the status reads every run succeeded; Cancel between builds turns
    // it into stopped early.
    EXPECT_EQ(dlg.Status(), CRunnerDlg::kEveryRunSucceeded);
    headless::Click(dlg, IDCANCEL);
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(dlg.Status(), CRunnerDlg::kStoppedEarly);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    // Only A was built and taken off; B stays for a later batch.
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n");
}

// Anything unexpected in a step ends the runner with a message that says
// what happened; the request stays first.
TEST_F(Runner, UnexpectedErrorInAStepIsToldAndClosesTheRunner)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", kTwoRequests);
    // bad_alloc is thrown from inside the build, where the runner's step must catch it.
    duringRun = [] { throw std::bad_alloc(); };
    StartBatch(dlg, "-ft");
    Tick();
    // The out-of-memory message says the runner closes; the list keeps every byte, with A still
    // first.
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The runner ran out of memory! The runner closes; requests not yet "
                                                  "built stay in the list."});
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(folder.Read("vandobatch.txt"), kTwoRequests);
}

TEST_F(Runner, RemoveToolDuringABatchStopsTheBatchFirst)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vando.exe", "recorder");
    folder.Write("vandobatch.txt", kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA + "2");
    // A is built on the first tick. Remove Tool then ends the batch before removing, so the next
    // two ticks build nothing.
    StartBatch(dlg, "-ft");
    Tick();
    headless::Click(dlg, IDC_REMOVE_TOOL);
    Tick();
    Tick();

    EXPECT_EQ(MessageTexts(), std::vector<string>{"Batch tool removed"});
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(folder.Read("vandobatch.txt"), kRequestB + "\r\n" + kRequestA + "2\r\n");
    // Removal put vando_original.exe, written as "the tool" in SetUp, back as vando.exe; B and A2
    // stay listed.
    EXPECT_EQ(folder.Read("vando.exe"), "the tool");
}

TEST_F(Runner, TickWhileAStepShowsAMessageStartsNoSecondStep)
{
    folder.Write("vando.ini", kIni);
    // BlockWrites makes every write of vando.ini fail, so the step shows message boxes.
    folder.BlockWrites("vando.ini");
    folder.Write("vandobatch.txt", kTwoRequests);
    int nTicks = 0;
    bool bHandled = true;
    // The handler ticks the run timer once, from inside the first box, while g_bRunning is still
    // set.
    headless::SetMessageBoxHandler([&](const headless::MessageBoxShown&) {
        ASSERT_TRUE(g_bRunning);
        if (nTicks++ == 0)
            bHandled = headless::Tick(dlg, ID_RUN_TIMER);
    });
    StartBatch(dlg, "-ft");
    Tick();
    // Three boxes, one row and g_nRun of 1 show a single step; the tick from inside the box went
    // to the default handling.
    EXPECT_EQ(MessageTexts().size(), 3u);
    EXPECT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(g_nRun, 1);
    EXPECT_FALSE(bHandled) << "the tick is left to the default";
}

// Such a vando.ini is not written over, and its bytes would mean nothing in
// a box: the box shows what the request alone would have written.
TEST_F(Runner, SettingsSavedAsUnicodeAreNotShownAsTheirBytes)
{
    // These bytes are a vando.ini saved in the Unicode form named above; the runner neither
    // rewrites the file nor shows its bytes.
    folder.Write("vando.ini", string("\xFF\xFEs\0c\0=\0N\0\r\0\n\0", 14));
    folder.Write("vandobatch.txt", kRequestA);
    StartBatch(dlg, "-ft");
    Tick();
    // The boxes show the failure text, the settings request A alone would write (joined by LF),
    // and the file's path.
    EXPECT_EQ(MessageTexts(), (std::vector<string>{kSettingsFailed, kOnlyTheRequestsSettings,
                                                   folder.Path("vando.ini").Str()}));
}

TEST_F(Runner, RemoveToolTellsWhatHappened)
{
    folder.Write("vando.exe", "recorder");
    folder.Write("vando_original.exe", "tool");
    headless::Open(dlg);
    // The first click moves vando_original.exe over vando.exe. The second finds no original and
    // says there is nothing to remove. Neither click closes the dialog.
    headless::Click(dlg, IDC_REMOVE_TOOL);
    headless::Click(dlg, IDC_REMOVE_TOOL);
    EXPECT_EQ(MessageTexts(), (std::vector<string>{"Batch tool removed", "Batch tool not installed! Nothing to remove"}));
    EXPECT_EQ(folder.Read("vando.exe"), "tool");
    EXPECT_FALSE(folder.Exists("vando_original.exe"));
    EXPECT_FALSE(headless::IsEnded(dlg));
}

TEST_F(Runner, SystemMenuOpensTheInfoBox)
{
    headless::Open(dlg);
    // Commands are compared with the low four bits cleared: 0x13 masked with 0xFFF0 is 0x10, the
    // info item, so both open the info box.
    EXPECT_TRUE(headless::SysCommand(dlg, 0x10));
    EXPECT_TRUE(headless::SysCommand(dlg, 0x13)) << "the low four bits belong to the system";
    EXPECT_FALSE(headless::SysCommand(dlg, 0xF020)) << "minimise is left to the default";
    EXPECT_EQ(headless::ModalDialogs(), (std::vector<unsigned>{IDD_INFO, IDD_INFO}));
}

TEST_F(Runner, MinimisedDialogShowsItsIconCentred)
{
    headless::Open(dlg);
    // A dialog that is not minimised paints nothing itself, so no icon is drawn.
    EXPECT_FALSE(headless::Paint(dlg));
    EXPECT_TRUE(headless::IconsDrawn(dlg).empty());

    headless::SetIconic(dlg, true);
    // Odd sizes: the centre is rounded up both ways.
    headless::SetClientSize(dlg, 101, 61);
    // With a 32-pixel icon the position is (101 - 32 + 1) / 2 = 35 across and (61 - 32 + 1) / 2 =
    // 15 down, after one background erase.
    EXPECT_TRUE(headless::Paint(dlg));
    EXPECT_EQ(headless::IconBackgroundErases(dlg), 1);
    const auto drawn = headless::IconsDrawn(dlg);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 35);
    EXPECT_EQ(drawn[0].y, 15);
    EXPECT_EQ(drawn[0].hIcon, AfxLoadIcon(IDI_RUNNER));
    // The drag icon of the minimised dialog is the same IDI_RUNNER icon.
    EXPECT_EQ(headless::QueryDragIcon(dlg), AfxLoadIcon(IDI_RUNNER));
}

TEST_F(Runner, ExitEndsTheDialog)
{
    headless::Open(dlg);
    // With no batch running, Exit ends the dialog at once with IDCANCEL.
    headless::Click(dlg, IDCANCEL);
    EXPECT_TRUE(headless::IsEnded(dlg));
    EXPECT_EQ(headless::EndResult(dlg), IDCANCEL);
}

} // namespace

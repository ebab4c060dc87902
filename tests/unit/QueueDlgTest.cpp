// The Queue dialog on its own and inside the runner: what it shows, what a
// click changes, and how it meets a batch that runs.
#include "RunnerFixture.h"
#include "common/FileNames.h"
#include "platform/FolderLock.h"
#include "runner/QueueDlg.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using std::string;

// A third request, with its own argument, beside kRequestA and kRequestB, so that moves and
// removals have a middle and an end to work on.
const string kRequestC = "C;1;2;3;4;5;-cj";
// A line the dialog shows as "not a request", with empty request cells, and leaves out of the
// waiting count.
const string kNote = "Tomorrow, after the update:";
// The mark tests put before the first line to check that it never becomes part of the first
// request.
const string kMark = "\xEF\xBB\xBF";

// Takes any dialog, so it reads the fixture's own Queue dialog and also the one passed to the
// runner's modal handler.
Rows QueueRowsOf(const CDialog& dlg)
{
    return AsRows(headless::ListRows(dlg, IDC_QUEUE_LIST));
}

class QueueDialog : public testing::Test {
protected:
    // Resetting on both sides keeps the headless state of one test out of the next.
    void SetUp() override { headless::Reset(); }
    void TearDown() override { headless::Reset(); }

    CQueueDlg& Open(const char* pszBuilding = "")
    {
        // Each call builds a new dialog in place of the last one; pszBuilding names the request
        // the runner is building, and "" means none.
        dlg = std::make_unique<CQueueDlg>(folder.Dir(), pszBuilding, kTestLockTimeoutMs, nullptr);
        headless::Open(*dlg);
        return *dlg;
    }
    Rows Shown() const { return QueueRowsOf(*dlg); }
    string Count() const { return headless::ControlText(*dlg, IDC_QUEUE_COUNT).Str(); }
    // Selects exactly these rows, then clicks; an empty vector clears the selection.
    void ClickOn(std::vector<int> rows, int nButton)
    {
        headless::Select(*dlg, IDC_QUEUE_LIST, rows);
        headless::Click(*dlg, nButton);
    }

    TempFolder folder;
    std::unique_ptr<CQueueDlg> dlg;
};

TEST_F(QueueDialog, ShowsEveryLineInListOrderWithRepeatsNotesAndTheCount)
{
    // The mark is not part of A's scenery name. The note is listed but not counted, and the second
    // A is marked as a repeat of row 1 and counted, so A, B and A make "Waiting: 3".
    folder.Write(kBatchListFile, kMark + kRequestA + "\r\n" + kNote + "\r\n" + kRequestB + "\r\n" + kRequestA);
    Open();
    std::vector<string> headings;
    for (const auto& column : headless::ListColumns(*dlg, IDC_QUEUE_LIST))
        headings.push_back(column.strHeading.Str());
    EXPECT_EQ(headings, (std::vector<string>{"#", "Scenery", "Zoom", "Long", "Lat", "Hi-res m", "Low-res m",
                                             "Argument", "Note"}));
    EXPECT_EQ(Shown(), (Rows{{"1", "A", "1", "2", "3", "4", "5", "-ft", ""},
                             {"2", kNote, "", "", "", "", "", "", "not a request"},
                             {"3", "B", "6", "7", "8", "9", "10", "", ""},
                             {"4", "A", "1", "2", "3", "4", "5", "-ft", "repeats #1"}}));
    EXPECT_EQ(Count(), "Waiting: 3");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(QueueDialog, AnEmptyOrMissingListShowsNothingWaiting)
{
    Open();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Count(), "Waiting: 0");
    headless::Click(*dlg, IDC_QUEUE_REMOVE);
    headless::Click(*dlg, IDC_QUEUE_TOP);
    EXPECT_TRUE(MessageTexts().empty()) << "nothing selected, nothing to do";
    // Clicks with nothing selected neither write nor create the list file.
    EXPECT_FALSE(folder.Exists(kBatchListFile));
}

// The recorder appends while the dialog shows the list it read: the change
// is made on the list as it stands then, and the new request stays.
TEST_F(QueueDialog, ARequestRecordedWhileItIsOpenStaysAndAppears)
{
    folder.Write(kSettingsFile, kIni);
    folder.Write(kBatchListFile, kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestC);
    Open();
    // RecordRequest returns "" on success and appends request N behind the dialog's back; removing
    // row 1 (B) then works on the list as it is on disk and keeps N, and every line written ends
    // in "\r\n".
    ASSERT_EQ(RecordRequest(folder.Dir(), "-new"), "");
    ClickOn({1}, IDC_QUEUE_REMOVE);
    const string recorded = "N;17;8.5;50.1;3000;9000;-new";
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestA + "\r\n" + kRequestC + "\r\n" + recorded + "\r\n");
    ASSERT_EQ(Shown().size(), 3u) << "read again after the change";
    EXPECT_EQ(Shown()[2][1], "N");
    EXPECT_TRUE(MessageTexts().empty());

    ClickOn({2}, IDC_QUEUE_TOP);
    EXPECT_EQ(folder.Read(kBatchListFile), recorded + "\r\n" + kRequestA + "\r\n" + kRequestC + "\r\n");
    // Moving N to the top moves the selection with it, to row 0.
    EXPECT_EQ(headless::SelectedRows(*dlg, IDC_QUEUE_LIST), std::vector<int>{0}) << "the moved one stays selected";
    // Traced: [N, A, C], then down on row 0 gives [A, N, C], down on row 1 gives [A, C, N], and up
    // on row 2 gives [A, N, C].
    ClickOn({0}, IDC_QUEUE_DOWN);
    ClickOn({1}, IDC_QUEUE_DOWN);
    ClickOn({2}, IDC_QUEUE_UP);
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestA + "\r\n" + recorded + "\r\n" + kRequestC + "\r\n");
}

TEST_F(QueueDialog, RemovingSeveralAsksFirst)
{
    folder.Write(kBatchListFile, kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestC);
    Open();
    ClickOn({0, 2}, IDC_QUEUE_REMOVE);
    // The answer to a yes/no box is No until SetYesNoAnswer(true), so the first removal of two
    // rows writes nothing.
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_TRUE(headless::MessageBoxes()[0].bYesNo);
    EXPECT_EQ(MessageTexts()[0], "Remove the 2 selected requests from the list?");
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestC) << "answered No";

    headless::SetYesNoAnswer(true);
    ClickOn({0, 2}, IDC_QUEUE_REMOVE);
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestB + "\r\n");
    EXPECT_EQ(Count(), "Waiting: 1");
    ClickOn({0}, IDC_QUEUE_REMOVE);
    // Still two boxes in all: removing one request added no question.
    EXPECT_EQ(headless::MessageBoxes().size(), 2u) << "one is removed without a question";
    EXPECT_EQ(folder.Read(kBatchListFile), "");
}

TEST_F(QueueDialog, AChangeWhoseRequestIsGoneChangesNothingAndSaysSo)
{
    folder.Write(kBatchListFile, kTwoRequests);
    Open();
    // The file now holds only B while the dialog still shows A at row 0, so moving A to the top
    // finds it gone, writes nothing and reads the list again: one row.
    folder.Write(kBatchListFile, kRequestB);
    ClickOn({0}, IDC_QUEUE_TOP);
    EXPECT_EQ(MessageTexts(), std::vector<string>{"The request is no longer in the list: it was built meanwhile, or "
                                                  "the list was changed by hand. Nothing was changed"});
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestB);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(QueueDialog, TheRequestBeingBuiltIsShownAndStays)
{
    folder.Write(kBatchListFile, kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA);
    headless::SetYesNoAnswer(true);
    // A is being built, so row 0 is marked "being built" and counted out of "Waiting: 2", the
    // count being B and the later A. That later A is a repeat and can still be moved.
    Open(kRequestA.c_str());
    EXPECT_EQ(Shown()[0][8], "being built");
    EXPECT_EQ(Shown()[2][8], "repeats #1");
    EXPECT_EQ(Count(), "Waiting: 2");
    const string refused = "The request being built cannot be removed or moved. Nothing was changed";
    // The selection includes the request being built, so the whole removal is refused, even with
    // Yes answered, and so is moving it down.
    ClickOn({0, 1}, IDC_QUEUE_REMOVE);
    ClickOn({0}, IDC_QUEUE_DOWN);
    EXPECT_EQ(MessageTexts(), (std::vector<string>{refused, refused}));
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestA);
    ClickOn({2}, IDC_QUEUE_TOP);
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestA + "\r\n" + kRequestA + "\r\n" + kRequestB + "\r\n");
}

TEST_F(QueueDialog, QueuesFailedBuildsAgainAndTellsWhatWasLeft)
{
    // The full path of the failed file, since every message below names it that way.
    const string failed = folder.Path(kFailedListFile).Str();
    folder.Write(kBatchListFile, kRequestA);
    Open();
    // Three clicks meet three states of the failed file: missing, ending in the unfinished
    // "C;1;2", and not writable; each adds one message, and only finished lines are added to the
    // list.
    headless::Click(*dlg, IDC_QUEUE_REQUEUE);
    folder.Write(kFailedListFile, kRequestB + "\r\nC;1;2");
    headless::Click(*dlg, IDC_QUEUE_REQUEUE);
    EXPECT_EQ(Shown().size(), 2u);
    folder.Write(kFailedListFile, kRequestC + "\r\n");
    folder.BlockWrites(kFailedListFile);
    headless::Click(*dlg, IDC_QUEUE_REQUEUE);
    EXPECT_EQ(MessageTexts(), (std::vector<string>{
        "There are no failed builds in " + failed,
        "The last line of " + failed + " is unfinished (it may be being written) and stays there",
        "The failed builds were added to the list, but " + failed + " could not be emptied: they are in both files now"}));
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestC + "\r\n");
    EXPECT_EQ(Count(), "Waiting: 3");
}

TEST_F(QueueDialog, AListHeldOrUnreadableIsShownAsUnknown)
{
    folder.Write(kBatchListFile, kRequestA);
    {
        // While the lock is held in this block, opening and the Requeue click both meet a locked
        // list; leaving the block ends the lock, so the second Open meets the unreadable file
        // instead.
        CFolderLock lock;
        ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, kTestLockTimeoutMs));
        Open();
        EXPECT_EQ(Count(), "Waiting: ?");
        ClickOn({}, IDC_QUEUE_REQUEUE);
    }
    folder.MakeUnreadable(kBatchListFile);
    Open();
    EXPECT_EQ(Count(), "Waiting: ?");
    // The messages in order: three while the lock was held, then one for the unreadable list.
    EXPECT_EQ(MessageTexts(), (std::vector<string>{"The batch list is locked by another program! Nothing was changed",
                                                   "The batch list is locked by another program! Nothing was changed",
                                                   "The batch list is locked by another program! Nothing was changed",
                                                   "The batch list could not be read! Nothing was changed"}));
}

// The dialog opened from the runner while the tool builds a request.
TEST_F(Runner, QueueOpensDuringABuildAndItsFirstRequestIsBuiltNext)
{
    folder.Write(kSettingsFile, kIni);
    folder.Write(kBatchListFile, kRequestA + "\r\n" + kRequestB + "\r\n" + kRequestC);
    Rows shownDuringBuild;
    bool bTickStartedAStep = true;
    // Runs when the Queue dialog opens during the first run: it records the rows shown, tries a
    // timer tick, which must start no step, then moves row 2 (C) to the top.
    headless::SetModalHandler([&](CDialog& queue) {
        shownDuringBuild = QueueRowsOf(queue);
        bTickStartedAStep = headless::Tick(dlg, ID_RUN_TIMER);
        headless::Select(queue, IDC_QUEUE_LIST, {2});
        headless::Click(queue, IDC_QUEUE_TOP);
    });
    // Clicks Queue only during the first run, while the runner has an entry for that run in seen.
    duringRun = [&] {
        if (seen.size() == 1) {
            EXPECT_TRUE(headless::IsEnabled(dlg, IDC_QUEUE));
            headless::Click(dlg, IDC_QUEUE);
        }
    };
    StartBatch(dlg, "-ft");
    // Three requests need three runs: A first, then C, which was moved to the top while A was
    // being built, then B.
    for (int i = 0; i < 4; ++i)
        Tick();

    EXPECT_EQ(headless::ModalDialogs(), std::vector<unsigned>{IDD_QUEUE});
    ASSERT_EQ(shownDuringBuild.size(), 3u);
    EXPECT_EQ(shownDuringBuild[0][8], "being built");
    EXPECT_FALSE(bTickStartedAStep) << "no step starts while the dialog is open";
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[1].ini.find("scenery_name=C"), string::npos) << "the request moved to the top is built next";
    EXPECT_NE(seen[2].ini.find("scenery_name=B"), string::npos);
    // Every request was built, so the list ends empty.
    EXPECT_EQ(folder.Read(kBatchListFile), "");
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Runner, QueueOpensBetweenBuildsAndTheWaitingCountFollows)
{
    folder.Write(kBatchListFile, kTwoRequests);
    // The dialog opens between builds, with no batch running; the handler removes row 0 (A), and
    // the runner's own count follows to "Waiting: 1" once the dialog closes.
    headless::SetModalHandler([&](CDialog& queue) {
        headless::Select(queue, IDC_QUEUE_LIST, {0});
        headless::Click(queue, IDC_QUEUE_REMOVE);
    });
    headless::Open(dlg);
    headless::Click(dlg, IDC_QUEUE);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 1");
    EXPECT_EQ(folder.Read(kBatchListFile), kRequestB + "\r\n");
}

// A note typed into the list is never handed to the tool: it is kept with
// the failed requests and the batch goes on.
TEST_F(Runner, ALineThatIsNotARequestIsSetAsideAndTheBatchGoesOn)
{
    folder.Write(kSettingsFile, kIni);
    // Neither the note nor "xy;1;2;3;4" reaches the tool: there is one program run, for A. Their
    // rows show "not a request", and both lines go to the failed file in list order.
    folder.Write(kBatchListFile, kNote + "\r\n" + kRequestA + "\r\nxy;1;2;3;4\r\n");
    StartBatch(dlg, "-ft");
    for (int i = 0; i < 4; ++i)
        Tick();
    ASSERT_EQ(headless::ProgramRuns().size(), 1u);
    EXPECT_EQ(seen[0].ini, kIniWithA);
    EXPECT_EQ(ListRows(), (Rows{{"0", "", "", "", "not a request", ""}, {"1", "2", "3", "1", "0", "0:00"},
                                {"2", "", "", "", "not a request", ""}}));
    EXPECT_EQ(folder.Read(kFailedListFile), kNote + "\r\nxy;1;2;3;4\r\n");
    EXPECT_EQ(folder.Read(kBatchListFile), "");
    EXPECT_FALSE(g_bRunning);
    EXPECT_TRUE(MessageTexts().empty());
}

// Notepad's "UTF-8 with BOM", and a recorder adding to a list Notepad saved
// empty that way.
TEST_F(Runner, AMarkBeforeTheFirstRequestIsNoPartOfIt)
{
    folder.Write(kSettingsFile, kIni);
    // The list holds only the mark, so the request the recorder adds comes after it.
    folder.Write(kBatchListFile, kMark);
    ASSERT_EQ(RecordRequest(folder.Dir(), "-ft"), "");
    // Puts A after the mark and before the recorded line; substr drops the mark from what the
    // recorder wrote, so it appears once, at the start.
    folder.Write(kBatchListFile, kMark + kRequestA + "\r\n" + folder.Read(kBatchListFile).substr(kMark.size()));
    headless::Open(dlg);
    EXPECT_EQ(Text(IDC_WAITING), "Waiting: 2");
    headless::Type(dlg, IDC_OPTION, "-ft");
    headless::Click(dlg, IDC_RUN_BATCH);
    Tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ini, kIniWithA);
    // Building A rewrites the list without the mark, leaving only the recorded request.
    EXPECT_EQ(folder.Read(kBatchListFile), "N;17;8.5;50.1;3000;9000;-ft\r\n") << "the rewrite drops the mark";
    Tick();
    Tick();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(g_bRunning);
}

} // namespace

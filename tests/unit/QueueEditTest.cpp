// The Queue dialog's changes to the list: each on the list as it stands on
// disk, and nothing lost when one fails.
#include "NamedCase.h"
#include "TempFolder.h"
#include "TestWaits.h"
#include "common/FileNames.h"
#include "platform/FolderLock.h"
#include "runner/QueueEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using std::string;

// The mark written before a list's first line; edits that write the list drop it.
const string kMark = "\xEF\xBB\xBF";
const string A = "A;1;2;3;4;5;-ft";
const string B = "B;6;7;8;9;10;";
const string C = "C;1;2;3;4;5;-cj";

using Edit = std::function<QueueChangeResult(const CString& strFolder)>;

// Captures the items by value in a lambda, so the same edit runs later on each case's own
// temporary folder.
Edit Remove(std::vector<QueueItem> items, const char* pszBuilding = "")
{
    return [=](const CString& strFolder) { return RemoveRequests(strFolder, items, pszBuilding, kTestLockTimeoutMs); };
}

Edit Move(QueueItem item, QueueMove move, const char* pszBuilding = "")
{
    return [=](const CString& strFolder) { return MoveRequest(strFolder, item, move, pszBuilding, kTestLockTimeoutMs); };
}

// nOccurrence picks which of several equal lines is meant, counting from 0, so Item(A, 1) is the
// second A.
QueueItem Item(const string& line, int nOccurrence = 0)
{
    return {line.c_str(), nOccurrence};
}

struct EditCase : NamedCase {
    string list;
    Edit edit;
    QueueChange change;
    string listAfter;
};

class QueueEdit : public testing::TestWithParam<EditCase> {};

// Each case writes the list, applies one edit, and checks both the change reported and the file
// afterwards.
TEST_P(QueueEdit, ChangesTheListAsItStandsOrNothing)
{
    TempFolder folder;
    folder.Write(kBatchListFile, GetParam().list);
    EXPECT_EQ(GetParam().edit(folder.Dir()).change, GetParam().change);
    EXPECT_EQ(folder.Read(kBatchListFile), GetParam().listAfter);
}

// A done edit rewrites the whole list, with "\r\n" after every line and no mark, so even a move
// that changes nothing turns A into A followed by "\r\n". A gone or building result leaves the
// file's bytes as they were, e.g. B is kept when A is gone. A repeat of the request being built
// counts as a different line.
INSTANTIATE_TEST_SUITE_P(Lists, QueueEdit, testing::Values(
    EditCase{"RemoveFromAnEmptyList", "", Remove({Item(A)}), QueueChange::gone, ""},
    EditCase{"RemoveTheOnlyRequest", A, Remove({Item(A)}), QueueChange::done, ""},
    EditCase{"RemoveTwoOfMany", A + "\r\n" + B + "\r\n" + C, Remove({Item(A), Item(C)}), QueueChange::done,
             B + "\r\n"},
    EditCase{"RemoveTheRepeatNotTheFirst", A + "\r\n" + B + "\r\n" + A, Remove({Item(A, 1)}), QueueChange::done,
             A + "\r\n" + B + "\r\n"},
    EditCase{"RemoveNothingWhenOneIsGone", B + "\r\n" + C, Remove({Item(B), Item(A)}), QueueChange::gone,
             B + "\r\n" + C},
    EditCase{"RemoveNotTheOneBeingBuilt", A + "\r\n" + B, Remove({Item(B), Item(A)}, A.c_str()),
             QueueChange::building, A + "\r\n" + B},
    EditCase{"RemoveARepeatOfTheOneBeingBuilt", A + "\r\n" + B + "\r\n" + A, Remove({Item(A, 1)}, A.c_str()),
             QueueChange::done, A + "\r\n" + B + "\r\n"},
    EditCase{"RemoveANote", "Tomorrow, after the update:\r\n" + A, Remove({Item("Tomorrow, after the update:")}),
             QueueChange::done, A + "\r\n"},
    EditCase{"RemoveFromAListWithAMark", kMark + A + "\r\n" + B, Remove({Item(A)}), QueueChange::done, B + "\r\n"},
    EditCase{"MoveInAnEmptyList", "", Move(Item(A), QueueMove::top), QueueChange::gone, ""},
    EditCase{"MoveTheOnlyRequestToTheTop", A, Move(Item(A), QueueMove::top), QueueChange::done, A + "\r\n"},
    EditCase{"MoveTheOnlyRequestDown", A, Move(Item(A), QueueMove::down), QueueChange::done, A + "\r\n"},
    EditCase{"MoveTheLastToTheTop", A + "\r\n" + B + "\r\n" + C, Move(Item(C), QueueMove::top), QueueChange::done,
             C + "\r\n" + A + "\r\n" + B + "\r\n"},
    EditCase{"MoveUp", A + "\r\n" + B + "\r\n" + C, Move(Item(B), QueueMove::up), QueueChange::done,
             B + "\r\n" + A + "\r\n" + C + "\r\n"},
    EditCase{"MoveDown", A + "\r\n" + B + "\r\n" + C, Move(Item(B), QueueMove::down), QueueChange::done,
             A + "\r\n" + C + "\r\n" + B + "\r\n"},
    EditCase{"MoveTheFirstUpKeepsIt", A + "\r\n" + B, Move(Item(A), QueueMove::up), QueueChange::done,
             A + "\r\n" + B + "\r\n"},
    EditCase{"MoveTheLastDownKeepsIt", A + "\r\n" + B, Move(Item(B), QueueMove::down), QueueChange::done,
             A + "\r\n" + B + "\r\n"},
    EditCase{"MoveTheSecondOfTwoEqualToTheTop", A + "\r\n" + B + "\r\n" + A, Move(Item(A, 1), QueueMove::top),
             QueueChange::done, A + "\r\n" + A + "\r\n" + B + "\r\n"},
    EditCase{"MoveAboveTheOneBeingBuilt", A + "\r\n" + B + "\r\n" + C, Move(Item(C), QueueMove::top, A.c_str()),
             QueueChange::done, C + "\r\n" + A + "\r\n" + B + "\r\n"},
    EditCase{"MoveNotTheOneBeingBuilt", B + "\r\n" + A, Move(Item(A), QueueMove::top, A.c_str()),
             QueueChange::building, B + "\r\n" + A},
    EditCase{"MoveOneNoLongerThere", B + "\r\n" + C, Move(Item(A), QueueMove::down), QueueChange::gone,
             B + "\r\n" + C},
    EditCase{"MoveARepeatNoLongerThere", A + "\r\n" + B, Move(Item(A, 1), QueueMove::top), QueueChange::gone,
             A + "\r\n" + B}
), CaseName());

TEST(QueueEdit, ARequestRecordedSinceTheReadStays)
{
    TempFolder folder;
    folder.Write(kBatchListFile, A + "\r\n" + B + "\r\n" + C);
    std::vector<CString> shown;
    // ReadQueue fills shown with the lines as read; another writer then appends D before either
    // edit.
    ASSERT_EQ(ReadQueue(folder.Dir(), kTestLockTimeoutMs, shown), QueueChange::done);
    folder.Write(kBatchListFile, A + "\r\n" + B + "\r\n" + C + "\r\nD;1;2;3;4;5;");
    // Removing shown[1], B, still succeeds, and D is kept; moving shown[2], C, to the top reports
    // its new row as 0, giving C, A, D.
    EXPECT_EQ(RemoveRequests(folder.Dir(), {{shown[1], 0}}, "", kTestLockTimeoutMs).change, QueueChange::done);
    EXPECT_EQ(MoveRequest(folder.Dir(), {shown[2], 0}, QueueMove::top, "", kTestLockTimeoutMs).nMovedTo, 0);
    EXPECT_EQ(folder.Read(kBatchListFile), C + "\r\n" + A + "\r\nD;1;2;3;4;5;\r\n");
}

struct RequeueCase : NamedCase {
    string list;
    string failed;
    QueueChange change;
    int nRequeued;
    bool bUnfinishedKept;
    string listAfter;
    string failedAfter;
};

class Requeue : public testing::TestWithParam<RequeueCase> {};

// Finished failed lines are appended after the list, with "\r\n" added after an unfinished list
// line, and then the failed file is emptied.
TEST_P(Requeue, AppendsEveryFinishedFailedLineThenEmptiesTheFailedFile)
{
    const RequeueCase& c = GetParam();
    TempFolder folder;
    folder.Write(kBatchListFile, c.list);
    folder.Write(kFailedListFile, c.failed);
    const QueueChangeResult result = RequeueFailed(folder.Dir(), kTestLockTimeoutMs);
    EXPECT_EQ(result.change, c.change);
    EXPECT_EQ(result.nRequeued, c.nRequeued);
    EXPECT_EQ(result.bUnfinishedKept, c.bUnfinishedKept);
    EXPECT_EQ(folder.Read(kBatchListFile), c.listAfter);
    EXPECT_EQ(folder.Read(kFailedListFile), c.failedAfter);
}

// An unfinished last failed line, such as "C;1;2", stays in the failed file and sets
// bUnfinishedKept. When it is the only line, nothing is requeued and the result is nothingFailed.
// Marks are dropped from both files.
INSTANTIATE_TEST_SUITE_P(Files, Requeue, testing::Values(
    RequeueCase{"NothingFailed", A, "", QueueChange::nothingFailed, 0, false, A, ""},
    RequeueCase{"OneIntoAnEmptyList", "", B + "\r\n", QueueChange::done, 1, false, B + "\r\n", ""},
    RequeueCase{"ManyAfterAListWithoutItsLastLineEnd", A + "\r\n" + B, C + "\r\n" + A + "\r\n", QueueChange::done, 2,
                false, A + "\r\n" + B + "\r\n" + C + "\r\n" + A + "\r\n", ""},
    RequeueCase{"AnUnfinishedLastLineStays", A, B + "\r\nC;1;2", QueueChange::done, 1, true, A + "\r\n" + B + "\r\n",
                "C;1;2"},
    RequeueCase{"OnlyAnUnfinishedLine", A, "C;1;2", QueueChange::nothingFailed, 0, true, A, "C;1;2"},
    RequeueCase{"FilesWithMarks", kMark + A, kMark + B + "\r\n", QueueChange::done, 1, false,
                A + "\r\n" + B + "\r\n", ""}
), CaseName());

// A write that fails partway: the failed file keeps every request, so none
// is lost, whichever of the two files could not be written.
struct RequeueFailureCase : NamedCase {
    // The file whose writes are blocked for the case.
    const char* pszBlocked;
    QueueChange change;
    string listAfter;
};

class RequeueFailure : public testing::TestWithParam<RequeueFailureCase> {};

TEST_P(RequeueFailure, KeepsTheFailedFile)
{
    const RequeueFailureCase& c = GetParam();
    TempFolder folder;
    folder.Write(kBatchListFile, A);
    folder.Write(kFailedListFile, B + "\r\n");
    folder.BlockWrites(c.pszBlocked);
    EXPECT_EQ(RequeueFailed(folder.Dir(), kTestLockTimeoutMs).change, c.change);
    EXPECT_EQ(folder.Read(kBatchListFile), c.listAfter);
    // Either way the failed file still holds B. If it could not be emptied, B is in both files; if
    // the list could not be written, B is only in the failed file.
    EXPECT_EQ(folder.Read(kFailedListFile), B + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Writes, RequeueFailure, testing::Values(
    RequeueFailureCase{"FailedFileNotEmptiedLeavesTheRequestsInBothFiles", kFailedListFile,
                       QueueChange::failedNotEmptied, A + "\r\n" + B + "\r\n"},
    RequeueFailureCase{"ListNotWrittenLeavesItAsItWas", kBatchListFile, QueueChange::listNotWritten, A}
), CaseName());

// Bad input as the runner meets it elsewhere: every change says why and
// leaves both files as they were.
struct BadInputCase : NamedCase {
    // Spoils the folder before the three edits. The locked case's does nothing, because its lock
    // is taken just above.
    std::function<void(const TempFolder&)> spoil;
    QueueChange change;
};

class QueueBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(QueueBadInput, ChangesNothing)
{
    TempFolder folder;
    folder.Write(kBatchListFile, A + "\r\n" + B);
    folder.Write(kFailedListFile, C + "\r\n");
    CFolderLock lock;
    // The lock is taken only in the locked case and stays held through all three calls.
    if (GetParam().change == QueueChange::locked)
        ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, kTestLockTimeoutMs));
    GetParam().spoil(folder);

    EXPECT_EQ(RemoveRequests(folder.Dir(), {Item(A)}, "", kTestLockTimeoutMs).change, GetParam().change);
    EXPECT_EQ(MoveRequest(folder.Dir(), Item(B), QueueMove::top, "", kTestLockTimeoutMs).change, GetParam().change);
    EXPECT_EQ(RequeueFailed(folder.Dir(), kTestLockTimeoutMs).change, GetParam().change);
    // An unreadable list cannot be read back, so its contents are checked only when it can be
    // read.
    if (!folder.IsUnreadable(kBatchListFile))
        EXPECT_EQ(folder.Read(kBatchListFile), A + "\r\n" + B);
    EXPECT_EQ(folder.Read(kFailedListFile), C + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Folders, QueueBadInput, testing::Values(
    BadInputCase{"ListLockedByAnotherProgram", [](const TempFolder&) {}, QueueChange::locked},
    BadInputCase{"ListNotAReadableFile", [](const TempFolder& f) { f.MakeUnreadable(kBatchListFile); },
                 QueueChange::listUnreadable},
    BadInputCase{"ListCannotBeWritten", [](const TempFolder& f) { f.BlockWrites(kBatchListFile); },
                 QueueChange::listNotWritten}
), CaseName());

TEST(QueueBadInput, AFailedFileThatIsNotReadableQueuesNothing)
{
    TempFolder folder;
    folder.Write(kBatchListFile, A);
    folder.MakeUnreadable(kFailedListFile);
    EXPECT_EQ(RequeueFailed(folder.Dir(), kTestLockTimeoutMs).change, QueueChange::failedUnreadable);
    // An unreadable failed file stops the requeue before the list is written.
    EXPECT_EQ(folder.Read(kBatchListFile), A);
}

TEST(QueueBadInput, AListHeldOrUnreadableIsNotShownAsEmpty)
{
    TempFolder folder;
    // Starts with a stale line, so the test shows that a failed read leaves the vector empty
    // rather than showing old lines.
    std::vector<CString> lines{"stale"};
    folder.MakeUnreadable(kBatchListFile);
    EXPECT_EQ(ReadQueue(folder.Dir(), kTestLockTimeoutMs, lines), QueueChange::listUnreadable);
    EXPECT_TRUE(lines.empty());
    CFolderLock lock;
    ASSERT_TRUE(lock.Lock(folder.Dir(), kBatchListLock, kTestLockTimeoutMs));
    // A held lock gives locked, not an empty list.
    EXPECT_EQ(ReadQueue(folder.Dir(), kTestLockTimeoutMs, lines), QueueChange::locked);
}

} // namespace

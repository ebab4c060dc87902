/*
 * Tests the shared text reader and writer on real files in a temporary folder. Reading turns a
 * file into its non-empty lines, each cleaned and ended by one LF. CR LF or a bare LF ends a line,
 * and every other byte, NUL and Ctrl-Z included, is kept. Writing turns LF back into CR LF and
 * syncs the new content to disk once before it replaces the old file, leaving no temporary file
 * behind. AppendLine rewrites the whole list, tidied the same way, while AppendLineInPlace only
 * adds bytes at the end. The headless backend counts syncs and bytes read, so the tests can check
 * cost and order.
 */
#include "NamedCase.h"
#include "TempFolder.h"
#include "common/Globals.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using std::string;

// The whole literal, NUL bytes included.
template <size_t N>
string Bytes(const char (&text)[N])
{
    // N counts the terminating NUL, so N - 1 keeps every byte of the literal, including embedded
    // NULs, where a const char* would stop at the first one.
    return string(text, N - 1);
}

struct CleanCase {
    string line;
    string cleaned;
};

class CleanLine : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanLine, TurnsBackspacesIntoSpacesAndDropsLineFeedsOnly)
{
    // CleanLine turns each backspace into a space and removes every LF; tabs, spaces, CR, NUL and
    // Ctrl-Z pass through unchanged.
    EXPECT_EQ(g_reader.CleanLine(CString(GetParam().line)).Str(), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(Lines, CleanLine, testing::Values(
    CleanCase{"x\by", "x y"},
    CleanCase{"\b\b", "  "},
    CleanCase{"a\nb\n", "ab"},
    CleanCase{" \tkeep me\t \r", " \tkeep me\t \r"},
    CleanCase{Bytes("nul\0and\x1a"), Bytes("nul\0and\x1a")},
    CleanCase{"", ""}));

struct ReadCase : NamedCase {
    string onDisk;
    string text;
};

class ReadAll : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadAll, GivesTheCleanedNonEmptyLines)
{
    TempFolder folder;
    folder.Write("f.txt", GetParam().onDisk);
    EXPECT_EQ(g_reader.ReadAll(folder.Path("f.txt")).Str(), GetParam().text);
}

// "a\r\n\r\nb" gives "a\nb\n": the empty line between goes, and b gains the LF it lacked. A CR
// that no LF follows stays in its line, so "a\r\r\n" reads as the line "a\r".
INSTANTIATE_TEST_SUITE_P(Files, ReadAll, testing::Values(
    ReadCase{"NoFinalLineEnd", "a\r\n\r\nb", "a\nb\n"},
    ReadCase{"OnlyLineEnds", "\r\n\r\n\n", ""},
    ReadCase{"Empty", "", ""},
    ReadCase{"Backspace", "x\by\r\n", "x y\n"},
    ReadCase{"SpacesAndLoneCrStay", "  a \rb  \r\n", "  a \rb  \n"},
    ReadCase{"CrAtEndOfFileStays", "a\r", "a\r\n"},
    ReadCase{"CrCrLf", "a\r\r\n", "a\r\n"},
    ReadCase{"BareLineFeeds", "a\nb\n", "a\nb\n"},
    ReadCase{"NulAndCtrlZAreData", Bytes("a\0b\x1a" "c\r\nd"), Bytes("a\0b\x1a" "c\nd\n")},
    ReadCase{"EightBit", "scenery_name=M\xe4rz\r\n", "scenery_name=M\xe4rz\n"}
), CaseName());

// A file is read in pieces of a power of two: a CR LF straddling two of them
// must still be one line end, and a CR ending one but followed by no LF stays
// in its line.
TEST(ReadAllLarge, JoinsALineLongerThanAnyBufferAndKeepsCrLfAcrossPieces)
{
    TempFolder folder;
    // 65535 x's put the CR at byte 65535 and its LF at 65536, on either side of any power-of-two
    // boundary up to 64 KiB; the 3 MiB tail makes the reader go through many more pieces.
    const string longLine(64 * 1024 - 1, 'x');
    const string tail(3 * 1024 * 1024, 'y');
    folder.Write("f.txt", longLine + "\r\n" + tail + "\r\nz");
    EXPECT_EQ(g_reader.ReadAll(folder.Path("f.txt")).Str(), longLine + "\n" + tail + "\nz\n");
}

TEST(ReadAllLarge, KeepsALoneCrThatEndsAPiece)
{
    TempFolder folder;
    // The lone CR sits at byte 65535, just before y. The final CR is at byte 131071, the last byte
    // of the file, and it gets an LF added like any last line.
    const string first(64 * 1024 - 1, 'x');
    const string second(64 * 1024 - 4, 'z');
    folder.Write("f.txt", first + "\ry\r\n" + second + "\r");
    EXPECT_EQ(g_reader.ReadAll(folder.Path("f.txt")).Str(), first + "\ry\n" + second + "\r\n");
}

TEST(ReadIfPresent, TellsAMissingFileFromOneThatCannotBeRead)
{
    TempFolder folder;
    CString text = "stale";
    // A missing file is not an error: the call succeeds and empties the text that held "stale".
    EXPECT_TRUE(g_reader.ReadIfPresent(folder.Path("missing.txt"), text));
    EXPECT_TRUE(text.IsEmpty());
    folder.MakeFolder("dir.txt");
    // A folder under the file's name exists but cannot be read, so ReadIfPresent fails and ReadAll
    // gives an empty text.
    EXPECT_FALSE(g_reader.ReadIfPresent(folder.Path("dir.txt"), text));
    EXPECT_TRUE(g_reader.ReadAll(folder.Path("dir.txt")).IsEmpty());
}

TEST(CanOpen, IsTrueOnlyForAReadableFile)
{
    TempFolder folder;
    folder.Write("f.txt", "x");
    EXPECT_TRUE(g_reader.CanOpen(folder.Path("f.txt")));
    EXPECT_FALSE(g_reader.CanOpen(folder.Path("missing.txt")));
}

struct WriteCase : NamedCase {
    string text;
    string onDisk;
};

class WriteAll : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteAll, WritesCrLfAndNothingElse)
{
    TempFolder folder;
    // The old content is longer than any new one, so a tail left over from it would show in the
    // comparison.
    folder.Write("f.txt", "old content that is longer than the new one\r\n");
    const int nSyncsBefore = headless::FileSyncs();
    EXPECT_TRUE(g_writer.WriteAll(folder.Path("f.txt"), CString(GetParam().text)));
    EXPECT_EQ(folder.Read("f.txt"), GetParam().onDisk);
    EXPECT_EQ(headless::FileSyncs() - nSyncsBefore, 1) << "the new content is on the disk before it replaces the old";
}

// Only LF changes, to CR LF. A lone CR, NUL and Ctrl-Z pass as they are, and no line end is added
// after the last line.
INSTANTIATE_TEST_SUITE_P(Texts, WriteAll, testing::Values(
    WriteCase{"TwoLines", "a\nb", "a\r\nb"},
    WriteCase{"Empty", "", ""},
    WriteCase{"FinalLineFeed", "a\n", "a\r\n"},
    WriteCase{"LoneCrNulCtrlZ", Bytes("a\rb\0\x1a\n"), Bytes("a\rb\0\x1a\r\n")}
), CaseName());

struct AppendCase : NamedCase {
    // The file before (none when absent), the line and the file after.
    const char* before;
    string line;
    string after;
};

class AppendLine : public testing::TestWithParam<AppendCase> {};

// Whether the list is tidy already or not, the result is the one of reading
// it whole, adding the line and writing it all back.
TEST_P(AppendLine, GivesWhatReadingAddingAndWritingGive)
{
    TempFolder folder;
    // A null before leaves no file at all, so AppendLine must create it.
    if (GetParam().before)
        folder.Write("f.txt", GetParam().before);
    const int nSyncsBefore = headless::FileSyncs();
    EXPECT_TRUE(g_writer.AppendLine(folder.Path("f.txt"), CString(GetParam().line)));
    EXPECT_EQ(folder.Read("f.txt"), GetParam().after);
    EXPECT_EQ(headless::FileSyncs() - nSyncsBefore, 1) << "the new content is on the disk before it replaces the old";
}

// LoneCrsStay reads as the lines "a\r" and "b\r". Adding "n\r" and writing back gives
// "a\r\r\nb\r\r\nn\r", which has no final line end, as with every write.
INSTANTIATE_TEST_SUITE_P(Files, AppendLine, testing::Values(
    AppendCase{"Missing", nullptr, "n", "n"},
    AppendCase{"Empty", "", "n", "n"},
    AppendCase{"TidyWithoutFinalLineEnd", "a\r\nb", "n", "a\r\nb\r\nn"},
    AppendCase{"TidyWithFinalLineEnd", "a\r\nb\r\n", "n", "a\r\nb\r\nn"},
    AppendCase{"LoneCrsStay", "a\r\r\nb\r", "n\r", "a\r\r\nb\r\r\nn\r"},
    AppendCase{"EmptyLinesGo", "a\r\n\r\n\nb", "n", "a\r\nb\r\nn"},
    AppendCase{"LoneLineFeedsBecomeCrLf", "a\nb\n", "n", "a\r\nb\r\nn"},
    AppendCase{"BackspacesBecomeSpaces", "a\bb\r\n", "n", "a b\r\nn"},
    AppendCase{"LineWithALineFeed", "a\r\n", "n\nm", "a\r\nn\r\nm"}
), CaseName());

struct InPlaceCase : NamedCase {
    // The file before (none when absent) and after the line n is added.
    std::optional<string> before;
    string after;
};

class AppendLineInPlace : public testing::TestWithParam<InPlaceCase> {};

// The record of failed requests only ever grows: what it held stays byte for
// byte, and a line never joins onto one that a power cut left unfinished.
TEST_P(AppendLineInPlace, KeepsTheFileAndEndsEveryLine)
{
    TempFolder folder;
    if (GetParam().before)
        folder.Write("f.txt", *GetParam().before);
    // The results show the rule: when the file is not empty and its last byte is not LF, a CR LF
    // comes first, then n and CR LF.
    EXPECT_TRUE(g_writer.AppendLineInPlace(folder.Path("f.txt"), "n"));
    EXPECT_EQ(folder.Read("f.txt"), GetParam().after);
}

// "b\n" ends in LF, so n follows at once; "b\r" and trailing NULs do not, so a CR LF closes them
// first and no old byte changes.
INSTANTIATE_TEST_SUITE_P(Files, AppendLineInPlace, testing::Values(
    InPlaceCase{"Missing", std::nullopt, "n\r\n"},
    InPlaceCase{"Empty", "", "n\r\n"},
    InPlaceCase{"EndedByCrLf", "a\r\n", "a\r\nn\r\n"},
    InPlaceCase{"EmptyLinesAndLoneLineFeedsStay", "a\n\r\n\nb\n", "a\n\r\n\nb\nn\r\n"},
    InPlaceCase{"BackspacesAndLoneCrsStay", "a\bb\r\r\n", "a\bb\r\r\nn\r\n"},
    InPlaceCase{"TornLastLine", "a\r\nb;1;2", "a\r\nb;1;2\r\nn\r\n"},
    InPlaceCase{"TornLastLineEndingInCr", "a\r\nb\r", "a\r\nb\r\r\nn\r\n"},
    InPlaceCase{"LastLineOfZerosFromAPowerCut", Bytes("a\r\n\0\0\0"), Bytes("a\r\n\0\0\0\r\nn\r\n")}
), CaseName());

TEST(AppendLineInPlaceCost, ReadsOnlyTheLastByteOfALargeFile)
{
    TempFolder folder;
    // With 4 MiB before the CR LF, reading just one byte shows that only the last byte decides
    // whether a line end must come first.
    const string large = string(4 * 1024 * 1024, 'x') + "\r\n";
    folder.Write("f.txt", large);
    headless::BytesRead() = 0;
    EXPECT_TRUE(g_writer.AppendLineInPlace(folder.Path("f.txt"), "n"));
    EXPECT_EQ(headless::BytesRead(), 1);
    EXPECT_EQ(folder.Read("f.txt"), large + "n\r\n");
}

TEST(AppendLineInPlaceFailure, ChangesNothingWhereTheFileCannotBeWritten)
{
    TempFolder folder;
    // A self-link, a read-only file, a folder and a path under a missing folder each make the call
    // fail; the link and the read-only file remain as they were.
    folder.MakeUnreadable("link.txt");
    folder.Write("readonly.txt", "a\r\n");
    folder.MakeReadOnly("readonly.txt");
    folder.MakeFolder("folder.txt");
    for (const char* pszName : {"link.txt", "readonly.txt", "folder.txt"})
        EXPECT_FALSE(g_writer.AppendLineInPlace(folder.Path(pszName), "n")) << pszName;
    EXPECT_TRUE(folder.IsUnreadable("link.txt"));
    EXPECT_EQ(folder.Read("readonly.txt"), "a\r\n");
    EXPECT_FALSE(g_writer.AppendLineInPlace(folder.Path("missing folder/f.txt"), "n"));
}

TEST(WriteAllLarge, KeepsTheOrderAroundALineLongerThanTheBuffer)
{
    TempFolder folder;
    // Two 200 KiB lines sit between short ones; each must come out whole and in its place, with CR
    // LF only between lines.
    const string longLine(200 * 1024, 'x');
    ASSERT_TRUE(g_writer.WriteAll(folder.Path("f.txt"), CString("a\n" + longLine + "\nb\n" + longLine)));
    EXPECT_EQ(folder.Read("f.txt"), "a\r\n" + longLine + "\r\nb\r\n" + longLine);
}

TEST(WriteAllSafety, LeavesNoTemporaryFileBehind)
{
    TempFolder folder;
    ASSERT_TRUE(g_writer.WriteAll(folder.Path("f.txt"), "x\n"));
    // The folder must hold one entry, f.txt, with no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir().Str()), {}), 1);
}

TEST(WriteAllSafety, FailsAndKeepsTheFileWhenTheFolderCannotBeWritten)
{
    // Root ignores the folder's permission bits, so only another user can see this failure.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    folder.Write("f.txt", "old\r\n");
    // In a read-only folder no new file can be made, so the write fails and f.txt keeps its old
    // bytes; the permission is restored before reading it.
    chmod(folder.Dir().GetString(), 0555);
    EXPECT_FALSE(g_writer.WriteAll(folder.Path("f.txt"), "new\n"));
    chmod(folder.Dir().GetString(), 0755);
    EXPECT_EQ(folder.Read("f.txt"), "old\r\n");
}

TEST(WriteAllSafety, FailsOnAFolderInTheFilesPlaceAndLeavesItAlone)
{
    TempFolder folder;
    // The write must fail without removing the folder or leaving a file beside it.
    folder.MakeFolder("f.txt");
    EXPECT_FALSE(g_writer.WriteAll(folder.Path("f.txt"), "new\n"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Dir().Str() + "/f.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir().Str()), {}), 1);
}

TEST(WriteAllSafety, AReaderKeepingTheOldFileOpenSeesTheOldContentWhole)
{
    TempFolder folder;
    folder.Write("f.txt", "old\r\n");
    // The reader opens the old file before the write and still reads "old\r\n" afterwards, while a
    // fresh open reads the new text; the new content therefore lands in another file that takes
    // the name.
    std::ifstream reader(folder.Dir().Str() + "/f.txt", std::ios::binary);
    ASSERT_TRUE(g_writer.WriteAll(folder.Path("f.txt"), "new\n"));
    EXPECT_EQ(string(std::istreambuf_iterator<char>(reader), {}), "old\r\n");
    EXPECT_EQ(folder.Read("f.txt"), "new\r\n");
}

// Notepad's "UTF-8 with BOM": the mark before a list's first line is no part
// of it, even when that line is empty.
TEST(ReadList, ReadsPastAUtf8MarkAtTheStartOnly)
{
    TempFolder folder;
    const std::string mark = "\xEF\xBB\xBF";
    // The mark is skipped only as the file's first bytes. Alone it gives no lines, before an empty
    // first line it leaves just B, and after the first line it stays in the text.
    for (const auto& [bytes, lines] : std::vector<std::pair<std::string, std::string>>{
             {mark + "A;1\r\nB", "A;1\nB\n"},
             {mark + "\r\nB", "B\n"},
             {mark, ""},
             {"A\r\n" + mark + "B", "A\n" + mark + "B\n"}}) {
        folder.Write("list.txt", bytes);
        CString text;
        EXPECT_TRUE(g_reader.ReadListIfPresent(folder.Path("list.txt"), text));
        EXPECT_EQ(text.Str(), lines) << bytes;
    }
}

} // namespace

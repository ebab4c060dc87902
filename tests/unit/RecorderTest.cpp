/*
 * Tests the batch recorder. It reads the settings file in its program's folder, builds one
 * semicolon-separated line from six values plus the first request argument, appends that line to
 * the batch list and exits with status 3. The Recorder fixture runs it through RunRecorder with a
 * program path inside a fresh TempFolder, keeps the standard error text, and resets headless state
 * after each test. Parameterized cases spoil the folder in one way each, then check the single
 * error line and that the list is untouched. Other tests time the waits for files or locks that
 * another thread holds, and two tests fork children, one with a capped address space and one
 * running fifty recorders at once.
 */
#include "NamedCase.h"
#include "Programs.h"
#include "TempFolder.h"
#include "TestWaits.h"
#include "common/FileNames.h"
#include "common/Globals.h"
#include "common/ProgramFolder.h"
#include "platform/FolderLock.h"
#include "platform/Process.h"
#include "platform/WinApp.h"
#include "platform/headless/Headless.h"
#include "recorder/Recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using std::string;

const string kIni =
    "scenery_name=N\r\nzoom_level=17\r\nplane_long=8.5\r\nplane_lat=50.1\r\n"
    "hi_res_textures_threshold_radius_m=3000\r\nlow_res_textures_threshold_radius_m=9000\r\n";
// This is the line the recorder builds from kIni. The six values come in the order scenery_name,
// zoom_level, plane_long, plane_lat, then the two radii, each followed by ';', and the argument
// comes right after, so "-ft" gives "N;17;8.5;50.1;3000;9000;-ft".
const string kLine = "N;17;8.5;50.1;3000;9000;";

class Recorder : public testing::Test {
protected:
    void TearDown() override { headless::Reset(); }

    int Run(std::vector<string> args)
    {
        // The program path lies inside the temp folder, so the recorder takes that folder as its
        // own, which the check of g_strDir confirms.
        const RecorderRun run = RunRecorder(folder.Path("vando.exe").Str(), std::move(args), kTestWaitMs);
        stderrText = run.errors;
        return run.nStatus;
    }

    CWinApp app;
    TempFolder folder;
    string stderrText;
};

TEST_F(Recorder, RecordsTheRequestAndExitsWithThree)
{
    folder.Write("vando.ini", kIni);
    EXPECT_EQ(Run({"-ft"}), 3);
    // The first record leaves no line break after itself; each later append puts "\r\n" before its
    // new line instead.
    EXPECT_EQ(folder.Read("vandobatch.txt"), kLine + "-ft");
    EXPECT_EQ(Run({}), 3);
    EXPECT_EQ(folder.Read("vandobatch.txt"), kLine + "-ft\r\n" + kLine);
    // With two arguments, only the first one, "-cj", ends up in the recorded line.
    EXPECT_EQ(Run({"-cj", "-ft"}), 3);
    EXPECT_EQ(folder.Read("vandobatch.txt"), kLine + "-ft\r\n" + kLine + "\r\n" + kLine + "-cj");
    EXPECT_EQ(stderrText, "");
    EXPECT_EQ(g_strDir, folder.Dir());
}

TEST_F(Recorder, TidiesTheListItAppendsTo)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "a\r\n\r\n\r\nb\bc\r\n");
    EXPECT_EQ(Run({"-x"}), 3);
    // Before appending, empty lines are dropped, the backspace becomes a space, and the last kept
    // line still ends in "\r\n".
    EXPECT_EQ(folder.Read("vandobatch.txt"), "a\r\nb c\r\n" + kLine + "-x");
}

TEST_F(Recorder, MissingSettingsGiveEmptyValues)
{
    EXPECT_EQ(Run({"-fd"}), 3);
    // Without a settings file each of the six values is empty, so the line is six bare semicolons
    // before the argument.
    EXPECT_EQ(folder.Read("vandobatch.txt"), ";;;;;;-fd");
}

TEST_F(Recorder, FailedFrameworkStartWritesTheMessageAndTouchesNothing)
{
    headless::SetFrameworkInitFails(true);
    folder.Write("vando.ini", kIni);
    // Even a failed framework start exits with 3; only the message on standard error and the
    // missing list show the failure.
    EXPECT_EQ(Run({"-ft"}), 3);
    EXPECT_EQ(stderrText, "Fatal Error: MFC initialization failed\n");
    EXPECT_FALSE(folder.Exists("vandobatch.txt"));
}

struct NotRecorded : NamedCase {
    // Spoils the folder; the list holds "queued" first.
    std::function<void(const TempFolder&, CFolderLock&)> spoil;
    // Either "settings file" or "batch list". Its first letter decides which path the expected
    // message names, vando.ini or vandobatch.txt.
    const char* file;
    // The reason, starting with a space, which the message puts right after the path.
    const char* why;
};

class RecorderNotRecorded : public Recorder, public testing::WithParamInterface<NotRecorded> {};

// Nothing is queued, and the list stays exactly as it was, but for one line
// on standard error; the exit status is 3 all the same.
TEST_P(RecorderNotRecorded, SaysWhyAndLeavesTheListAlone)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "queued\r\n");
    // The lock is owned here rather than in the lambda, so that the "LockKeptByAnotherProgram"
    // case keeps holding it for the whole run.
    CFolderLock otherProgramsLock;
    GetParam().spoil(folder, otherProgramsLock);
    std::error_code error;
    // The list's state is taken before the run, because a list that is a folder or unreadable
    // cannot be compared by content afterwards. The checks after the run branch on these flags.
    const bool bListFolder = std::filesystem::is_directory(folder.Path("vandobatch.txt").Str(), error);
    const bool bListUnreadable = folder.IsUnreadable("vandobatch.txt");

    EXPECT_EQ(Run({"-ft"}), 3);

    EXPECT_EQ(stderrText, "batchrecorder: the " + string(GetParam().file) + " " +
                              folder.Path(GetParam().file[0] == 's' ? "vando.ini" : "vandobatch.txt").Str() +
                              GetParam().why + "; the request was not recorded\n");
    if (bListFolder)
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path("vandobatch.txt").Str(), error));
    else if (bListUnreadable)
        EXPECT_TRUE(folder.IsUnreadable("vandobatch.txt")) << "never replaced";
    else
        EXPECT_EQ(folder.Read("vandobatch.txt"), "queued\r\n");
}

INSTANTIATE_TEST_SUITE_P(Causes, RecorderNotRecorded, testing::Values(
    NotRecorded{"SettingsUnreadable", [](const TempFolder& f, CFolderLock&) { f.MakeUnreadable("vando.ini"); },
                "settings file", " is in use or cannot be read"},
    NotRecorded{"SettingsAreAFolder", [](const TempFolder& f, CFolderLock&) {
        f.Remove("vando.ini");
        f.MakeFolder("vando.ini");
    }, "settings file", " is in use or cannot be read"},
    NotRecorded{"SettingsSavedAsUnicode", [](const TempFolder& f, CFolderLock&) {
        // The explicit length of 14 keeps the embedded zero bytes, which would otherwise end the
        // string at the first NUL.
        f.Write("vando.ini", string("\xFF\xFEs\0c\0=\0N\0\r\0\n\0", 14));
    }, "settings file", " is saved as Unicode, which the recorder cannot read"},
    NotRecorded{"ListUnreadableButReplaceable", [](const TempFolder& f, CFolderLock&) { f.MakeUnreadable("vandobatch.txt"); },
                "batch list", " is in use or cannot be written"},
    NotRecorded{"ListIsAFolder", [](const TempFolder& f, CFolderLock&) {
        f.Remove("vandobatch.txt");
        f.MakeFolder("vandobatch.txt");
    }, "batch list", " is in use or cannot be written"},
    NotRecorded{"LockKeptByAnotherProgram", [](const TempFolder& f, CFolderLock& lock) { ASSERT_TRUE(lock.Lock(f.Dir(), kBatchListLock, 0)); },
                "batch list", " is kept locked by another program"}
), CaseName());

// Where the recorder's own folder cannot hold a list, it says exactly that.
TEST_F(Recorder, FolderItCannotUseIsNamedWithTheReason)
{
    const CString strGone = folder.Path("gone");
    // Called directly, RecordRequest returns the message instead of writing it to standard error.
    EXPECT_EQ(RecordRequest(strGone, "-ft", kTestWaitMs),
              "batchrecorder: the folder " + strGone + " does not exist; the request was not recorded");
    // A folder name of PATH_MAX characters makes any path inside it too long. The message names
    // the runner's path in that folder as the one that would overflow.
    const CString strDeep = folder.Path(string(PATH_MAX, 'd').c_str());
    EXPECT_EQ(RecordRequest(strDeep, "-ft", kTestWaitMs),
              "batchrecorder: the folder " + strDeep + " is too deep: " + PathInFolder(strDeep, "vando_batchrunner.exe") +
                  " would be longer than the system allows; the request was not recorded");
}

class RecorderBriefHold : public Recorder, public testing::WithParamInterface<const char*> {};

// A file another program holds for a moment is waited for: the request is
// recorded whole once it is free.
TEST_P(RecorderBriefHold, RecordsOnceTheFileIsFree)
{
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "queued\r\n");
    const string content = folder.Read(GetParam());
    folder.MakeUnreadable(GetParam());
    // The file comes back whole in one step: never missing, never half
    // written, for a recorder that looks at that moment.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Writing a copy and renaming it over the held file replaces it in one step, as the
        // comment above requires.
        folder.Write(string(GetParam()) + ".new", content);
        std::filesystem::rename(folder.Path(string(GetParam()) + ".new").Str(), folder.Path(GetParam()).Str());
    });
    // No wait is passed, so the default wait applies. It must outlast the holder's 500 ms for the
    // empty result expected here.
    EXPECT_EQ(RecordRequest(folder.Dir(), "-ft"), "");
    holder.join();
    EXPECT_EQ(folder.Read("vandobatch.txt"), "queued\r\n" + kLine + "-ft");
}

INSTANTIATE_TEST_SUITE_P(Files, RecorderBriefHold, testing::Values("vando.ini", "vandobatch.txt", "vandobatch.lock"));

// A recorder or runner may keep the list for a couple of seconds; the
// request is recorded once it is free.
TEST_F(Recorder, WaitsForAListHeldForSeconds)
{
    folder.Write("vando.ini", kIni);
    ListHeldByAnotherProgram held(folder.Dir());
    EXPECT_EQ(RecordRequest(folder.Dir(), "-ft").Str(), "");
    EXPECT_EQ(folder.Read("vandobatch.txt"), kLine + "-ft");
}

// Waiting for the lock and then for the list is one wait, not two.
TEST_F(Recorder, WaitsOnceForEverythingItWaitsFor)
{
    folder.Write("vando.ini", kIni);
    folder.MakeUnreadable("vandobatch.txt");
    CFolderLock otherProgramsLock;
    // A timeout of 0 takes the lock at once or fails. The assertion ensures the recorder really
    // meets a held lock.
    ASSERT_TRUE(otherProgramsLock.Lock(folder.Dir(), kBatchListLock, 0));
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        otherProgramsLock.Unlock();
    });
    const auto began = std::chrono::steady_clock::now();
    // The lock frees at about 800 ms, which leaves about 200 ms of the 1000 ms for the unreadable
    // list. A separate 1000 ms per wait would end near 1800 ms and fail the 1500 ms bound.
    const CString strMessage = RecordRequest(folder.Dir(), "-ft", 1000);
    const auto waited = std::chrono::steady_clock::now() - began;
    holder.join();
    EXPECT_NE(strMessage.Find("cannot be written"), -1) << strMessage.GetString();
    EXPECT_LT(waited, std::chrono::milliseconds(1500)) << "1 s for everything, not 1 s for the lock and 1 s for the list";
}

// The 32-bit recorder can meet a list larger than its memory; here a child
// process with little address space meets a large sparse list.
TEST_F(Recorder, AListTooLargeForMemoryIsLeftAloneAndReported)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator aborts instead of throwing";
#endif
    constexpr long long kListBytes = 1ll << 30;
    folder.Write("vando.ini", kIni);
    folder.Write("vandobatch.txt", "x");
    // Extending the one-byte file to 1 GiB with resize_file leaves it sparse, so the disk holds
    // little while the recorder sees the full size.
    std::filesystem::resize_file(folder.Path("vandobatch.txt").Str(), kListBytes);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        long nPages = 0;
        // The first field of /proc/self/statm is the child's total size in pages. The limit allows
        // only 128 MiB beyond it, so a 1 GiB list cannot be read into memory.
        std::ifstream("/proc/self/statm") >> nPages;
        const rlim_t nLimit = static_cast<rlim_t>(nPages) * sysconf(_SC_PAGESIZE) + (128u << 20);
        const rlimit limit{nLimit, nLimit};
        setrlimit(RLIMIT_AS, &limit);
        const CString strMessage = RecordRequest(folder.Dir(), "-ft");
        (void)!write(fds[1], strMessage.GetString(), strMessage.GetLength());
        // _exit leaves the child without running the forked copy of the test framework's exit
        // handling.
        _exit(0);
    }
    // The parent must close its own write end, or read would never see end of file after the child
    // exits.
    close(fds[1]);
    string message;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(message.find(folder.Path("vandobatch.txt").Str()), string::npos) << message;
    EXPECT_NE(message.find("too large"), string::npos) << message;
    // The size is unchanged, showing the recorder left the oversized list alone.
    EXPECT_EQ(std::filesystem::file_size(folder.Path("vandobatch.txt").Str()), static_cast<uintmax_t>(kListBytes));
}

TEST(ProgramFolder, CutsBeforeTheLastSeparatorOrAsksTheSystem)
{
    EXPECT_EQ(ProgramFolder("/a b/(c)/vando.exe"), CString("/a b/(c)"));
    // Cutting "/vando.exe" before its only separator leaves the empty string, not the root.
    EXPECT_EQ(ProgramFolder("/vando.exe"), CString(""));
    const CString strOwnFolder = std::filesystem::path(platform::ModuleFileName().Str()).parent_path().string();
    // A name without a separator, or an empty one, falls back to the folder of the running
    // module's file name.
    EXPECT_EQ(ProgramFolder("vando.exe"), strOwnFolder);
    EXPECT_EQ(ProgramFolder(""), strOwnFolder);
}

TEST(RecorderProcesses, ManyAtOnceLoseNoRequest)
{
    TempFolder folder;
    folder.Write("vando.ini", kIni);
    const string program = folder.Path("vando").Str();
    // The real recorder binary is copied into the folder, so each child records into this folder's
    // list.
    std::filesystem::copy_file(BATCHRECORDER_PATH, program);
    constexpr int kRecorders = 50;
    std::vector<pid_t> children;
    for (int i = 0; i < kRecorders; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            const string arg = "-r" + std::to_string(i);
            execl(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr));
            // This is reached only if execl fails. Status 127 then fails the check for 3 below.
            _exit(127);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    std::vector<string> expected;
    for (int i = 0; i < kRecorders; ++i)
        expected.push_back(kLine + "-r" + std::to_string(i) + "\n");
    // Children finish in no fixed order, so both the expected lines and the read lines are sorted
    // before comparing.
    std::sort(expected.begin(), expected.end());
    std::vector<string> lines;
    CString text = g_reader.ReadAll(folder.Path("vandobatch.txt"));
    // The text is cut at each '\n', and each piece keeps its terminator to match the expected
    // lines.
    for (int p; (p = text.Find('\n')) >= 0; text = text.Mid(p + 1))
        lines.push_back(text.Left(p + 1).Str());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected);
}

} // namespace

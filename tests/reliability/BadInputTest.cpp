// Bad input for both programs, each case with what the user gets: a clear
// message or a defined result, never a crash, a hang or an unrelated line
// changed. The full disk is a small tmpfs of our own.
#include "NamedCase.h"
#include "Programs.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "TestWaits.h"
#include "platform/WinApp.h"
#include "platform/headless/Headless.h"
#include "recorder/Recorder.h"
#include "runner/RunnerDlg.h"
#include "runner/RunnerGlobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

using std::string;
namespace fs = std::filesystem;

// Its first line, "scenery_name=N\r\n", is 16 bytes long, so the cases take substr(16) to swap in
// another scenery name and keep the other five lines.
const string kSettings =
    "scenery_name=N\r\nzoom_level=17\r\nplane_long=8.5\r\nplane_lat=50.1\r\n"
    "hi_res_textures_threshold_radius_m=3000\r\nlow_res_textures_threshold_radius_m=9000\r\n";
// The list line the recorder makes from kSettings, with the fields in list order; the recorder
// appends its argument to it.
const string kLine = "N;17;8.5;50.1;3000;9000;";
// A queued request with the option -ft; kSettingsWithRequest is vando.ini once the runner has
// written this request's fields into it.
const string kRequest = "A;1;2;3;4;5;-ft";
const string kSettingsWithRequest =
    "scenery_name=A\r\nzoom_level=1\r\nplane_long=2\r\nplane_lat=3\r\n"
    "hi_res_textures_threshold_radius_m=4\r\nlow_res_textures_threshold_radius_m=5\r\n";
const string kTenMegabytes(10 * 1024 * 1024, 'x');
// The programs' messages, compared byte for byte.
const char* const kSettingsFailed = "The vando.ini file could not be written! Procces aborted";
const char* const kListFailed = "Batch cant be updated";
const char* const kListUnreadable = "The batch list could not be read! Batch stopped";

// A folder name that brings the path of the longest file a program of ours
// needs there to the longest the system takes, less one: too long for a
// temporary name made by adding to it.
string NearThePathLimit(const string& longestName)
{
    const size_t nTestFolder = TempFolder::PathLength();
    // With PATH_MAX 4096, a 21-character longestName and a 50-character test folder, the name gets
    // 4096-2-21-1-50-1 = 4021 characters.
    const size_t nLength = PATH_MAX - 2 - longestName.size() - 1 - nTestFolder - 1;
    string name;
    while (name.size() < nLength)
        name += name.size() % 200 == 199 ? '/' : 'd';
    return name;
}

struct RecorderCase : NamedCase {
    string folderName;
    std::function<void(const FolderView&)> arrange;
    // The one argument the recorder is started with.
    string argument;
    // The list afterwards, byte for byte, or none when no list file may be
    // there.
    std::optional<string> list;
    // The file that the one line on standard error names, or none.
    const char* messageNames;
};

class RecorderBadInput : public testing::TestWithParam<RecorderCase> {
protected:
    void TearDown() override { headless::Reset(); }

    CWinApp app;
    TempFolder folder;
};

TEST_P(RecorderBadInput, RecordsWhatIsThereOrSaysWhyNot)
{
    const FolderView tool = folder.MakeFolder(GetParam().folderName);
    GetParam().arrange(tool);
    const RecorderRun run = RunRecorder(tool.Path("vando.exe").Str(), {GetParam().argument}, kTestWaitMs);
    // Status 3 is expected whether or not the request was recorded; the outcome shows only in the
    // list and on standard error.
    EXPECT_EQ(run.nStatus, 3);
    const string& message = run.errors;

    if (GetParam().messageNames) {
        EXPECT_NE(message.find(tool.Path(GetParam().messageNames).Str()), string::npos) << message;
        // Exactly one line break: the message is a single line.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    } else {
        EXPECT_EQ(message, "");
    }
    if (GetParam().list) {
        EXPECT_EQ(tool.Read("vandobatch.txt"), *GetParam().list);
    } else {
        EXPECT_FALSE(tool.Exists("vandobatch.txt"));
    }
    // No temporary file may be left behind, even where recording failed.
    EXPECT_EQ(tool.TemporaryFiles(), std::vector<string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderBadInput, testing::Values(
    RecorderCase{"NulBytesInAValue", "tool", [](const FolderView& t) {
        // The NUL byte stays inside the recorded value.
        t.Write("vando.ini", "scenery_name=a" + string(1, '\0') + "b\r\n" + kSettings.substr(16));
    }, "-ft", "a" + string(1, '\0') + "b;17;8.5;50.1;3000;9000;-ft", nullptr},
    RecorderCase{"CtrlZIsDataNotTheEnd", "tool", [](const FolderView& t) {
        // Ctrl-Z does not end the file. The old list is kept whole and, because it did not end in
        // a line break, "\r\n" is added before the new line.
        t.Write("vando.ini", "scenery_name=a\x1A" "b\r\n" + kSettings.substr(16));
        t.Write("vandobatch.txt", "old\x1Aline\r\nmore");
    }, "-ft", "old\x1Aline\r\nmore\r\na\x1A" "b;17;8.5;50.1;3000;9000;-ft", nullptr},
    RecorderCase{"LoneCarriageReturnsStayInTheirLine", "tool", [](const FolderView& t) {
        // A lone CR belongs to the line it is in, in the settings, in the list and in the argument
        // alike.
        t.Write("vando.ini", "scenery_name=a\rb\r\n" + kSettings.substr(16));
        t.Write("vandobatch.txt", "x\ry\r\n");
    }, "-ft\r", "x\ry\r\na\rb;17;8.5;50.1;3000;9000;-ft\r", nullptr},
    RecorderCase{"TenMegabyteLineInTheList", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // The 10 MiB list has no line break of its own, so one is added before the new line.
        t.Write("vandobatch.txt", kTenMegabytes);
    }, "-ft", kTenMegabytes + "\r\n" + kLine + "-ft", nullptr},
    RecorderCase{"TenMegabyteValue", "tool", [](const FolderView& t) {
        t.Write("vando.ini", "scenery_name=" + kTenMegabytes + "\r\n" + kSettings.substr(16));
    }, "-ft", kTenMegabytes + ";17;8.5;50.1;3000;9000;-ft", nullptr},
    RecorderCase{"EightBitCharactersInValuesArgumentAndFolder", "Flugh\xE4" "fen M\xFCnchen", [](const FolderView& t) {
        t.Write("vando.ini", "scenery_name=M\xE4rz\r\n" + kSettings.substr(16));
    }, "-\xE4", "M\xE4rz;17;8.5;50.1;3000;9000;-\xE4", nullptr},
    RecorderCase{"FolderNearThePathLimit", NearThePathLimit("vando_batchrunner.exe"), [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        t.Write("vandobatch.txt", "queued\r\n");
    }, "-ft", "queued\r\n" + kLine + "-ft", nullptr},
    RecorderCase{"SemicolonInAValueShiftsTheFields", "tool", [](const FolderView& t) {
        // The semicolon goes into the line as it stands; the runner case of the same name shows
        // the fields it then reads.
        t.Write("vando.ini", "scenery_name=a;b\r\n" + kSettings.substr(16));
    }, "-ft", "a;b;17;8.5;50.1;3000;9000;-ft", nullptr},
    RecorderCase{"Utf8MarkBeforeTheFirstKey", "tool", [](const FolderView& t) {
        // The UTF-8 mark does not hide the first key: the line is the same as without it.
        t.Write("vando.ini", "\xEF\xBB\xBF" + kSettings);
    }, "-ft", kLine + "-ft", nullptr},
    RecorderCase{"LineBreakInTheArgumentQueuesOneRequest", "tool", [](const FolderView& t) {
        // The line break in the argument becomes a space, so a single request is queued rather
        // than a second, made-up one.
        t.Write("vando.ini", kSettings);
    }, "-ft\nEVIL;1;2;3;4;5;-x", kLine + "-ft EVIL;1;2;3;4;5;-x", nullptr},
    RecorderCase{"SettingsThatAreAFolderAreNotRecorded", "tool", [](const FolderView& t) {
        // With vando.ini a folder, no list file is made and the message names vando.ini.
        t.MakeFolder("vando.ini");
    }, "-ft", std::nullopt, "vando.ini"},
    RecorderCase{"ReadOnlyListIsLeftAsItIs", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        t.Write("vandobatch.txt", "queued\r\n");
        // A read-only list stays as it was, and the message names it.
        t.MakeReadOnly("vandobatch.txt");
    }, "-ft", "queued\r\n", "vandobatch.txt"}
), CaseName());

// Started as a real process: without a folder in its own name, or without
// any argument vector at all, the recorder takes its executable's folder,
// whatever the current folder is.
TEST(RecorderWithoutFolderInItsName, RecordsInItsExecutablesFolder)
{
    TempFolder folder;
    const FolderView& tool = folder;
    tool.Write("vando.ini", kSettings);
    // The built recorder is copied in under the tool's name, so that its executable's folder is
    // this one.
    fs::copy_file(BATCHRECORDER_PATH, tool.Path("vando.exe").Str());
    tool.MakeFolder("elsewhere");
    const string program = tool.Path("vando.exe").Str();
    for (const bool bArgv : {true, false}) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child exits with 126 when chdir fails and with 127 when execv fails, and the
            // parent's check on status 3 fails either way.
            if (::chdir(tool.Path("elsewhere").GetString()) != 0)
                _exit(126);
            char name[] = "vando.exe";
            char argument[] = "-ft";
            char* withName[] = {name, argument, nullptr};
            // An argument vector without even a program name.
            char* none[] = {nullptr};
            execv(program.c_str(), bArgv ? withName : none);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    }
    // Both starts recorded into the same list: the first with "-ft" and the second with no option
    // at all; the list does not end in a line break.
    EXPECT_EQ(tool.Read("vandobatch.txt"), kLine + "-ft\r\n" + kLine);
    EXPECT_FALSE(tool.Exists("elsewhere/vandobatch.txt"));
}

struct RunnerCase : NamedCase {
    string folderName;
    std::function<void(const FolderView&)> arrange;
    // The text typed into the option field, passed on to the tool.
    const char* option;
    // The first message box, or null for none.
    const char* message;
    // Whether the step starts the tool, checked as exactly one program run or none.
    bool bToolRuns;
    // The list afterwards, byte for byte, or none where it stays a folder.
    std::optional<string> list;
    // vando.ini afterwards, byte for byte, or none where it stays a folder.
    std::optional<string> settings;
};

class RunnerBadInput : public testing::TestWithParam<RunnerCase> {
protected:
    void SetUp() override
    {
        headless::Reset();
        // g_nRun and g_bRunning are globals that outlive a dialog, so each case starts them
        // afresh.
        g_nRun = 0;
        g_bRunning = false;
        // Every program the runner starts is answered by this handler with 0.
        headless::SetProgramHandler([](const headless::ProgramRun&) { return 0; });
    }
    void TearDown() override { headless::Reset(); }

    TempFolder folder;
};

TEST_P(RunnerBadInput, RunsWhatIsThereOrSaysWhyNot)
{
    const RunnerCase& c = GetParam();
    const FolderView tool = folder.MakeFolder(c.folderName);
    // The runner starts vando_original.exe, so every case has one.
    tool.Write("vando_original.exe", "the tool");
    c.arrange(tool);
    // The runner takes its folder from its program path, so this makes the case's folder its tool
    // folder.
    headless::SetProgramPath(tool.Path("vando_batchrunner"));
    CRunnerDlg dlg(kTestLockTimeoutMs);
    StartBatch(dlg, c.option);
    // One tick of the run timer runs exactly one step of the batch.
    headless::Tick(dlg, ID_RUN_TIMER);

    const std::vector<string> messages = MessageTexts();
    if (c.message) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0], c.message);
    } else {
        EXPECT_EQ(messages, std::vector<string>());
    }
    // ASSERT ends the test before ProgramRuns()[0] is read when the count is wrong.
    ASSERT_EQ(headless::ProgramRuns().size(), c.bToolRuns ? 1u : 0u);
    if (c.bToolRuns) {
        EXPECT_EQ(headless::ProgramRuns()[0].strProgram, tool.Path("vando_original.exe"));
        EXPECT_EQ(headless::ProgramRuns()[0].strArguments, c.option) << "passed on as typed";
        // The call label shows the tool's public name, vando.exe, with the option, although
        // vando_original.exe is what was started.
        EXPECT_EQ(headless::ControlText(dlg, IDC_CALL), tool.Path("vando.exe") + " " + c.option);
    }
    // Each file is either compared byte for byte or must still be a folder.
    for (const auto& [name, expected] : {std::pair{"vandobatch.txt", c.list}, std::pair{"vando.ini", c.settings}}) {
        if (expected)
            EXPECT_EQ(tool.Read(name), *expected) << name;
        else
            EXPECT_TRUE(fs::is_directory(tool.Path(name).Str())) << name;
    }
    EXPECT_EQ(tool.TemporaryFiles(), std::vector<string>());
}

// Lines with a NUL, a Ctrl-Z, a lone CR and an 8-bit byte, none of them one of the six keys; the
// runner must leave them byte for byte when it rewrites vando.ini.
const string kOtherLines = string("a=x") + '\0' + "y\r\nb=\x1A\r\nc=p\rq\r\nd=M\xFCnchen\r\n";

INSTANTIATE_TEST_SUITE_P(Cases, RunnerBadInput, testing::Values(
    RunnerCase{"NulCtrlZLoneCrAndEightBitInOtherLinesStay", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kOtherLines + kSettings);
        t.Write("vandobatch.txt", kRequest);
    }, "-ft", nullptr, true, "", kOtherLines + kSettingsWithRequest},
    RunnerCase{"NulAndEightBitInTheRequestReachVandoIni", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // The NUL and the 8-bit byte of the scenery name must reach vando.ini unchanged.
        t.Write("vandobatch.txt", string("M\xE4") + '\0' + "rz;1;2;3;4;5;-ft");
    }, "-ft", nullptr, true, "",
        string("scenery_name=M\xE4") + '\0' + "rz\r\n" + kSettingsWithRequest.substr(16)},
    RunnerCase{"TenMegabyteRequest", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // The request left over is written back with a line break of its own, though it had none
        // before.
        t.Write("vandobatch.txt", kTenMegabytes + ";1;2;3;4;5;-ft\r\n" + kRequest);
    }, "-ft", nullptr, true, kRequest + "\r\n",
        "scenery_name=" + kTenMegabytes + "\r\n" + kSettingsWithRequest.substr(16)},
    RunnerCase{"SemicolonInAValueShiftsTheFields", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // The extra semicolon moves every field one place on: "b" becomes the zoom level, 1 the
        // longitude, and so on.
        t.Write("vandobatch.txt", "a;b;1;2;3;4;5;-ft");
    }, "-ft", nullptr, true, "",
        "scenery_name=a\r\nzoom_level=b\r\nplane_long=1\r\nplane_lat=2\r\n"
        "hi_res_textures_threshold_radius_m=3\r\nlow_res_textures_threshold_radius_m=4\r\n"},
    RunnerCase{"EightBitFolder", "Flugh\xE4" "fen M\xFCnchen", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        t.Write("vandobatch.txt", kRequest);
    }, "-ft", nullptr, true, "", kSettingsWithRequest},
    RunnerCase{"FolderNearThePathLimit", NearThePathLimit("vando_original.exe"), [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // A second request that differs by its trailing "2" stays behind, ending in "\r\n".
        t.Write("vandobatch.txt", kRequest + "\r\n" + kRequest + "2");
    }, "-ft", nullptr, true, kRequest + "2\r\n", kSettingsWithRequest},
    RunnerCase{"OptionWithShellCharactersAndQuotes", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // Shell characters and quotes reach the tool exactly as typed, as the check on
        // strArguments shows.
        t.Write("vandobatch.txt", kRequest);
    }, "-ft & echo x > \"y z\" | more ^", nullptr, true, "", kSettingsWithRequest},
    RunnerCase{"Utf8MarkBeforeTheFirstKeyStays", "tool", [](const FolderView& t) {
        // The UTF-8 mark stays at the start of the rewritten vando.ini.
        t.Write("vando.ini", "\xEF\xBB\xBF" + kSettings);
        t.Write("vandobatch.txt", kRequest);
    }, "-ft", nullptr, true, "", "\xEF\xBB\xBF" + kSettingsWithRequest},
    RunnerCase{"SettingsThatAreAFolder", "tool", [](const FolderView& t) {
        // With vando.ini a folder, the tool is not started and the request stays in the list.
        t.MakeFolder("vando.ini");
        t.Write("vandobatch.txt", kRequest);
    }, "-ft", kSettingsFailed, false, kRequest, std::nullopt},
    RunnerCase{"ReadOnlySettingsAreNotOverwritten", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // A read-only vando.ini is not overwritten, and the tool is not started.
        t.MakeReadOnly("vando.ini");
        t.Write("vandobatch.txt", kRequest);
    }, "-ft", kSettingsFailed, false, kRequest, kSettings},
    RunnerCase{"ReadOnlyListKeepsTheRequestFirst", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        t.Write("vandobatch.txt", kRequest);
        // The tool ran, but the request could not be taken off the read-only list, so it stays
        // first.
        t.MakeReadOnly("vandobatch.txt");
    }, "-ft", kListFailed, true, kRequest, kSettingsWithRequest},
    RunnerCase{"ListThatIsAFolder", "tool", [](const FolderView& t) {
        t.Write("vando.ini", kSettings);
        // A list that is a folder cannot be read: the tool is not started and vando.ini stays as
        // it was.
        t.MakeFolder("vandobatch.txt");
    }, "-ft", kListUnreadable, false, std::nullopt, kSettings}
), CaseName());

// A tool folder on a tmpfs of a few pages, filled up to the last byte. Root
// only; elsewhere the tests are skipped.
class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        g_nRun = 0;
        g_bRunning = false;
        // The files below are written only once the small disk is mounted, so they are on it.
        if (!disk.Mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here";
        tool.Write("vando_original.exe", "the tool");
        tool.Write("vando.ini", kSettings);
        tool.Write("vandobatch.txt", kRequest);
    }
    void TearDown() override { headless::Reset(); }
    void Fill() const
    {
        std::ofstream filler(tool.Path("filler").Str(), std::ios::binary);
        const string block(4096, 'f');
        // 64 blocks of 4096 bytes make 256 KiB, more than the 64k disk holds. Each block is
        // flushed, so a full disk sets the stream's error state and the loop ends at the next
        // write.
        for (int i = 0; i < 64 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i)
            filler.flush();
    }
    CWinApp app;
    TempFolder folder;
    const FolderView tool{folder.Path("disk")};
    // Declared after tool, because members are built in declaration order and the disk is mounted
    // on tool's folder.
    SmallDisk disk{tool.Dir().Str(), "64k"};
};

TEST_F(FullDisk, RecorderSaysSoAndKeepsTheList)
{
    Fill();
    const RecorderRun run = RunRecorder(tool.Path("vando.exe").Str(), {"-ft"}, kTestWaitMs);
    // Even on a full disk the recorder exits with status 3; the failure shows in a message that
    // names the list.
    EXPECT_EQ(run.nStatus, 3);
    const string& message = run.errors;
    EXPECT_NE(message.find(tool.Path("vandobatch.txt").Str()), string::npos) << message;
    EXPECT_EQ(tool.Read("vandobatch.txt"), kRequest);
    EXPECT_EQ(tool.TemporaryFiles(), std::vector<string>());
}

TEST_F(FullDisk, RunnerCannotWriteTheSettingsAndKeepsTheRequest)
{
    Fill();
    headless::SetProgramHandler([](const headless::ProgramRun&) { return 0; });
    headless::SetProgramPath(tool.Path("vando_batchrunner"));
    CRunnerDlg dlg(kTestLockTimeoutMs);
    StartBatch(dlg, "-ft");
    headless::Tick(dlg, ID_RUN_TIMER);
    // Three messages in all; the first says vando.ini could not be written.
    ASSERT_EQ(MessageTexts().size(), 3u);
    EXPECT_EQ(MessageTexts()[0], kSettingsFailed);
    EXPECT_TRUE(headless::ProgramRuns().empty());
    EXPECT_EQ(tool.Read("vando.ini"), kSettings);
    EXPECT_EQ(tool.Read("vandobatch.txt"), kRequest);
    EXPECT_EQ(tool.TemporaryFiles(), std::vector<string>());
}

TEST_F(FullDisk, DiskFillingDuringTheRunKeepsTheRequestFirst)
{
    tool.Write("vandobatch.txt", kRequest + "\r\n" + kRequest + "2");
    headless::SetProgramHandler([this](const headless::ProgramRun&) {
        // The disk fills while the tool is running, so writing the list after the run fails.
        Fill();
        return 0;
    });
    headless::SetProgramPath(tool.Path("vando_batchrunner"));
    CRunnerDlg dlg(kTestLockTimeoutMs);
    StartBatch(dlg, "-ft");
    headless::Tick(dlg, ID_RUN_TIMER);
    EXPECT_EQ(MessageTexts(), std::vector<string>{kListFailed});
    EXPECT_EQ(headless::ProgramRuns().size(), 1u);
    // The built request stays first in the list, and the one after it stays too.
    EXPECT_EQ(tool.Read("vandobatch.txt"), kRequest + "\r\n" + kRequest + "2");
    // vando.ini was written before the disk filled, so it holds the request.
    EXPECT_EQ(tool.Read("vando.ini"), kSettingsWithRequest);
    EXPECT_EQ(tool.TemporaryFiles(), std::vector<string>());
}

} // namespace

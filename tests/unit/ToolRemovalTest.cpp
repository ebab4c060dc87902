/*
 * Checks that RemoveBatchTool puts vando_original.exe back under the name vando.exe in the given
 * folder and returns a message saying what happened. The parameterized cases cover every
 * combination of whether vando.exe and vando_original.exe exist before the call. Two failure tests
 * each block one step, and check that the message names both paths and that no file changed.
 */
#include "NamedCase.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "runner/ToolRemoval.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using std::string;

// Each case says which of the two files the folder holds before the call and what message comes
// back.
struct RemovalCase : NamedCase {
    bool bRecorder;
    bool bOriginal;
    const char* message;
    // What vando.exe holds afterwards; empty when it does not exist.
    const char* tool;
};

class RemoveBatchTool : public testing::TestWithParam<RemovalCase> {
protected:
    TempFolder folder;
};

TEST_P(RemoveBatchTool, GivesTheToolItsNameBack)
{
    if (GetParam().bRecorder)
        folder.Write("vando.exe", "recorder");
    if (GetParam().bOriginal)
        folder.Write("vando_original.exe", "tool");
    EXPECT_EQ(::RemoveBatchTool(folder.Dir()), GetParam().message);
    // A missing vando.exe reads as an empty string, so the EmptyFolder case expects "".
    EXPECT_EQ(folder.Exists("vando.exe") ? folder.Read("vando.exe") : "", GetParam().tool);
    // This holds even when vando_original.exe never existed.
    EXPECT_FALSE(folder.Exists("vando_original.exe"));
}

INSTANTIATE_TEST_SUITE_P(Folders, RemoveBatchTool, testing::Values(
    RemovalCase{"RecorderInPlace", true, true, "Batch tool removed", "tool"},
    RemovalCase{"RecorderAlreadyGone", false, true, "Batch tool removed", "tool"},
    RemovalCase{"NoOriginal", true, false, "Batch tool not installed! Nothing to remove", "recorder"},
    RemovalCase{"EmptyFolder", false, false, "Batch tool not installed! Nothing to remove", ""}
), CaseName());

TEST(RemoveBatchToolFailure, NamesTheFilesAndChangesNothing)
{
    TempFolder folder;
    folder.Write("vando_original.exe", "tool");
    // Something that cannot be replaced stands under the tool's name.
    std::filesystem::create_directories(folder.Path("vando.exe").Str() + "/in-use");

    EXPECT_EQ(::RemoveBatchTool(folder.Dir()),
              "Batch tool not removed: " + folder.Path("vando.exe") + " could not be replaced by " +
                  folder.Path("vando_original.exe") + "; it may be running or write-protected. Nothing was changed.");
    EXPECT_EQ(folder.Read("vando_original.exe"), "tool");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("vando.exe").Str() + "/in-use"));
}

TEST(RemoveBatchToolFailure, NamesTheToolThatCouldNotTakeTheFreeName)
{
    TempFolder folder;
    // The small disk is mounted inside the temporary folder; where it cannot be mounted, the test
    // is skipped.
    const SmallDisk disk(folder.Path("disk").Str(), "64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const CString strDir = folder.Path("disk");
    // The original is written before the disk turns read-only, so that only the rename to
    // vando.exe fails.
    std::ofstream(PathInFolder(strDir, "vando_original.exe").Str()) << "tool";
    ASSERT_TRUE(disk.MakeReadOnly());

    EXPECT_EQ(::RemoveBatchTool(strDir), "Batch tool not removed: " + PathInFolder(strDir, "vando_original.exe") +
                                             " could not be renamed to " + PathInFolder(strDir, "vando.exe") +
                                             ". Nothing was changed.");
    EXPECT_TRUE(std::filesystem::exists(PathInFolder(strDir, "vando_original.exe").Str()));
    EXPECT_FALSE(std::filesystem::exists(PathInFolder(strDir, "vando.exe").Str()));
}

} // namespace

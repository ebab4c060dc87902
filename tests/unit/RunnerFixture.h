#pragma once

// The runner's dialog on the headless backend, in a tool folder of its own,
// with a stand-in for the tool that notes what it found when it ran.
#include "Programs.h"
#include "TempFolder.h"
#include "TestWaits.h"
#include "runner/RunnerDlg.h"
#include "runner/RunnerGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

inline const std::string kIni =
    "other=1\r\n\r\nscenery_name=N\r\nzoom_level=17\r\nplane_long=8.5\r\nplane_lat=50.1\r\n"
    "hi_res_textures_threshold_radius_m=3000\r\nlow_res_textures_threshold_radius_m=9000\r\nlast=x\bz";
// kIni with the request A;1;2;3;4;5 written in, tidied as every rewrite does.
inline const std::string kIniWithA =
    "other=1\r\nscenery_name=A\r\nzoom_level=1\r\nplane_long=2\r\nplane_lat=3\r\n"
    "hi_res_textures_threshold_radius_m=4\r\nlow_res_textures_threshold_radius_m=5\r\nlast=x z\r\n";
inline const std::string kRequestA = "A;1;2;3;4;5;-ft";
inline const std::string kRequestB = "B;6;7;8;9;10;";
inline const std::string kTwoRequests = kRequestA + "\r\n" + kRequestB;
// What kRequestA alone writes into vando.ini, as a message box shows it:
// what is meant for a vando.ini that cannot be read.
inline const std::string kOnlyTheRequestsSettings =
    "scenery_name=A\nzoom_level=1\nplane_long=2\nplane_lat=3\nhi_res_textures_threshold_radius_m=4\n"
    "low_res_textures_threshold_radius_m=5\n";
inline const char* const kInfoMenu = "Inf&o \xFC" "ber vando_batchrunner...";
inline const char* const kSettingsFailed = "The vando.ini file could not be written! Procces aborted";
inline const char* const kListFailed = "Batch cant be updated";

// A list's rows as the tests compare them.
inline Rows AsRows(const std::vector<std::vector<CString>>& texts)
{
    Rows rows;
    for (const auto& row : texts) {
        rows.emplace_back();
        for (const CString& text : row)
            rows.back().push_back(text.Str());
    }
    return rows;
}

class Runner : public testing::Test {
protected:
    // What the tool found when it ran.
    struct ToolView {
        std::string ini;
        Rows rows;
        bool bRowsOnScreen;
        std::string call;
        std::string result;
    };

    void SetUp() override
    {
        headless::Reset();
        headless::SetProgramPath(folder.Path("vando_batchrunner"));
        headless::SetStringResource(IDS_INFO_MENU, kInfoMenu);
        folder.Write("vando_original.exe", "the tool");
        headless::SetProgramHandler([this](const headless::ProgramRun&) {
            seen.push_back({folder.Read("vando.ini"), ListRows(), RowsOnScreen(), Text(IDC_CALL), Text(IDC_RESULT)});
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

    std::string Text(int nID) const { return headless::ControlText(dlg, nID).Str(); }
    Rows ListRows() const { return AsRows(headless::ListRows(dlg, IDC_RUN_LIST)); }
    bool RowsOnScreen() const { return headless::RowsOnScreen(dlg, IDC_RUN_LIST); }
    void Tick() { headless::Tick(dlg, ID_RUN_TIMER); }

    TempFolder folder;
    int exitStatus = 0;
    std::function<void()> duringRun;
    std::vector<ToolView> seen;
    CRunnerDlg dlg{kTestLockTimeoutMs};
};

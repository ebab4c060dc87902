#pragma once

// The programs of this system driven on the headless backend, as the tests
// drive them.
#include "common/FileNames.h"
#include "platform/ByteString.h"
#include "platform/Dialog.h"
#include "platform/FolderLock.h"
#include "platform/headless/Headless.h"
#include "recorder/Recorder.h"
#include "runner/Resource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The text of every message box shown so far, in order.
inline std::vector<std::string> MessageTexts()
{
    std::vector<std::string> texts;
    for (const auto& shown : headless::MessageBoxes())
        texts.push_back(shown.strText.Str());
    return texts;
}

// Opens the runner's dialog, types the option and clicks "Run Batch".
inline void StartBatch(CDialog& dlg, const CString& strOption)
{
    headless::Open(dlg);
    headless::Type(dlg, IDC_OPTION, strOption);
    headless::Click(dlg, IDC_RUN_BATCH);
}

struct RecorderRun {
    int nStatus;
    std::string errors;
};

// One start of the recorder under the path strProgram, with the arguments
// after its name, waiting at most nWaitMs for what others hold.
inline RecorderRun RunRecorder(const std::string& program, std::vector<std::string> arguments, unsigned nWaitMs)
{
    std::string path = program;
    headless::SetProgramPath(path.c_str());
    std::vector<char*> argv{path.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int nStatus = RecorderMain(static_cast<int>(argv.size()) - 1, argv.data(), nWaitMs);
    return RecorderRun{nStatus, testing::internal::GetCapturedStderr()};
}

// The folder's batch list, locked as another program keeps it for a while:
// longer than a wait cut short by a slip would last, well within the one the
// programs are given.
class ListHeldByAnotherProgram {
public:
    explicit ListHeldByAnotherProgram(const CString& strFolder)
    {
        EXPECT_TRUE(m_lock.Lock(strFolder, kBatchListLock, 0));
        m_release = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            m_lock.Unlock();
        });
    }
    ~ListHeldByAnotherProgram() { m_release.join(); }
    ListHeldByAnotherProgram(const ListHeldByAnotherProgram&) = delete;
    ListHeldByAnotherProgram& operator=(const ListHeldByAnotherProgram&) = delete;

private:
    CFolderLock m_lock;
    std::thread m_release;
};

#pragma once

// The files of the tool's folder that the programs work with, each a fixed
// name under the program's folder.
constexpr const char* kToolFile = "vando.exe";
constexpr const char* kOriginalToolFile = "vando_original.exe";
constexpr const char* kSettingsFile = "vando.ini";
constexpr const char* kBatchListFile = "vandobatch.txt";
// The longest name of the system's files: a folder where its path fits is
// one where every program of the system can work, the tool's start included.
constexpr const char* kRunnerFile = "vando_batchrunner.exe";
// Beside the list: every request whose run returned another status than 0.
constexpr const char* kFailedListFile = "vandobatch_failed.txt";

// The folder lock every reader and writer of the batch list takes.
constexpr const char* kBatchListLock = "vandobatch";
// The folder lock a runner holds while its batch runs. Short enough that,
// where a lock is a file in the folder, it fits wherever the tool's name
// does.
constexpr const char* kBatchClaimLock = "vando_batch";

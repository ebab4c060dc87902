#include "BenchFolder.h"
#include "common/ProgramFolder.h"
#include "platform/Process.h"
#include "platform/headless/Headless.h"
#include "runner/Resource.h"
#include "runner/RunnerDlg.h"
#include "runner/RunnerGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSettings =
    "[vando]\r\nscenery_name=Rhein_Main\r\nzoom_level=17\r\nplane_long=8.5706\r\nplane_lat=50.0333\r\n"
    "hi_res_textures_threshold_radius_m=3000\r\nlow_res_textures_threshold_radius_m=9000\r\n"
    "cache_folder=C:\\vando\\cache\r\nmax_threads=4\r\n";

std::string QueuedList(int nCount)
{
    std::string list;
    for (int i = 0; i < nCount; ++i)
        list += (i ? "\r\n" : "") + ("Scenery_" + std::to_string(i) + ";17;8.5706;50.0333;3000;9000;-ft");
    return list;
}

// Put on the disk at once: the step's own writes flush the journal, and must
// not be charged for data the benchmark left pending.
void WriteBytes(const CString& strPath, const std::string& bytes)
{
    FILE* file = std::fopen(strPath.GetString(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0 ||
        fsync(fileno(file)) != 0 || std::fclose(file) != 0)
        std::abort();
}

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        std::abort();
    bytes.resize_and_overwrite(static_cast<size_t>(st.st_size), [fd](char* p, size_t n) {
        size_t nRead = 0;
        for (ssize_t r; nRead < n && (r = read(fd, p + nRead, n - nRead)) > 0;)
            nRead += static_cast<size_t>(r);
        return nRead;
    });
    close(fd);
    return bytes;
}

// Written as a list that must survive a crash is written: a new file beside
// it, put on the disk, renamed over the old one.
void WriteSafely(const std::string& path, const char* pData, size_t nSize)
{
    const std::string temp = path + ".floor.tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, pData, nSize) != static_cast<ssize_t>(nSize) || fsync(fd) != 0 || close(fd) != 0 ||
        rename(temp.c_str(), path.c_str()) != 0)
        std::abort();
}

// The least a batch step must do with the same files and the same command:
// read the list, write vando.ini anew, start the command and wait, and write
// the list back without its first line. It neither parses nor cleans.
void FloorStep(const std::string& folder, const CString& strTool)
{
    const std::string list = ReadWhole(folder + "/vandobatch.txt");
    const size_t nLineEnd = list.find('\n');
    const std::string settings = ReadWhole(folder + "/vando.ini");
    WriteSafely(folder + "/vando.ini", settings.data(), settings.size());
    int nStatus = 0;
    benchmark::DoNotOptimize(platform::RunProgram(strTool, "-ft", nStatus));
    const size_t nRest = nLineEnd == std::string::npos ? list.size() : nLineEnd + 1;
    WriteSafely(folder + "/vandobatch.txt", list.data() + nRest, list.size() - nRest);
}

// One batch step on the in-memory backend, with a real program that exits at
// once with status 0 in the tool's place (a build that succeeded: a failed one
// is also added to the failed record, which the floor does not keep), against the floor of a step doing the same file
// work and starting the same command. Each iteration lays the files anew and
// times both, one right after the other, so that both are measured under one
// load.
void BM_BatchStep(benchmark::State& state)
{
    const auto nQueued = static_cast<int>(state.range(0));
    const CString strFolder = BenchFolder().MakeFolder("step" + std::to_string(nQueued)).Dir();
    const CString strTool = PathInFolder(strFolder, "vando_original.exe");
    std::filesystem::copy_file("/bin/true", strTool.Str(), std::filesystem::copy_options::overwrite_existing);
    const std::string list = QueuedList(nQueued);

    headless::Reset();
    headless::SetProgramPath(PathInFolder(strFolder, "vando_batchrunner"));
    g_nRun = 0;
    g_bRunning = false;
    CRunnerDlg dlg;

    double floorSeconds = 0;
    double stepSeconds = 0;
    long nFaults = 0;
    const auto layFiles = [&] {
        WriteBytes(PathInFolder(strFolder, "vando.ini"), kSettings);
        WriteBytes(PathInFolder(strFolder, "vandobatch.txt"), list);
    };
    long nStep = 0;
    for (auto _ : state) {
        // The dialog is opened afresh now and then, so that its list of runs
        // stays as short as a user's and the step is not charged for moving
        // thousands of rows; its controls are made before the step is timed.
        if (nStep++ % 256 == 0) {
            headless::Open(dlg);
            headless::Type(dlg, IDC_OPTION, "-ft");
            headless::Click(dlg, IDC_RUN_BATCH);
            headless::ListRows(dlg, IDC_RUN_LIST);
            headless::ControlText(dlg, IDC_WAITING);
        }
        // Each leads in turn: the second of two runs that start a program
        // one right after the other tends to be the slower.
        const auto timeFloor = [&] {
            layFiles();
            const Clock::time_point floorStart = Clock::now();
            FloorStep(strFolder.Str(), strTool);
            floorSeconds += Seconds(Clock::now() - floorStart);
        };
        if (nStep % 2 == 0)
            timeFloor();
        layFiles();
        const long nFaultsBefore = PageFaults();
        const Clock::time_point start = Clock::now();
        headless::Tick(dlg, ID_RUN_TIMER);
        const Clock::time_point end = Clock::now();
        nFaults += PageFaults() - nFaultsBefore;
        stepSeconds += Seconds(end - start);
        state.SetIterationTime(Seconds(end - start));
        headless::ProgramRuns().clear();
        if (nStep % 2 == 1)
            timeFloor();
    }
    if (!g_bRunning || headless::MessageBoxes().size() != 0)
        state.SkipWithError("the step did not run the request");
    const auto nRuns = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorSeconds * 1000 / nRuns;
    state.counters["to_floor"] = stepSeconds / floorSeconds;
    state.counters["page_faults"] = static_cast<double>(nFaults) / nRuns;
    headless::Reset();
}

BENCHMARK(BM_BatchStep)->ArgName("queued")->Arg(10)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

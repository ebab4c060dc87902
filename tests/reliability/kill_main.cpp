// reliability_kill: round after round, a runner works the batch list while
// recorders add to it, and one of them (or the tool, or all) is killed at a
// moment drawn from a seeded generator, often right in the middle of writing
// the list or vando.ini. After each round: both files hold a whole old or
// new content, every recorded request is queued or was run, and only the
// request in flight at a kill of the runner is run again. At the end a last
// runner works the list off.
//
// reliability_kill --rounds N [--seed S] [--folder BASE] [--ini-kb K]
#include "Options.h"
#include "Processes.h"
#include "QueueLedger.h"
#include "ToolFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <thread>

using namespace reliability;
using std::string;

namespace {

// Number of 's' characters padding the scenery name, so that list lines and vando.ini are long
// enough to be caught mid-write; the same value lets VersionOfLine rebuild the lines.
constexpr int kPadding = 1000;
// Written into vando.ini as standin_sleep_ms.
constexpr int kStandinSleepMs = 2;
// Time allowed for a runner to finish and for a killed runner's group to end.
constexpr unsigned kRunnerTimeoutMs = 30000;
// Each round starts between 1 and this many recorders.
constexpr int kMaxRecorders = 3;
// Recorders start within this time from the round's start; a kill at a
// random moment falls within it and a little after.
constexpr long kSpreadUs = 20000;

// Values index kVictimNames, so both lists must keep the same order.
enum class Victim { none, runner, runnerWritingSettings, runnerWritingList, tool, recorder, recorderWritingList, all };
const char* const kVictimNames[] = {"nobody", "the runner", "the runner writing vando.ini", "the runner writing the list",
                                    "the tool", "a recorder", "a recorder writing the list", "all"};
const Victim kVictims[] = {Victim::none,      Victim::runner,   Victim::runnerWritingSettings,
                           Victim::runnerWritingList, Victim::tool, Victim::recorder,
                           Victim::recorderWritingList, Victim::all};

// Counts over all rounds, used for the final report and for the check that every aimed victim was
// hit at least once.
struct Tally {
    // Rounds that aimed at a moment, and those in which the moment came and
    // the kill was made: an aim that never hits tests nothing.
    std::map<Victim, int> aimed;
    std::map<Victim, int> hit;
    int nRounds = 0;
    int nRunnerKills = 0;
    int nToolKills = 0;
    int nRecorderKills = 0;
    int nSettingsMidWrite = 0;
    int nListMidWrite = 0;
};

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

long ElapsedUs(std::chrono::steady_clock::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count());
}

// One round: starts recorders, and possibly a runner, at random moments, makes the chosen kill,
// waits for the survivors and checks the folder. The folder, ledger, tally and generator are
// shared by all rounds; m_killed holds the process ids killed in this round, so their exits and
// leftover files are accepted.
class KillRound {
public:
    KillRound(ToolFolder& folder, QueueLedger& ledger, Tally& tally, std::mt19937_64& random, int nRound)
        : m_folder(folder), m_ledger(ledger), m_tally(tally), m_random(random), m_nRound(nRound)
    {
    }

    std::string Run();

private:
    pid_t StartRunner();
    bool KillNow(Victim victim, pid_t runner, const std::vector<pid_t>& recorders, size_t nTarget);
    std::string SweepTemporaryFiles();

    ToolFolder& m_folder;
    QueueLedger& m_ledger;
    Tally& m_tally;
    std::mt19937_64& m_random;
    const int m_nRound;
    std::set<pid_t> m_killed;
};

pid_t KillRound::StartRunner()
{
    // The runner leads its own group, so one kill of -pid also ends the tool it started;
    // launches.txt is the launch log that the ledger reads.
    return Start({RUNNER_PATH, m_folder.Dir(), "-ft", m_folder.Path("launches.txt")}, true);
}

// A kill aimed at a write waits until the victim's temporary file is there:
// then the victim is between creating it and replacing its target.
bool KillRound::KillNow(Victim victim, pid_t runner, const std::vector<pid_t>& recorders, size_t nTarget)
{
    // A writer names its temporary file <target>.<pid>.tmp, so the file's presence shows that pid
    // is writing.
    const auto writing = [this](pid_t pid, const char* pszTarget) {
        return Exists(m_folder.Path(std::string(pszTarget) + "." + std::to_string(pid) + ".tmp"));
    };
    switch (victim) {
    case Victim::runnerWritingSettings:
        return writing(runner, "vando.ini");
    case Victim::runnerWritingList:
        return writing(runner, "vandobatch.txt");
    case Victim::recorderWritingList:
        // nTarget may point past the recorders started so far; until that recorder starts there is
        // nothing to aim at.
        return nTarget < recorders.size() && writing(recorders[nTarget], "vandobatch.txt");
    case Victim::tool:
        // The tool counts as running while the runner has a living child.
        return runner > 0 && !ChildrenOf(runner).empty();
    // Victims without an aim are killed by time instead, at killAtUs.
    default:
        return false;
    }
}

std::string KillRound::SweepTemporaryFiles()
{
    for (const std::string& name : m_folder.TemporaryFiles()) {
        // Takes the pid that sits between the last two dots of "<target>.<pid>.tmp", searching for
        // the dot before the ".tmp" suffix.
        const size_t dot = name.rfind('.', name.size() - 5);
        const pid_t writer = static_cast<pid_t>(std::atol(name.c_str() + dot + 1));
        if (!m_killed.count(writer))
            return "a temporary file was left by a program that was not killed: " + name;
        (name.rfind("vando.ini.", 0) == 0 ? m_tally.nSettingsMidWrite : m_tally.nListMidWrite) += 1;
        m_folder.Remove(name);
    }
    return std::string();
}

std::string KillRound::Run()
{
    // Round r writes version r + 1; main wrote version 0 before the first round.
    const int nVersion = m_nRound + 1;
    // A filler of 0 has no effect here because main's call already built the tail.
    m_folder.WriteSettings(ValuesOfVersion(nVersion, kPadding), kStandinSleepMs, 0);
    const Victim victim = kVictims[m_random() % (sizeof kVictims / sizeof kVictims[0])];
    // Only rounds aimed at a recorder may go without a runner, by a coin toss; every other victim
    // needs one.
    const bool bRunner = victim != Victim::recorder && victim != Victim::recorderWritingList ? true : m_random() % 2;
    const int nRecorders = 1 + static_cast<int>(m_random() % kMaxRecorders);
    std::vector<long> startAtUs;
    for (int i = 0; i < nRecorders; ++i)
        startAtUs.push_back(static_cast<long>(m_random() % kSpreadUs));
    std::sort(startAtUs.begin(), startAtUs.end());
    // nTarget indexes recorders in start order, because the start times are sorted.
    const size_t nTarget = m_random() % static_cast<size_t>(nRecorders);
    // The runner comes among the recorders or after them: one that finds the
    // list empty ends at once.
    const long runnerAtUs = static_cast<long>(m_random() % (kSpreadUs * 3 / 2));
    // With kSpreadUs at 20000, the runner starts within 0 to 29999 µs and a timed kill comes
    // within 0 to 59999 µs.
    const long killAtUs = static_cast<long>(m_random() % (kSpreadUs * 3));
    // An aimed victim waits for a moment the driver can observe, a temporary file or a running
    // tool, rather than for a time.
    const bool bAimed = victim == Victim::runnerWritingSettings || victim == Victim::runnerWritingList ||
                        victim == Victim::recorderWritingList || victim == Victim::tool;

    // A bool adds as 0 or 1.
    m_tally.aimed[victim] += bAimed;
    const auto began = std::chrono::steady_clock::now();
    pid_t runner = -1;
    std::vector<pid_t> recorders;
    std::vector<std::string> arguments;
    // The loop runs until every recorder and the runner have started and the kill has been made or
    // given up.
    bool bKillPending = victim != Victim::none;
    while (recorders.size() < startAtUs.size() || (bRunner && runner < 0) || bKillPending) {
        const long now = ElapsedUs(began);
        if (bRunner && runner < 0 && now >= runnerAtUs)
            runner = StartRunner();
        while (recorders.size() < startAtUs.size() && startAtUs[recorders.size()] <= now) {
            // Arguments of the form "-k<round>.<index>" are unique over the whole run; "-k4.2" is
            // the third recorder of round 4.
            arguments.push_back("-k" + std::to_string(m_nRound) + "." + std::to_string(recorders.size()));
            // The request is registered before its recorder starts, so the ledger knows it before
            // its line can appear.
            m_ledger.Started(arguments.back(), nVersion);
            recorders.push_back(Start({m_folder.Path("vando.exe"), arguments.back()}));
        }
        // A timed kill may find its victim already ended; then nothing is killed and the kill
        // still counts as done.
        if (bKillPending && (bAimed ? KillNow(victim, runner, recorders, nTarget) : now >= killAtUs)) {
            bKillPending = false;
            m_tally.hit[victim] += bAimed;
            if (victim == Victim::tool) {
                // Kills only the runner's current children; the runner itself goes on.
                for (const pid_t tool : ChildrenOf(runner)) {
                    ::kill(tool, SIGKILL);
                    ++m_tally.nToolKills;
                }
            }
            // Victim::all kills the target recorder and also the runner.
            if ((victim == Victim::recorder || victim == Victim::recorderWritingList || victim == Victim::all) &&
                nTarget < recorders.size() && IsRunning(recorders[nTarget])) {
                ::kill(recorders[nTarget], SIGKILL);
                m_killed.insert(recorders[nTarget]);
                ++m_tally.nRecorderKills;
            }
            if (victim != Victim::tool && victim != Victim::recorder && victim != Victim::recorderWritingList &&
                runner > 0 && IsRunning(runner)) {
                ::kill(-runner, SIGKILL);
                m_killed.insert(runner);
                ++m_tally.nRunnerKills;
                // Reaps the runner and waits for the rest of its group before reading the list, so
                // the request in flight is judged on the list as the group left it.
                Wait(runner);
                if (!WaitForGroupToEnd(runner, kRunnerTimeoutMs))
                    return "the killed runner's processes did not end";
                m_ledger.RunnerKilled(m_folder.Dir());
            }
        }
        // An aimed kill whose moment never came: its victim is done.
        if (bKillPending && bAimed && recorders.size() == startAtUs.size() && (!bRunner || runner > 0) &&
            now > kSpreadUs * 2 &&
            (victim == Victim::recorderWritingList ? !IsRunning(recorders[nTarget]) : !IsRunning(runner)))
            bKillPending = false;
        // Short sleeps keep the starts and kills close to their chosen moments.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    // Status 3 is a recorder's normal ending, and only then must its request be kept; a killed
    // recorder may have exited either way.
    for (size_t i = 0; i < recorders.size(); ++i) {
        const int nStatus = Wait(recorders[i]);
        if (nStatus == 3)
            m_ledger.Recorded(arguments[i]);
        else if (!m_killed.count(recorders[i]))
            return "a recorder that was not killed exited with status " + std::to_string(nStatus);
    }
    int nRunnerStatus = 0;
    // A killed runner was already reaped inside the loop.
    if (runner > 0 && !m_killed.count(runner)) {
        if (!WaitFor(runner, kRunnerTimeoutMs, nRunnerStatus))
            return "the runner did not finish the batch";
        if (nRunnerStatus != 0)
            return "the runner ended with status " + std::to_string(nRunnerStatus);
    }
    ++m_tally.nRounds;

    // Only killed writers may leave temporary files; these are checked first and removed.
    std::string error = SweepTemporaryFiles();
    if (!error.empty())
        return error;
    int nFound = -1;
    // vando.ini must be whole for one version no newer than this round's.
    if (!m_folder.IsWholeSettings(m_folder.Read("vando.ini"), kPadding, nVersion, nFound))
        return "vando.ini is not whole";
    // The ledger checks the list and the logs against every request of every round so far.
    return m_ledger.Check(m_folder.Dir());
}

} // namespace

int main(int argc, char* argv[])
{
    const Options options(argc, argv);
    const long nRounds = options.Count("--rounds");
    // A missing seed gives 1, so a run repeats exactly unless another seed is given.
    const unsigned long nSeed = static_cast<unsigned long>(options.Number("--seed", 1));
    std::mt19937_64 random(nSeed);
    const auto began = std::chrono::steady_clock::now();

    ToolFolder folder(options.Text("--folder", ""));
    folder.Install(BATCHRECORDER_PATH, STANDIN_PATH);
    // Version 0 is the only write whose tail sets the filler size; --ini-kb defaults to 256.
    folder.WriteSettings(ValuesOfVersion(0, kPadding), kStandinSleepMs,
                         static_cast<int>(options.Number("--ini-kb", 256)));
    QueueLedger ledger([](const std::string& line) { return VersionOfLine(line, kPadding); });
    Tally tally;

    std::string error;
    long nRound = 0;
    // Stops at the first failing round; nRound has then moved one past it, hence nRound - 1 in the
    // report.
    for (; nRound < nRounds && error.empty(); ++nRound)
        error = KillRound(folder, ledger, tally, random, static_cast<int>(nRound)).Run();
    // A victim aimed at in some rounds but never hit means that moment was never tested.
    for (const auto& [victim, nAimed] : tally.aimed) {
        if (error.empty() && nAimed > 0 && tally.hit[victim] == 0)
            error = string("no kill of ") + kVictimNames[static_cast<int>(victim)] + " ever came at its moment in " +
                    std::to_string(nAimed) + " rounds";
    }
    if (error.empty()) {
        // Not started in a group of its own, since nothing kills it; it must leave the list empty.
        const pid_t runner = Start({RUNNER_PATH, folder.Dir(), "-ft", folder.Path("launches.txt")});
        int nStatus = -1;
        if (!WaitFor(runner, kRunnerTimeoutMs, nStatus) || nStatus != 0)
            error = "the last runner did not work the list off";
        else
            error = ledger.Check(folder.Dir(), true);
    }
    if (!error.empty()) {
        // Keeps the folder for inspection after a failure.
        folder.Keep();
        std::fprintf(stderr, "kill: FAILED in round %ld of seed %lu: %s\nkill: the folder is kept: %s\n", nRound - 1,
                     nSeed, error.c_str(), folder.Dir().c_str());
        return 1;
    }

    const QueueLedger::Figures figures = ledger.Count();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // "0 lost" is fixed text, since a lost request would already have failed Check.
    std::printf("kill: seed %lu: %d rounds, %d recorder starts (%d recorded), %d runner kills, %d tool kills, "
                "%d recorder kills; %d kills in mid-write of vando.ini, %d of the list; %d runs, %d run again "
                "after a kill in flight, 0 lost; %.1f s\n",
                nSeed, tally.nRounds, figures.nStarted, figures.nRecorded, tally.nRunnerKills, tally.nToolKills,
                tally.nRecorderKills, tally.nSettingsMidWrite, tally.nListMidWrite, figures.nLaunches,
                figures.nRunAgain, seconds);
    return 0;
}

#include "QueueLedger.h"

#include "ToolFolder.h"

#include <algorithm>

namespace reliability {

namespace {

const char* const kListFile = "vandobatch.txt";
const char* const kLaunchLog = "launches.txt";
const char* const kStandinLog = "standin_runs.txt";

// Quotes up to 80 bytes of a line for an error message and spells out CR and LF, so that a broken
// line ending can be seen.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (const char ch : text.substr(0, 80)) {
        if (ch == '\r')
            shown += "[CR]";
        else if (ch == '\n')
            shown += "[LF]";
        else
            shown += ch;
    }
    return "\"" + shown + (text.size() > 80 ? "...\"" : "\"");
}

} // namespace

// Skips six ';' separators: for "a;b;c;d;e;f;-k3.1" the result is "-k3.1". A ';' inside the
// argument stays in it.
std::string ArgumentOf(const std::string& line)
{
    size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        start = line.find(';', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    return line.substr(start);
}

void QueueLedger::Started(const std::string& argument, int nVersion)
{
    // operator[] creates the record on first use; a repeated start keeps the counts and only
    // replaces the version.
    m_requests[argument].nVersion = nVersion;
}

void QueueLedger::Recorded(const std::string& argument)
{
    m_requests[argument].bRecorded = true;
}

void QueueLedger::MayRunAgain(const std::string& argument)
{
    ++m_requests[argument].nMayRunAgain;
}

// Only the last launch logged can be in flight. If its line is still in the list, the runner had
// not yet taken it off, so one more run is allowed. If the line is gone, that run had finished and
// no run is allowed for it.
void QueueLedger::RunnerKilled(const std::string& strDir)
{
    const std::vector<std::string> launches = LinesOf(strDir + "/" + kLaunchLog);
    if (launches.empty())
        return;
    const std::string& last = launches.back();
    const std::string list = ReadFile(strDir + "/" + kListFile);
    for (size_t start = 0; start < list.size();) {
        // The list is split on CR LF; a last line without one ends at the end of the list.
        const size_t end = std::min(list.find("\r\n", start), list.size());
        if (ArgumentOf(list.substr(start, end - start)) == last) {
            MayRunAgain(last);
            return;
        }
        start = end + 2;
    }
}

// The list must be whole lines of requests that were started, each once,
// each ended by CR LF but the last, which may also stand without one.
std::string QueueLedger::CheckList(const std::string& list)
{
    // nQueued is counted afresh at each check, because the list can shrink or grow between checks.
    for (auto& entry : m_requests)
        entry.second.nQueued = 0;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find("\r\n", start);
        const bool bLast = end == std::string::npos;
        if (bLast)
            end = list.size();
        const std::string line = list.substr(start, end - start);
        // An empty line, or a CR or LF left inside a line, shows a torn or merged write.
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos)
            return "the list has a broken line at byte " + std::to_string(start) + ": " + Shown(line);
        const auto it = m_requests.find(ArgumentOf(line));
        const int nVersion = m_lineVersion(line);
        // A line must name a started request and come whole from a version no newer than the one
        // its recorder started with; a recorder started at version 5 cannot have written a line of
        // version 6.
        if (it == m_requests.end() || nVersion < 0 || nVersion > it->second.nVersion)
            return "the list holds a line that no recorder wrote: " + Shown(line);
        if (++it->second.nQueued > 1)
            return "a request is queued twice: " + Shown(line);
        // After the last line there is no CR LF to skip.
        start = bLast ? end : end + 2;
    }
    return std::string();
}

std::string QueueLedger::Check(const std::string& strDir, bool bDrained)
{
    std::string error = CheckList(ReadFile(strDir + "/" + kListFile));
    if (!error.empty())
        return error;

    const std::vector<std::string> records = LinesOf(strDir + "/" + kStandinLog);
    std::vector<std::string> launches = LinesOf(strDir + "/" + kLaunchLog);
    if (launches.empty()) {
        for (const std::string& record : records)
            launches.push_back(record.substr(0, record.find('\t')));
    }
    // m_nLaunchesSeen keeps its place across checks, so each launch is counted once even though
    // the log is read whole every time.
    for (; m_nLaunchesSeen < launches.size(); ++m_nLaunchesSeen) {
        const auto it = m_requests.find(launches[m_nLaunchesSeen]);
        if (it == m_requests.end())
            return "the runner ran a request that nobody recorded: " + Shown(launches[m_nLaunchesSeen]);
        ++it->second.nLaunches;
    }

    std::map<std::string, int> standinRuns;
    for (const std::string& record : records) {
        const size_t tab = record.find('\t');
        const std::string argument = record.substr(0, tab);
        if (tab == std::string::npos || record.compare(tab, 4, "\tok\t") != 0)
            return "the tool found vando.ini not holding the request it was run for: " + Shown(record);
        const auto it = m_requests.find(argument);
        if (it == m_requests.end() || ++standinRuns[argument] > it->second.nLaunches)
            return "the tool ran a request more often than the runner started it: " + Shown(record);
    }

    for (const auto& [argument, request] : m_requests) {
        if (request.bRecorded && request.nQueued == 0 && request.nLaunches == 0)
            return "a recorded request was lost: " + Shown(argument);
        // Each run that was not taken off the list was one killed in flight.
        const int nAllowed = request.nMayRunAgain + (request.nQueued == 0 ? 1 : 0);
        if (request.nLaunches > nAllowed)
            return "a request was run " + std::to_string(request.nLaunches) + " times, " +
                   std::to_string(request.nMayRunAgain) + " of them killed in flight, and is " +
                   (request.nQueued ? "still queued: " : "no longer queued: ") + Shown(argument);
        if (bDrained && request.nQueued)
            return "the list was not worked off: " + Shown(argument);
    }
    return std::string();
}

std::vector<std::string> QueueLedger::Queued() const
{
    std::vector<std::string> queued;
    for (const auto& [argument, request] : m_requests) {
        if (request.nQueued)
            queued.push_back(argument);
    }
    return queued;
}

std::map<std::string, int> QueueLedger::Runs() const
{
    std::map<std::string, int> runs;
    for (const auto& [argument, request] : m_requests) {
        if (request.nLaunches)
            runs[argument] = request.nLaunches;
    }
    return runs;
}

QueueLedger::Figures QueueLedger::Count() const
{
    Figures figures;
    for (const auto& [argument, request] : m_requests) {
        ++figures.nStarted;
        figures.nRecorded += request.bRecorded ? 1 : 0;
        figures.nLaunches += request.nLaunches;
        // Counts the launches after the first of each request: three launches count as two runs
        // again.
        figures.nRunAgain += request.nLaunches > 1 ? request.nLaunches - 1 : 0;
        figures.nQueued += request.nQueued;
    }
    return figures;
}

} // namespace reliability

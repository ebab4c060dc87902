#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the tests know about every request and what a tool folder's files
// must show for it: a request whose recording finished is queued once or was
// run; one is run again only where the runner was killed while it was in
// flight. The one statement of these rules, for the native drivers and, by
// the queue_check program, for the same tests under Wine.
namespace reliability {

// The recorder's argument a line of the list carries, which names its
// request: what follows the line's sixth ";", empty where there is none.
std::string ArgumentOf(const std::string& line);

class QueueLedger {
public:
    // The version of vando.ini a line of the list was recorded from, or -1
    // when no recorder of the test can have written it.
    using LineVersion = std::function<int(const std::string& line)>;

    explicit QueueLedger(LineVersion lineVersion) : m_lineVersion(std::move(lineVersion)) {}

    // A recorder was started for the request; its argument names it.
    void Started(const std::string& argument, int nVersion);
    // Its recorder exited as it should (status 3), so the request must be kept.
    void Recorded(const std::string& argument);
    // The runner was killed while it had this request in flight: it may be
    // run again.
    void MayRunAgain(const std::string& argument);
    // The runner was just killed: the request it started last may be run
    // again if its run was not yet taken off the list.
    void RunnerKilled(const std::string& strDir);

    // Compares the folder with everything known; the empty string when it
    // holds, else what is wrong. With bDrained the list must be empty. The
    // runs are those of the runner's launch log, or, where there is none,
    // those the stand-in recorded.
    std::string Check(const std::string& strDir, bool bDrained = false);

    // The queued requests and how often each request was run, as last
    // checked.
    std::vector<std::string> Queued() const;
    std::map<std::string, int> Runs() const;

    struct Figures {
        int nStarted = 0;
        int nRecorded = 0;
        int nLaunches = 0;
        int nRunAgain = 0;
        int nQueued = 0;
    };
    Figures Count() const;

private:
    struct Request {
        int nVersion = 0;
        bool bRecorded = false;
        int nMayRunAgain = 0;
        int nLaunches = 0;
        int nQueued = 0;
    };
    std::string CheckList(const std::string& list);

    const LineVersion m_lineVersion;
    std::map<std::string, Request> m_requests;
    size_t m_nLaunchesSeen = 0;
};

} // namespace reliability

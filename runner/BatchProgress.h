#pragma once

#include "platform/ByteString.h"
#include "platform/TaskbarButton.h"

#include <cstdint>

// How far the batch under way has come, from its finished runs: the time it
// still needs and the progress its taskbar button shows. A run whose tool
// was not started is no finished run.
class CBatchProgress {
public:
    struct Taskbar {
        TaskbarProgress progress;
        int nDone;
        int nTotal;
    };

    void RunFinished(std::uint64_t nDurationMs, int nStatus);

    // The mean time of the finished runs for each request waiting; empty
    // before the first run has finished and when nothing waits.
    CString TimeLeft(int nWaiting) const;
    // The runs finished against those and the ones waiting; in the error
    // state from the first run that returned another status than 0.
    Taskbar TaskbarWhileRunning(int nWaiting) const;

private:
    int m_nRunsFinished = 0;
    std::uint64_t m_nMsFinished = 0;
    bool m_bSomeRunFailed = false;
};

/*
 * Keeps the count and total time of finished runs and whether any failed, and derives the time
 * estimate and taskbar state from them.
 */
#include "BatchProgress.h"

#include "TimeText.h"

void CBatchProgress::RunFinished(std::uint64_t nDurationMs, int nStatus)
{
    ++m_nRunsFinished;
    m_nMsFinished += nDurationMs;
    m_bSomeRunFailed = m_bSomeRunFailed || nStatus != 0;
}

CString CBatchProgress::TimeLeft(int nWaiting) const
{
    if (m_nRunsFinished == 0 || nWaiting <= 0)
        return CString();
    // Multiplies before dividing: 3 runs taking 9000 ms with 2 waiting gives 18000 / 3 = 6000 ms.
    return TimeLeftText(m_nMsFinished * static_cast<std::uint64_t>(nWaiting) /
                        static_cast<std::uint64_t>(m_nRunsFinished));
}

CBatchProgress::Taskbar CBatchProgress::TaskbarWhileRunning(int nWaiting) const
{
    const TaskbarProgress progress = m_bSomeRunFailed ? TaskbarProgress::error : TaskbarProgress::normal;
    // A negative waiting count adds nothing to the total.
    return {progress, m_nRunsFinished, m_nRunsFinished + (nWaiting > 0 ? nWaiting : 0)};
}

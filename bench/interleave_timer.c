/* Times Windows programs against each other from inside one Wine session (or
 * one Windows machine): it starts each program itself, one after another,
 * round after round, each round led by the next program in turn, and waits
 * for it to end. Before every run, outside the timed part, it copies one file
 * to the place that program is given, so each run finds the same input.
 * interleave_timer <runs> <status> <source> <target> <command> [<target> <command>]...
 * Every run must end with <status>. Prints, per program, the median wall time
 * in milliseconds with the fastest and the slowest run, and the median of the
 * ratios of the first program to the second within each round with their
 * smallest and largest: the ratio of two runs made moments apart is fair on
 * a machine whose load changes. The first two rounds are not counted. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

enum { kWarmups = 2, kFailed = 1, kUsage = 2 };

typedef struct {
    const wchar_t* pszTarget;
    const wchar_t* pszCommand;
    double* pTimes;
} Program;

static int CompareDoubles(const void* pA, const void* pB)
{
    const double a = *(const double*)pA;
    const double b = *(const double*)pB;
    return (a > b) - (a < b);
}

/* Sorts the values. */
static double Median(double* pValues, int nCount)
{
    qsort(pValues, (size_t)nCount, sizeof *pValues, CompareDoubles);
    return nCount % 2 ? pValues[nCount / 2] : (pValues[nCount / 2 - 1] + pValues[nCount / 2]) / 2;
}

/* The wall time of one run in milliseconds, or a negative value when the
 * program could not be started or ended with another status. */
static double TimeRun(const wchar_t* pszCommand, DWORD dwStatus)
{
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    LARGE_INTEGER frequency, start, end;
    /* CreateProcessW may write into the command line. */
    wchar_t* pszLine = _wcsdup(pszCommand);
    DWORD dwExit = 0;
    BOOL bStarted;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    bStarted = pszLine && CreateProcessW(NULL, pszLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process);
    if (bStarted) {
        WaitForSingleObject(process.hProcess, INFINITE);
        QueryPerformanceCounter(&end);
        GetExitCodeProcess(process.hProcess, &dwExit);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    free(pszLine);
    if (!bStarted) {
        fwprintf(stderr, L"could not start %ls (error %lu)\n", pszCommand, GetLastError());
        return -1;
    }
    if (dwExit != dwStatus) {
        fwprintf(stderr, L"%ls ended with status %lu, expected %lu\n", pszCommand, dwExit, dwStatus);
        return -1;
    }
    return (double)(end.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

int wmain(int argc, wchar_t* argv[])
{
    const int nPrograms = (argc - 4) / 2;
    int nRuns, nRound, nTurn, i;
    DWORD dwStatus;
    const wchar_t* pszSource;
    Program* pPrograms;
    double* pRatios;
    if (argc < 8 || (argc - 4) % 2 != 0 || (nRuns = _wtoi(argv[1])) < 1)
        return kUsage;
    dwStatus = (DWORD)_wtoi(argv[2]);
    pszSource = argv[3];
    pPrograms = calloc((size_t)nPrograms, sizeof *pPrograms);
    pRatios = calloc((size_t)nRuns, sizeof *pRatios);
    if (!pPrograms || !pRatios)
        return kFailed;
    for (i = 0; i < nPrograms; ++i) {
        pPrograms[i].pszTarget = argv[4 + 2 * i];
        pPrograms[i].pszCommand = argv[5 + 2 * i];
        if (!(pPrograms[i].pTimes = calloc((size_t)nRuns, sizeof(double))))
            return kFailed;
    }
    for (nRound = 0; nRound < kWarmups + nRuns; ++nRound) {
        for (nTurn = 0; nTurn < nPrograms; ++nTurn) {
            Program* const pProgram = &pPrograms[(nRound + nTurn) % nPrograms];
            double dMs;
            if (!CopyFileW(pszSource, pProgram->pszTarget, FALSE)) {
                fwprintf(stderr, L"could not copy %ls to %ls (error %lu)\n", pszSource, pProgram->pszTarget,
                         GetLastError());
                return kFailed;
            }
            if ((dMs = TimeRun(pProgram->pszCommand, dwStatus)) < 0)
                return kFailed;
            if (nRound >= kWarmups)
                pProgram->pTimes[nRound - kWarmups] = dMs;
        }
        if (nRound >= kWarmups)
            pRatios[nRound - kWarmups] = pPrograms[0].pTimes[nRound - kWarmups] / pPrograms[1].pTimes[nRound - kWarmups];
    }
    for (i = 0; i < nPrograms; ++i) {
        const double dMedian = Median(pPrograms[i].pTimes, nRuns);
        wprintf(L"program %d median %.3f min %.3f max %.3f\n", i + 1, dMedian, pPrograms[i].pTimes[0],
                pPrograms[i].pTimes[nRuns - 1]);
    }
    {
        const double dMedian = Median(pRatios, nRuns);
        wprintf(L"ratio median %.4f min %.4f max %.4f\n", dMedian, pRatios[0], pRatios[nRuns - 1]);
    }
    return 0;
}

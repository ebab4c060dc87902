/* Takes the scenery tool's place in a tool folder (as vando_original.exe) for
 * the tests, natively and under Wine, and for the demo. Each run appends one
 * line to standin_runs.txt in its own folder, fields separated by tabs:
 *   <the argument of the request standing first in the batch list>
 *   <verdict: "ok" when vando.ini holds that request's six values under the
 *    six request keys, "mismatch" when it does not, "list-unreadable" or
 *    "settings-unreadable" when a file could not be read>
 *   <its own command line after its name (on POSIX: its arguments, joined by
 *    spaces)>
 *   <key=value, for each of the six request keys that vando.ini holds>
 *   cwd=<its current folder>
 *   pid=<its process id>
 *   started=<when it started: seconds since 1970 with milliseconds, 123.456>
 * When it ends of itself, it appends a line to standin_ends.txt in its
 * folder: pid=<its process id>, a tab, started=<as above>, a tab and
 * ended=<when it ended, in the same form>. A run that has no such line was
 * ended from outside (or has not ended yet).
 * The runner takes the request off the list only after the tool has ended,
 * so the list's first line is the request the tool was run for.
 *
 * Keys of its own in vando.ini; "standin_x.<scenery name>=" overrides
 * "standin_x=" for the request of that scenery:
 *   standin_exit_status  the exit status (decimal, may be negative; default 0)
 *   standin_wait_for     a file name in the folder: after recording, the run
 *                        lasts until that file exists (at most five minutes),
 *                        so that tests can act while a run is going on
 *   standin_sleep_ms     after recording, the run lasts that long */
#include "common/RequestKeys.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <wchar.h>
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

#define WAIT_LIMIT_MS (5 * 60 * 1000)
#define WAIT_STEP_MS 50

static const char* const g_aszKeys[] = {VANDO_REQUEST_KEYS};
#define KEY_COUNT ((int)(sizeof g_aszKeys / sizeof g_aszKeys[0]))

/* Now, as seconds since 1970 and milliseconds: "123.456". */
static void Now(char* pszOut, size_t nSize)
{
#ifdef _WIN32
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG nSince1601 = ((ULONGLONG)now.dwHighDateTime << 32 | now.dwLowDateTime) / 10000;
    const ULONGLONG nMs = nSince1601 - 11644473600000ULL;
#else
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long nMs = (unsigned long long)now.tv_sec * 1000 + (unsigned long long)now.tv_nsec / 1000000;
#endif
    snprintf(pszOut, nSize, "%lu.%03u", (unsigned long)(nMs / 1000), (unsigned)(nMs % 1000));
}

static unsigned long OwnProcessId(void)
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return (unsigned long)getpid();
#endif
}

static void Pause(long ms)
{
#ifdef _WIN32
    Sleep((DWORD)ms);
#else
    const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
#endif
}

/* The program's folder with its separator. On Windows it is kept wide, so
 * that a folder named outside the code page is found. */
#ifdef _WIN32
static wchar_t g_szFolder[4096];

static int FindFolder(char* argv[])
{
    (void)argv;
    const DWORD nSize = sizeof g_szFolder / sizeof g_szFolder[0];
    const DWORD n = GetModuleFileNameW(NULL, g_szFolder, nSize);
    wchar_t* pSep = n > 0 && n < nSize ? wcsrchr(g_szFolder, L'\\') : NULL;
    if (!pSep)
        return 0;
    pSep[1] = L'\0';
    return 1;
}

static FILE* OpenInFolder(const char* pszName, const wchar_t* pszMode)
{
    wchar_t szPath[sizeof g_szFolder / sizeof g_szFolder[0] + 1024];
    const size_t nFolder = wcslen(g_szFolder);
    wmemcpy(szPath, g_szFolder, nFolder);
    if (!MultiByteToWideChar(CP_ACP, 0, pszName, -1, szPath + nFolder, (int)(sizeof szPath / sizeof szPath[0] - nFolder)))
        return NULL;
    return _wfopen(szPath, pszMode);
}

/* The command line after the program's name, in the code page like the rest
 * of the record. */
static size_t OwnArguments(int argc, char* argv[], char* pszOut, size_t nSize)
{
    (void)argc;
    (void)argv;
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        const wchar_t* pClose = wcschr(p + 1, L'"');
        p = pClose ? pClose + 1 : p + wcslen(p);
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    const int n = WideCharToMultiByte(CP_ACP, 0, p, -1, pszOut, (int)nSize, NULL, NULL);
    return n > 0 ? (size_t)n - 1 : 0;
}
/* The current folder, in the code page like the rest of the record. */
static size_t CurrentFolder(char* pszOut, size_t nSize)
{
    wchar_t szFolder[4096];
    const DWORD n = GetCurrentDirectoryW(sizeof szFolder / sizeof szFolder[0], szFolder);
    const int nOut = n > 0 && n < sizeof szFolder / sizeof szFolder[0]
                         ? WideCharToMultiByte(CP_ACP, 0, szFolder, -1, pszOut, (int)nSize, NULL, NULL) : 0;
    return nOut > 0 ? (size_t)nOut - 1 : 0;
}
#define MODE(m) L##m
#else
static char g_szFolder[4096];

static int FindFolder(char* argv[])
{
    const char* pSep = strrchr(argv[0], '/');
    const size_t nFolder = pSep ? (size_t)(pSep - argv[0]) + 1 : 0;
    if (!pSep || nFolder + 32 >= sizeof g_szFolder)
        return 0;
    memcpy(g_szFolder, argv[0], nFolder);
    g_szFolder[nFolder] = '\0';
    return 1;
}

static FILE* OpenInFolder(const char* pszName, const char* pszMode)
{
    char szPath[sizeof g_szFolder + 1024];
    snprintf(szPath, sizeof szPath, "%s%s", g_szFolder, pszName);
    return fopen(szPath, pszMode);
}

static size_t OwnArguments(int argc, char* argv[], char* pszOut, size_t nSize)
{
    size_t n = 0;
    pszOut[0] = '\0';
    for (int i = 1; i < argc && n < nSize; ++i)
        n += (size_t)snprintf(pszOut + n, nSize - n, i > 1 ? " %s" : "%s", argv[i]);
    return n < nSize ? n : nSize - 1;
}

static size_t CurrentFolder(char* pszOut, size_t nSize)
{
    return getcwd(pszOut, nSize) ? strlen(pszOut) : 0;
}
#define MODE(m) m
#endif

/* A file's bytes; NUL bytes are data like any other. */
struct Text {
    char* p;
    size_t n;
};

/* The file is read without the folder's lock, so it may be in the middle of
 * being replaced: Windows then refuses to open it for a moment. */
static FILE* OpenForReading(const char* pszName)
{
    for (int nTry = 0;; ++nTry) {
        FILE* file = OpenInFolder(pszName, MODE("rb"));
        if (file || errno == ENOENT || nTry == 100)
            return file;
        Pause(20);
    }
}

static struct Text ReadWhole(const char* pszName, int* pbOpened)
{
    FILE* file = OpenForReading(pszName);
    *pbOpened = file != NULL;
    size_t nCapacity = 1 << 16;
    struct Text text = {malloc(nCapacity), 0};
    if (!text.p)
        exit(70);
    if (file) {
        size_t nRead;
        while ((nRead = fread(text.p + text.n, 1, nCapacity - text.n, file)) > 0) {
            text.n += nRead;
            if (text.n == nCapacity) {
                nCapacity *= 2;
                text.p = realloc(text.p, nCapacity);
                if (!text.p)
                    exit(70);
            }
        }
        fclose(file);
    }
    return text;
}

/* The value on the first line that starts with the key, without CR LF. */
static const char* Setting(struct Text text, const char* pszKey, size_t* pnLength)
{
    const size_t nKey = strlen(pszKey);
    const char* const pEnd = text.p + text.n;
    for (const char* pLine = text.p; pLine < pEnd;) {
        const char* pLf = memchr(pLine, '\n', (size_t)(pEnd - pLine));
        size_t nLine = (size_t)((pLf ? pLf : pEnd) - pLine);
        if (nLine > 0 && pLine[nLine - 1] == '\r')
            --nLine;
        if (nLine >= nKey && memcmp(pLine, pszKey, nKey) == 0) {
            *pnLength = nLine - nKey;
            return pLine + nKey;
        }
        if (!pLf)
            break;
        pLine = pLf + 1;
    }
    *pnLength = 0;
    return NULL;
}

/* A setting of the stand-in's own, for the request's scenery or else for
 * every request, as a string. */
static int OwnSetting(struct Text settings, const char* pszName, char* pszValue, size_t nSize)
{
    char szKey[1024];
    size_t nScenery, nValue;
    const char* pScenery = Setting(settings, "scenery_name=", &nScenery);
    const char* pValue = NULL;
    if (pScenery && strlen(pszName) + nScenery + 3 < sizeof szKey) {
        snprintf(szKey, sizeof szKey, "%s.%.*s=", pszName, (int)nScenery, pScenery);
        pValue = Setting(settings, szKey, &nValue);
    }
    if (!pValue) {
        snprintf(szKey, sizeof szKey, "%s=", pszName);
        pValue = Setting(settings, szKey, &nValue);
    }
    if (!pValue || nValue >= nSize)
        return 0;
    memcpy(pszValue, pValue, nValue);
    pszValue[nValue] = '\0';
    return 1;
}

static int Exists(const char* pszName)
{
    FILE* file = OpenInFolder(pszName, MODE("rb"));
    if (file)
        fclose(file);
    return file != NULL;
}

int main(int argc, char* argv[])
{
    char szStarted[32];
    Now(szStarted, sizeof szStarted);
    if (argc < 1 || !FindFolder(argv))
        return 70;
    int bSettingsOpened, bListOpened;
    const struct Text settings = ReadWhole("vando.ini", &bSettingsOpened);
    const struct Text list = ReadWhole("vandobatch.txt", &bListOpened);

    /* The list's first line, taken apart into its fields; a UTF-8 mark that
     * Notepad puts before it is no part of it. */
    const int bMarked = list.n >= 3 && memcmp(list.p, "\xEF\xBB\xBF", 3) == 0;
    const char* pLine = list.p + (bMarked ? 3 : 0);
    const char* pLineEnd = pLine;
    while (pLineEnd < list.p + list.n && *pLineEnd != '\r' && *pLineEnd != '\n')
        ++pLineEnd;
    int bMatch = 1;
    for (int i = 0; i < KEY_COUNT; ++i) {
        const char* pSemicolon = memchr(pLine, ';', (size_t)(pLineEnd - pLine));
        if (!pSemicolon) {
            bMatch = 0;
            break;
        }
        size_t nValue;
        const char* pValue = Setting(settings, g_aszKeys[i], &nValue);
        if (!pValue || nValue != (size_t)(pSemicolon - pLine) || memcmp(pValue, pLine, nValue) != 0)
            bMatch = 0;
        pLine = pSemicolon + 1;
    }

    /* One record, put together first, so that it goes out in one write. */
    static char record[1 << 17];
    size_t nRecord = 0;
    const size_t nArgument = (size_t)(pLineEnd - pLine);
    if (nArgument < sizeof record / 4) {
        memcpy(record, pLine, nArgument);
        nRecord = nArgument;
    }
    const char* pszVerdict = !bListOpened ? "list-unreadable" : !bSettingsOpened ? "settings-unreadable"
                           : bMatch ? "ok" : "mismatch";
    nRecord += (size_t)snprintf(record + nRecord, sizeof record - nRecord, "\t%s\t", pszVerdict);
    nRecord += OwnArguments(argc, argv, record + nRecord, sizeof record / 2 - nRecord);
    for (int i = 0; i < KEY_COUNT; ++i) {
        size_t nValue;
        const char* pValue = Setting(settings, g_aszKeys[i], &nValue);
        if (pValue && nRecord + nValue + 64 < sizeof record)
            nRecord += (size_t)snprintf(record + nRecord, sizeof record - nRecord, "\t%s%.*s", g_aszKeys[i],
                                        (int)nValue, pValue);
    }
    if (nRecord + 4096 + 64 < sizeof record) {
        nRecord += (size_t)snprintf(record + nRecord, sizeof record - nRecord, "\tcwd=");
        nRecord += CurrentFolder(record + nRecord, 4096);
        nRecord += (size_t)snprintf(record + nRecord, sizeof record - nRecord, "\tpid=%lu\tstarted=%s",
                                    OwnProcessId(), szStarted);
    }
    record[nRecord++] = '\n';
    FILE* log = OpenInFolder("standin_runs.txt", MODE("ab"));
    if (!log || fwrite(record, 1, nRecord, log) != nRecord || fclose(log) != 0)
        return 71;

    char szValue[512];
    if (OwnSetting(settings, "standin_sleep_ms", szValue, sizeof szValue))
        Pause(strtol(szValue, NULL, 10));
    if (OwnSetting(settings, "standin_wait_for", szValue, sizeof szValue) && szValue[0]) {
        for (long nWaited = 0; nWaited < WAIT_LIMIT_MS && !Exists(szValue); nWaited += WAIT_STEP_MS)
            Pause(WAIT_STEP_MS);
    }
    const int nStatus = OwnSetting(settings, "standin_exit_status", szValue, sizeof szValue)
                            ? (int)strtol(szValue, NULL, 10) : 0;
    free(settings.p);
    free(list.p);
    char szEnded[32];
    Now(szEnded, sizeof szEnded);
    FILE* ends = OpenInFolder("standin_ends.txt", MODE("ab"));
    if (!ends || fprintf(ends, "pid=%lu\tstarted=%s\tended=%s\n", OwnProcessId(), szStarted, szEnded) < 0 ||
        fclose(ends) != 0)
        return 71;
    return nStatus;
}

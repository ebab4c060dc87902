/* Takes the scenery tool's place in a tool folder (as vando_original.exe) for
 * the end-to-end tests and the demo. Each run appends one record to
 * standin_runs.txt in its own folder and exits with a status of our choosing.
 *
 * A record is a block of key=value lines ended by LF, closed by an empty line:
 *   args=<the command line after the program's name>
 *   <each of the six request keys that vando.ini holds>=<its value>
 *
 * Keys of its own in vando.ini; "standin_x.<scenery name>=" overrides
 * "standin_x=" for the request of that scenery:
 *   standin_exit_status  the exit status (decimal, may be negative; default 0)
 *   standin_wait_for     a file name in the folder: after recording, the run
 *                        lasts until that file exists (at most five minutes),
 *                        so that tests can act while a run is going on */
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#define MAX_TEXT 65536
#define WAIT_LIMIT_MS (5 * 60 * 1000)
#define WAIT_STEP_MS 50

static const char* const g_aszKeys[] = {
    "scenery_name=", "zoom_level=", "plane_long=", "plane_lat=",
    "hi_res_textures_threshold_radius_m=", "low_res_textures_threshold_radius_m=",
};

/* Paths are wide: the folder's name need not fit the code page. */
static WCHAR g_wszFolder[MAX_PATH * 4];
static char g_szSettings[MAX_TEXT + 1];

static void PathInFolder(WCHAR* pwszPath, size_t nSize, const WCHAR* pwszName)
{
    lstrcpynW(pwszPath, g_wszFolder, (int)nSize);
    if (wcslen(pwszPath) + 1 + wcslen(pwszName) < nSize) {
        wcscat(pwszPath, L"\\");
        wcscat(pwszPath, pwszName);
    }
}

static void FindOwnFolder(void)
{
    const DWORD nSize = sizeof g_wszFolder / sizeof g_wszFolder[0];
    DWORD n = GetModuleFileNameW(NULL, g_wszFolder, nSize);
    g_wszFolder[n < nSize ? n : 0] = L'\0';
    WCHAR* pSep = wcsrchr(g_wszFolder, L'\\');
    if (pSep)
        *pSep = L'\0';
}

static void ReadSettings(void)
{
    WCHAR wszPath[MAX_PATH * 4];
    PathInFolder(wszPath, sizeof wszPath / sizeof wszPath[0], L"vando.ini");
    HANDLE h = CreateFileW(wszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD dwRead = 0;
    if (h != INVALID_HANDLE_VALUE) {
        ReadFile(h, g_szSettings, MAX_TEXT, &dwRead, NULL);
        CloseHandle(h);
    }
    g_szSettings[dwRead] = '\0';
}

/* The value of the first line that starts with pszKey (which includes "="),
 * without its line end; false when no line does. */
static BOOL FindSetting(const char* pszKey, char* pszValue, size_t nSize)
{
    const size_t nKey = strlen(pszKey);
    const char* pLine = g_szSettings;
    while (*pLine) {
        const char* pEnd = strchr(pLine, '\n');
        size_t nLine = pEnd ? (size_t)(pEnd - pLine) : strlen(pLine);
        if (nLine > 0 && pLine[nLine - 1] == '\r')
            --nLine;
        if (nLine >= nKey && memcmp(pLine, pszKey, nKey) == 0) {
            size_t nValue = nLine - nKey;
            if (nValue >= nSize)
                nValue = nSize - 1;
            memcpy(pszValue, pLine + nKey, nValue);
            pszValue[nValue] = '\0';
            return TRUE;
        }
        if (!pEnd)
            break;
        pLine = pEnd + 1;
    }
    return FALSE;
}

static BOOL OwnSetting(const char* pszName, char* pszValue, size_t nSize)
{
    char szScenery[512];
    char szKey[1024];
    if (FindSetting("scenery_name=", szScenery, sizeof szScenery) &&
        strlen(pszName) + strlen(szScenery) + 3 < sizeof szKey) {
        strcpy(szKey, pszName);
        strcat(szKey, ".");
        strcat(szKey, szScenery);
        strcat(szKey, "=");
        if (FindSetting(szKey, pszValue, nSize))
            return TRUE;
    }
    strcpy(szKey, pszName);
    strcat(szKey, "=");
    return FindSetting(szKey, pszValue, nSize);
}

/* The command line after the program's name, in the code page like the rest
 * of the record. */
static void CommandLineTail(char* pszTail, size_t nSize)
{
    const WCHAR* p = GetCommandLineW();
    if (*p == L'"') {
        const WCHAR* pClose = wcschr(p + 1, L'"');
        p = pClose ? pClose + 1 : p + wcslen(p);
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    const int n = WideCharToMultiByte(CP_ACP, 0, p, -1, pszTail, (int)nSize, NULL, NULL);
    pszTail[n > 0 ? n - 1 : 0] = '\0';
}

static void Append(char* pszRecord, size_t nSize, const char* pszKey, const char* pszValue)
{
    if (strlen(pszRecord) + strlen(pszKey) + strlen(pszValue) + 2 < nSize) {
        strcat(pszRecord, pszKey);
        strcat(pszRecord, pszValue);
        strcat(pszRecord, "\n");
    }
}

static void WriteRecord(void)
{
    static char szRecord[MAX_TEXT * 2];
    char szValue[MAX_TEXT];
    size_t i;
    szRecord[0] = '\0';
    CommandLineTail(szValue, sizeof szValue);
    Append(szRecord, sizeof szRecord, "args=", szValue);
    for (i = 0; i < sizeof g_aszKeys / sizeof g_aszKeys[0]; ++i) {
        if (FindSetting(g_aszKeys[i], szValue, sizeof szValue))
            Append(szRecord, sizeof szRecord, g_aszKeys[i], szValue);
    }
    strcat(szRecord, "\n");

    WCHAR wszPath[MAX_PATH * 4];
    PathInFolder(wszPath, sizeof wszPath / sizeof wszPath[0], L"standin_runs.txt");
    HANDLE h = CreateFileW(wszPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten;
    WriteFile(h, szRecord, (DWORD)strlen(szRecord), &dwWritten, NULL);
    CloseHandle(h);
}

static void WaitForGate(void)
{
    char szName[MAX_PATH];
    WCHAR wszName[MAX_PATH];
    WCHAR wszPath[MAX_PATH * 4];
    DWORD dwWaited;
    if (!OwnSetting("standin_wait_for", szName, sizeof szName) || !szName[0] ||
        !MultiByteToWideChar(CP_ACP, 0, szName, -1, wszName, MAX_PATH))
        return;
    PathInFolder(wszPath, sizeof wszPath / sizeof wszPath[0], wszName);
    for (dwWaited = 0; dwWaited < WAIT_LIMIT_MS; dwWaited += WAIT_STEP_MS) {
        if (GetFileAttributesW(wszPath) != INVALID_FILE_ATTRIBUTES)
            return;
        Sleep(WAIT_STEP_MS);
    }
}

int main(void)
{
    char szStatus[64];
    FindOwnFolder();
    ReadSettings();
    WriteRecord();
    WaitForGate();
    return OwnSetting("standin_exit_status", szStatus, sizeof szStatus) ? (int)strtol(szStatus, NULL, 10) : 0;
}

#include "NamedCase.h"
#include "TempFolder.h"
#include "common/Globals.h"
#include "common/ProgramFolder.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/ListCtrl.h"
#include "platform/Process.h"
#include "platform/ShownText.h"
#include "platform/StdioFile.h"
#include "platform/WinApp.h"
#include "platform/win32/FolderLockName.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <commctrl.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

CString OwnPath()
{
    return platform::ModuleFileName();
}

CString Quoted(const CString& strText)
{
    return CString("\"") + strText + "\"";
}

void WriteBytesTo(const CString& strPath, const std::string& bytes)
{
    const HANDLE h = CreateFileW(WidePath(strPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD dwWritten = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr);
    CloseHandle(h);
}

std::string ReadBytesOf(const CString& strPath)
{
    const HANDLE h = CreateFileW(WidePath(strPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    std::string bytes(1 << 16, '\0');
    DWORD dwRead = 0;
    ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &dwRead, nullptr);
    CloseHandle(h);
    bytes.resize(dwRead);
    return bytes;
}

// A copy of this program that the tests start as the tool.
CString CopyOfThisProgram(const CString& strFolder)
{
    const CString strCopy = PathInFolder(strFolder, "child program.exe");
    EXPECT_TRUE(CopyFileW(WideText(OwnPath()).c_str(), WidePath(strCopy).c_str(), FALSE));
    return strCopy;
}

// A fresh folder per test. Its name holds what paths and the command
// interpreter trip over; the tests that take a table of names ask for others.
class Win32Folder : public testing::Test {
protected:
    void SetUp() override { m_folder.emplace(FolderName().Str()); }
    void TearDown() override { m_folder.reset(); }

    virtual CString FolderName() const { return "vando (x86) & ^ ! test"; }

    const CString& Dir() const { return m_folder->Dir(); }
    CString Path(const char* pszName) const { return m_folder->Path(pszName); }

    void Write(const char* pszName, const std::string& bytes) const { WriteBytesTo(Path(pszName), bytes); }
    std::string Read(const char* pszName) const { return ReadBytesOf(Path(pszName)); }
    HANDLE Hold(const char* pszName, DWORD dwShare) const
    {
        return CreateFileW(WideText(Path(pszName)).c_str(), GENERIC_READ | GENERIC_WRITE, dwShare, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }

    std::optional<TempFolder> m_folder;
};

// The folder names real users have, in each of which every test of this
// fixture runs.
struct FolderCase : NamedCase {
    const char* pszName;
};

const FolderCase kFolderCases[] = {
    {"quoting", "vando (x86) & ^ ! test"},
    {"outside_the_code_page", "Андрей Москва 東京"},
    {"interpreter_variables", "50%OS%x %PATH%"},
};

class Win32NamedFolder : public Win32Folder, public testing::WithParamInterface<FolderCase> {
protected:
    CString FolderName() const override { return GetParam().pszName; }
};

INSTANTIATE_TEST_SUITE_P(Folders, Win32NamedFolder, testing::ValuesIn(kFolderCases), CaseName());

TEST_P(Win32NamedFolder, WriteAllReplacesWholeAndLeavesNoTemporaryFile)
{
    Write("f.txt", "old\r\nlonger old content\r\n");
    // File text is bytes in the code page, kept as they are.
    ASSERT_TRUE(g_writer.WriteAll(Path("f.txt"), "a\nM\xE4rz"));
    EXPECT_EQ(Read("f.txt"), "a\r\nM\xE4rz");
    EXPECT_EQ(g_reader.ReadAll(Path("f.txt")), CString("a\nM\xE4rz\n"));
    WIN32_FIND_DATAW data;
    const HANDLE hFind = FindFirstFileW(WideText(Dir() + "\\*.tmp").c_str(), &data);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE);
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
}

TEST_F(Win32Folder, FileHeldWithoutSharingCannotBeReadOrWritten)
{
    Write("f.txt", "old\r\n");
    const HANDLE hHeld = Hold("f.txt", 0);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    CString text;
    EXPECT_FALSE(g_reader.ReadIfPresent(Path("f.txt"), text));
    EXPECT_FALSE(g_reader.CanOpen(Path("f.txt")));
    EXPECT_FALSE(g_writer.WriteAll(Path("f.txt"), "new\n"));
    CloseHandle(hHeld);
    EXPECT_EQ(Read("f.txt"), "old\r\n");
}

TEST_F(Win32Folder, FileHeldByAnEditorCanBeReadButIsNotReplaced)
{
    Write("f.txt", "old\r\n");
    const HANDLE hHeld = Hold("f.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    EXPECT_EQ(g_reader.ReadAll(Path("f.txt")), CString("old\n"));
    EXPECT_FALSE(g_reader.CanOpen(Path("f.txt")));
    EXPECT_FALSE(g_writer.WriteAll(Path("f.txt"), "new\n"));
    CloseHandle(hHeld);
    EXPECT_EQ(Read("f.txt"), "old\r\n");
}

// Starts this program again as a helper process (see main) without waiting.
HANDLE StartHelper(const CString& strArguments)
{
    std::wstring commandLine = WideText(Quoted(OwnPath()) + " " + strArguments);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// A helper's work takes a second at most; one that has not ended long after
// hangs, as emulated Wine now and then leaves a program at its start or its
// end.
constexpr DWORD kHungAfterMs = 60000;

// Such a helper is ended and started again, twice at most. What a helper that
// ended says is taken as it is.
int RunHelper(const CString& strArguments)
{
    for (int nTry = 0; nTry < 3; ++nTry) {
        const HANDLE hProcess = StartHelper(strArguments);
        if (!hProcess)
            break;
        const bool bEnded = WaitForSingleObject(hProcess, kHungAfterMs) == WAIT_OBJECT_0;
        DWORD dwStatus = 0;
        if (bEnded)
            GetExitCodeProcess(hProcess, &dwStatus);
        else
            TerminateProcess(hProcess, 1);
        CloseHandle(hProcess);
        if (bEnded)
            return static_cast<int>(dwStatus);
    }
    ADD_FAILURE() << "the helper " << strArguments.GetString() << " did not end";
    return -1;
}

// The record of failed requests is only added to, and not while another
// program holds it or it is read-only.
TEST_F(Win32Folder, AppendLineInPlaceKeepsTheFileAndRespectsItsHolders)
{
    Write("f.txt", "a\n\r\ntorn");
    ASSERT_TRUE(g_writer.AppendLineInPlace(Path("f.txt"), "n"));
    EXPECT_EQ(Read("f.txt"), "a\n\r\ntorn\r\nn\r\n");
    for (const DWORD dwShare : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        const HANDLE hHeld = Hold("f.txt", dwShare);
        ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(g_writer.AppendLineInPlace(Path("f.txt"), "x")) << "share mode " << dwShare;
        CloseHandle(hHeld);
    }
    ASSERT_TRUE(SetFileAttributesW(WideText(Path("f.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(g_writer.AppendLineInPlace(Path("f.txt"), "x"));
    SetFileAttributesW(WideText(Path("f.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Read("f.txt"), "a\n\r\ntorn\r\nn\r\n");
}

TEST_F(Win32Folder, OurOwnReaderNeverMakesAReplaceFail)
{
    Write("f.txt", "old\r\n");
    const HANDLE hReader = StartHelper(CString("--read-briefly ") + Quoted(Path("f.txt")) + " " + Quoted(Path("ready")));
    ASSERT_NE(hReader, nullptr);
    for (int i = 0; i < 500 && !platform::PathExists(Path("ready")); ++i)
        Sleep(10);
    EXPECT_TRUE(g_writer.WriteAll(Path("f.txt"), "new\n"));
    WaitForSingleObject(hReader, INFINITE);
    CloseHandle(hReader);
    EXPECT_EQ(Read("f.txt"), "new\r\n");
}

TEST_F(Win32Folder, MissingFileAndFolderInItsPlace)
{
    CString text = "stale";
    EXPECT_TRUE(g_reader.ReadIfPresent(Path("missing.txt"), text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(g_reader.CanOpen(Path("missing.txt")));
    ASSERT_TRUE(CreateDirectoryW(WideText(Path("dir.txt")).c_str(), nullptr));
    EXPECT_FALSE(g_reader.ReadIfPresent(Path("dir.txt"), text));
    EXPECT_FALSE(g_writer.WriteAll(Path("dir.txt"), "x\n"));
    EXPECT_NE(GetFileAttributesW(WideText(Path("dir.txt")).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// What the folder's lock grants everyone: waiting on it and releasing it.
constexpr const char* kEveryoneMayWaitAndRelease = "D:(A;;0x00100001;;;WD)";

// A mutex as another user's program leaves it: it grants others no more
// than waiting on it and releasing it. Null where it cannot be made.
HANDLE CreateOthersMutex(const CString& strName)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kEveryoneMayWaitAndRelease, SDDL_REVISION_1, &pDescriptor,
                                                              nullptr))
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, pDescriptor, FALSE};
    const HANDLE hMutex = CreateMutexA(&attributes, FALSE, strName.GetString());
    LocalFree(pDescriptor);
    return hMutex;
}

// Whether the system keeps to what an object's access list says (Wine grants
// every access whatever it says).
bool AccessListsAreKept()
{
    char szName[64];
    std::snprintf(szName, sizeof szName, "vando-access-probe-%lu", GetCurrentProcessId());
    const HANDLE hMutex = CreateOthersMutex(szName);
    const HANDLE hAll = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, szName);
    if (hAll)
        CloseHandle(hAll);
    if (hMutex)
        CloseHandle(hMutex);
    return hMutex && !hAll;
}

bool LockedByAnotherProgram(const CString& strFolder)
{
    return RunHelper(CString("--try-lock ") + Quoted(strFolder)) == 1;
}

CString UpperCase(const CString& strText)
{
    std::wstring text = WideText(strText);
    CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return SystemText(text);
}

CString ShortForm(const CString& strPath)
{
    wchar_t shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameW(WideText(strPath).c_str(), shortPath, MAX_PATH);
    return n > 0 && n < MAX_PATH ? SystemText(shortPath, static_cast<int>(n)) : strPath;
}

TEST_P(Win32NamedFolder, FolderLockIsOnePerFolderWhateverItsSpelling)
{
    CFolderLock lock;
    ASSERT_TRUE(lock.Lock(Dir(), "list", 1000));
    std::string slashes = Dir().Str();
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    const struct {
        const char* pszSpelling;
        CString strFolder;
    } spellings[] = {
        {"as it is", Dir()},
        {"upper case", UpperCase(Dir())},
        {"slashes", CString(slashes)},
        // Doubled, because a backslash before the closing quote would escape it.
        {"trailing backslash", Dir() + "\\\\"},
        {"short form", ShortForm(Dir())},
    };
    for (const auto& spelling : spellings)
        EXPECT_FALSE(LockedByAnotherProgram(spelling.strFolder)) << spelling.pszSpelling;
    EXPECT_TRUE(LockedByAnotherProgram(Dir() + "-other"));
    lock.Unlock();
    EXPECT_TRUE(LockedByAnotherProgram(Dir()));
}

// Such a lock grants others no more than waiting on it and releasing it.
TEST_F(Win32Folder, FolderLockMadeByAnotherUsersProgramIsHadAllTheSame)
{
    const HANDLE hOthers = CreateOthersMutex(FolderLockName(Dir(), "list"));
    ASSERT_NE(hOthers, nullptr);

    CFolderLock lock;
    ASSERT_TRUE(lock.Lock(Dir(), "list", 1000));
    EXPECT_FALSE(LockedByAnotherProgram(Dir()));
    lock.Unlock();
    EXPECT_TRUE(LockedByAnotherProgram(Dir()));
    CloseHandle(hOthers);
}

// The lock's access list is laid out by hand; the system must read it as the
// one its text form names, or other users' programs could not share the lock.
TEST_F(Win32Folder, FolderLockGrantsEveryoneWaitingAndReleasingOnly)
{
    CFolderLock lock;
    ASSERT_TRUE(lock.Lock(Dir(), "list", 1000));
    const HANDLE hMutex = OpenMutexW(READ_CONTROL, FALSE, WideText(FolderLockName(Dir(), "list")).c_str());
    ASSERT_NE(hMutex, nullptr);
    PACL pGiven = nullptr;
    PSECURITY_DESCRIPTOR pGivenDescriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(hMutex, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &pGiven, nullptr,
                              &pGivenDescriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(hMutex);
    PSECURITY_DESCRIPTOR pExpectedDescriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(kEveryoneMayWaitAndRelease, SDDL_REVISION_1,
                                                                     &pExpectedDescriptor, nullptr));
    PACL pExpected = nullptr;
    BOOL bPresent = FALSE;
    BOOL bDefaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorDacl(pExpectedDescriptor, &bPresent, &pExpected, &bDefaulted));
    ASSERT_NE(pGiven, nullptr);
    ASSERT_EQ(pGiven->AceCount, pExpected->AceCount);
    for (WORD i = 0; i < pExpected->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* pGivenAce = nullptr;
        ACCESS_ALLOWED_ACE* pExpectedAce = nullptr;
        ASSERT_TRUE(GetAce(pGiven, i, reinterpret_cast<void**>(&pGivenAce)));
        ASSERT_TRUE(GetAce(pExpected, i, reinterpret_cast<void**>(&pExpectedAce)));
        EXPECT_EQ(pGivenAce->Header.AceType, pExpectedAce->Header.AceType) << "entry " << i;
        EXPECT_EQ(pGivenAce->Mask, pExpectedAce->Mask) << "entry " << i;
        EXPECT_TRUE(EqualSid(&pGivenAce->SidStart, &pExpectedAce->SidStart)) << "entry " << i;
    }
    LocalFree(pExpectedDescriptor);
    LocalFree(pGivenDescriptor);
}

TEST_F(Win32Folder, FolderLockOfAProgramThatDiedIsFree)
{
    EXPECT_EQ(RunHelper(CString("--lock-and-die ") + Quoted(Dir())), 9);
    EXPECT_TRUE(LockedByAnotherProgram(Dir()));
}

// Starts a helper that takes the folder's lock and dies with it a moment
// later, and waits until it has the lock; null if it never had it. One that
// hangs at its start is ended and started again, twice at most.
HANDLE StartDyingHolder(const CString& strFolder, const CString& strHolding)
{
    for (int nTry = 0; nTry < 3; ++nTry) {
        const HANDLE hProcess = StartHelper(CString("--hold-lock-and-die ") + Quoted(strFolder) + " " + Quoted(strHolding));
        if (!hProcess)
            return nullptr;
        bool bEnded = false;
        for (DWORD dwWaited = 0; dwWaited < kHungAfterMs && !bEnded && !platform::PathExists(strHolding);
             dwWaited += 10)
            bEnded = WaitForSingleObject(hProcess, 10) == WAIT_OBJECT_0;
        if (platform::PathExists(strHolding))
            return hProcess;
        TerminateProcess(hProcess, 1);
        CloseHandle(hProcess);
        if (bEnded)
            return nullptr;
    }
    return nullptr;
}

// Emulated Wine now and then leaves a program hanging after its end with a
// mutex held: it is ended, which is a death all the same.
DWORD WINAPI EndIfHung(void* pProcess)
{
    if (WaitForSingleObject(pProcess, kHungAfterMs) != WAIT_OBJECT_0)
        TerminateProcess(pProcess, 1);
    return 0;
}

// The holder dies while this program waits for the lock: the system hands it
// over as abandoned, and it is had all the same, since every write replaces a
// file whole.
TEST_F(Win32Folder, FolderLockWhoseHolderDiesWhileWaitedForIsHad)
{
    const HANDLE hHolder = StartDyingHolder(Dir(), Path("holding"));
    ASSERT_NE(hHolder, nullptr) << "the helper did not take the lock";
    const HANDLE hWatch = CreateThread(nullptr, 0, EndIfHung, hHolder, 0, nullptr);
    ASSERT_NE(hWatch, nullptr);

    CFolderLock lock;
    EXPECT_TRUE(lock.Lock(Dir(), "list", 2 * kHungAfterMs));
    WaitForSingleObject(hWatch, INFINITE);
    CloseHandle(hWatch);
    CloseHandle(hHolder);
}

TEST(Win32Paths, PathFitsCountsTheSystemsCharactersNotOurBytes)
{
    const auto Repeated = [](const char* pszPiece, int nCount) {
        CString str;
        for (int i = 0; i < nCount; ++i)
            str += pszPiece;
        return str;
    };
    const struct {
        CString strPath;
        bool bFits;
    } cases[] = {
        {"C:\\" + Repeated("a", 256), true},
        {"C:\\" + Repeated("a", 257), false},
        {"C:\\" + Repeated("\xD0\xB6", 256), true},  // Cyrillic, two bytes each
        {"C:\\" + Repeated("\xD0\xB6", 257), false},
        {"C:\\" + Repeated("\xE6\x9D\xB1", 256), true},  // CJK, three bytes each
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PathFits(c.strPath), c.bFits) << c.strPath.GetLength() << " bytes";
}

TEST(Win32Paths, ShownTextTurnsTheCodePagesBytesIntoSystemText)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the table is for code page 1252, this system has " << GetACP();
    const struct {
        const char* pszFileText;
        const char* pszShown;
    } cases[] = {
        {"", ""},
        {"8.5", "8.5"},
        {"M\xE4rz", "M\xC3\xA4rz"},
        {"\x80 100", "\xE2\x82\xAC 100"},
        {"scenery_name=M\xFCnchen\n", "scenery_name=M\xC3\xBCnchen\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ShownText(c.pszFileText), CString(c.pszShown)) << c.pszFileText;
}

// The command line the copy of this program got, which it writes beside
// itself: without the quoted name it was started by, and without the blanks
// at the end that the interpreter leaves before a command of its own.
std::string ArgumentsSeenBy(const CString& strProgram)
{
    std::string line = ReadBytesOf(PathInFolder(strProgram.Left(LastSeparator(strProgram)), "command line.txt"));
    const size_t nNameEnd = line.find('"', 1);
    line = nNameEnd == std::string::npos ? line : line.substr(std::min(nNameEnd + 2, line.size()));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

TEST_P(Win32NamedFolder, RunProgramStartsTheProgramWithTheArgumentsAsTyped)
{
    const CString strProgram = CopyOfThisProgram(Dir());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const CString strMarker = SystemText(temp, lstrlenW(temp)) + "vando echo " +
                              std::to_string(GetCurrentProcessId()).c_str() + ".txt";
    const struct {
        const char* pszCase;
        CString strArguments;
        int nStatus;
        std::string seen;
    } cases[] = {
        {"plain", "--exit-with 7", 7, "--exit-with 7"},
        {"quoted", "--exit-with \"12\"", 12, "--exit-with \"12\""},
        // A trailing caret, typed by a slip, must not escape the quotes the
        // path is given in; it reaches the program as typed.
        {"trailing caret", "--exit-with 5^", 5, "--exit-with 5^"},
        {"escaped caret", "--exit-with 4^^", 4, "--exit-with 4^"},
        {"caret in quotes", "--exit-with \"3^\"", 3, "--exit-with \"3^\""},
        // After a quote that is never closed the caret is quoted too, so
        // plain already.
        {"caret after an unclosed quote", "--exit-with \"2^", 2, "--exit-with \"2^"},
        // What the user types keeps its meaning for the interpreter.
        {"and a command", "--exit-with 6 & echo done> " + Quoted(strMarker), 6, "--exit-with 6"},
    };
    for (const auto& c : cases) {
        int nStatus = -1;
        EXPECT_TRUE(platform::RunProgram(strProgram, c.strArguments, nStatus)) << c.pszCase;
        EXPECT_EQ(nStatus, c.nStatus) << c.pszCase;
        EXPECT_EQ(ArgumentsSeenBy(strProgram), c.seen) << c.pszCase;
    }
    EXPECT_EQ(ReadBytesOf(strMarker), "done\r\n");
    DeleteFileW(WideText(strMarker).c_str());
}

// As the task scheduler starts the runner: in the system folder.
TEST_P(Win32NamedFolder, RunProgramRunsTheProgramInItsOwnFolder)
{
    const CString strProgram = CopyOfThisProgram(Dir());
    wchar_t callerFolder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, callerFolder);
    wchar_t systemFolder[MAX_PATH];
    GetSystemDirectoryW(systemFolder, MAX_PATH);
    SetCurrentDirectoryW(systemFolder);
    int nStatus = -1;
    const bool bStarted = platform::RunProgram(strProgram, "--exit-with 7", nStatus);
    SetCurrentDirectoryW(callerFolder);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(nStatus, 7);
    EXPECT_EQ(ReadBytesOf(Path("current folder.txt")), Dir().Str());
}

// A runner ended from the task manager during a build: the interpreter and
// the program it started end with it, rather than run on beside the next
// runner's build of the same request.
TEST_F(Win32Folder, RunProgramsProgramEndsWithTheCallerEndedDuringTheRun)
{
    const CString strProgram = CopyOfThisProgram(Dir());
    EXPECT_EQ(RunHelper(CString("--run-and-be-ended ") + Quoted(strProgram)), 9);
    const DWORD dwProgramId = std::strtoul(Read("program id.txt").c_str(), nullptr, 10);
    ASSERT_NE(dwProgramId, 0u) << "the program never ran";
    const HANDLE hProgram = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, dwProgramId);
    if (!hProgram)
        return;
    const bool bEnded = WaitForSingleObject(hProgram, 30000) == WAIT_OBJECT_0;
    EXPECT_TRUE(bEnded) << "the program ran on after its caller had ended";
    if (!bEnded)
        TerminateProcess(hProgram, 1);
    CloseHandle(hProgram);
}

TEST_F(Win32Folder, RunProgramGivesTheProgramItsFullPath)
{
    const CString strProgram = CopyOfThisProgram(Dir());
    int nStatus = -1;
    ASSERT_TRUE(platform::RunProgram(strProgram, "--exit-with 7", nStatus));
    EXPECT_EQ(nStatus, 7);
    EXPECT_EQ(ReadBytesOf(Path("command line.txt")), (Quoted(strProgram) + " --exit-with 7").Str());
}

// A folder deeper than the recorder works in (it refuses one where the
// runner's path would not fit): the batch list's path is one character short
// of the limit and the tool's is beyond it. A runner started there by hand
// must still tell whether the tool ran, and "Remove Tool" must still work.
TEST_F(Win32Folder, AFolderTooDeepForTheToolsPathRunsItOrSaysItCannotAndReplacesIt)
{
    CString strFolder = Dir();
    const int nDeepest = MAX_PATH - 1 - static_cast<int>(std::strlen("\\vandobatch.txt"));
    while (static_cast<int>(WideText(strFolder).size()) < nDeepest) {
        const int nRoom = nDeepest - static_cast<int>(WideText(strFolder).size()) - 1;
        strFolder = PathInFolder(strFolder, std::string(static_cast<size_t>(std::min(nRoom, 100)), 'd').c_str());
        ASSERT_TRUE(CreateDirectoryW(WideText(strFolder).c_str(), nullptr));
    }
    ASSERT_TRUE(platform::PathFits(PathInFolder(strFolder, "vandobatch.txt")));
    const CString strTool = PathInFolder(strFolder, "vando_original.exe");
    ASSERT_FALSE(platform::PathFits(strTool));
    ASSERT_TRUE(platform::ReplaceByFile(CopyOfThisProgram(strFolder), strTool));

    // Windows starts it by its short name. Wine 8 starts no program whose
    // path is that long, however it is spelled; the run must then say so
    // rather than report a status.
    int nStatus = -1;
    const bool bStarted = platform::RunProgram(strTool, "--exit-with 8", nStatus);
    EXPECT_EQ(platform::PathExists(PathInFolder(strFolder, "command line.txt")), bStarted);
    EXPECT_EQ(nStatus, bStarted ? 8 : -1);
    // What "Remove Tool" does there.
    EXPECT_TRUE(platform::ReplaceByFile(strTool, PathInFolder(strFolder, "vando.exe")));
    EXPECT_FALSE(platform::PathExists(strTool));
    EXPECT_TRUE(platform::PathExists(PathInFolder(strFolder, "vando.exe")));
    EXPECT_TRUE(platform::RemoveFile(PathInFolder(strFolder, "vando.exe")));
    EXPECT_FALSE(platform::PathExists(PathInFolder(strFolder, "vando.exe")));
}

TEST_F(Win32Folder, RunProgramSaysWhenNothingWasStarted)
{
    ASSERT_TRUE(CreateDirectoryW(WideText(Path("folder.exe")).c_str(), nullptr));
    Write("text.exe", "no program\r\n");
    const struct {
        const char* pszCase;
        const char* pszName;
    } cases[] = {
        {"a program that is not there", "missing.exe"},
        {"a folder in its place", "folder.exe"},
        {"a file that is no program", "text.exe"},
    };
    for (const auto& c : cases) {
        int nStatus = -1;
        EXPECT_FALSE(platform::RunProgram(Path(c.pszName), "-ft", nStatus)) << c.pszCase;
    }
}

const wchar_t kHandledClass[] = L"vando handled while waiting";
const UINT kSignalMessage = WM_APP + 1;

LRESULT CALLBACK SignallingWindow(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kSignalMessage) {
        SetEvent(reinterpret_cast<HANDLE>(lParam));
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// The runner's window waits on its own thread: while the tool runs, its
// messages are handled, and a request to quit is kept for its own loop.
TEST_F(Win32Folder, RunProgramHandlesTheThreadsMessagesWhileItWaits)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SignallingWindow;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHandledClass;
    RegisterClassW(&windowClass);
    const HWND hWnd = CreateWindowW(kHandledClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    const std::string eventName = "vando-handled-" + std::to_string(GetCurrentProcessId());
    const HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(hEvent, nullptr);

    PostMessageW(hWnd, kSignalMessage, 0, reinterpret_cast<LPARAM>(hEvent));
    PostQuitMessage(42);
    int nStatus = -1;
    EXPECT_TRUE(platform::RunProgram(CopyOfThisProgram(Dir()), CString("--wait-for-event ") + eventName.c_str(),
                                     nStatus));
    EXPECT_EQ(nStatus, 0) << "the program waited in vain for the message to be handled";
    MSG msg{};
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 42u);

    CloseHandle(hEvent);
    DestroyWindow(hWnd);
    UnregisterClassW(kHandledClass, GetModuleHandleW(nullptr));
}

// The list control on a real list view: the Queue dialog's list allows
// several rows selected at once.
TEST(Win32ListCtrl, SelectsSeveralRowsAndEmptiesTheList)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    // A child of a message-only window: no display is needed.
    const HWND hList = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 200, 100, HWND_MESSAGE,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hList, nullptr) << "error " << GetLastError();
    CListCtrl list;
    list.Attach(hList);
    list.InsertColumn(0, "Scenery", 80);
    for (const char* pszRow : {"A", "B", "C"})
        list.InsertItem(list.GetItemCount(), pszRow);
    EXPECT_TRUE(list.GetSelectedItems().empty());
    EXPECT_TRUE(list.SetItemSelected(0, true));
    EXPECT_TRUE(list.SetItemSelected(2, true));
    EXPECT_EQ(list.GetSelectedItems(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(list.SetItemSelected(0, false));
    EXPECT_EQ(list.GetSelectedItems(), std::vector<int>{2});
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(list.GetSelectedItems().empty());
    DestroyWindow(hList);
}

DWORD WINAPI EndOnceThere(void* pPath)
{
    const CString* pstrPath = static_cast<const CString*>(pPath);
    while (!platform::PathExists(*pstrPath))
        Sleep(20);
    TerminateProcess(GetCurrentProcess(), 9);
    return 0;
}

// The helper roles this program takes when the tests start it again.
int RunAsHelper(const std::vector<CString>& arguments)
{
    const CString& strRole = arguments[0];
    const CString& strArgument = arguments[1];
    const CString strOwn = OwnPath();
    const CString strOwnFolder = strOwn.Left(LastSeparator(strOwn));
    if (strRole == "--exit-with") {
        WriteBytesTo(PathInFolder(strOwnFolder, "command line.txt"),
                     SystemText(GetCommandLineW(), lstrlenW(GetCommandLineW())).Str());
        wchar_t currentFolder[MAX_PATH];
        const DWORD n = GetCurrentDirectoryW(MAX_PATH, currentFolder);
        WriteBytesTo(PathInFolder(strOwnFolder, "current folder.txt"),
                     SystemText(currentFolder, static_cast<int>(n)).Str());
        return std::atoi(strArgument.GetString());
    }
    if (strRole == "--run-and-be-ended") {
        // Ended as the task manager ends a program, once the program it runs
        // has said who it is.
        const CString strIdFile = PathInFolder(strArgument.Left(LastSeparator(strArgument)), "program id.txt");
        CreateThread(nullptr, 0, EndOnceThere, new CString(strIdFile), 0, nullptr);
        int nStatus = -1;
        platform::RunProgram(strArgument, "--say-id-and-wait x", nStatus);
        return 1;
    }
    if (strRole == "--say-id-and-wait") {
        const CString strTemporary = PathInFolder(strOwnFolder, "program id.tmp");
        WriteBytesTo(strTemporary, std::to_string(GetCurrentProcessId()));
        MoveFileW(WideText(strTemporary).c_str(), WideText(PathInFolder(strOwnFolder, "program id.txt")).c_str());
        Sleep(120000);
        return 0;
    }
    if (strRole == "--try-lock") {
        CFolderLock lock;
        return lock.Lock(strArgument, "list", 200) ? 1 : 0;
    }
    if (strRole == "--lock-and-die") {
        CFolderLock lock;
        lock.Lock(strArgument, "list", 1000);
        ExitProcess(9);
    }
    if (strRole == "--hold-lock-and-die" && arguments.size() > 2) {
        CFolderLock lock;
        if (!lock.Lock(strArgument, "list", 1000))
            return 2;
        WriteBytesTo(arguments[2], "");
        Sleep(500);
        ExitProcess(9);
    }
    if (strRole == "--read-briefly" && arguments.size() > 2) {
        // Holds the file as our readers do, a little longer than they would.
        CStdioFile file;
        file.Open(strArgument, CStdioFile::kReadShared);
        WriteBytesTo(arguments[2], "");
        Sleep(150);
        return 0;
    }
    if (strRole == "--wait-for-event") {
        const HANDLE hEvent = OpenEventA(SYNCHRONIZE, FALSE, strArgument.GetString());
        return hEvent && WaitForSingleObject(hEvent, 20000) == WAIT_OBJECT_0 ? 0 : 1;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // The helper roles read their arguments wide, since the folders' names
    // need not fit the code page.
    const std::vector<CString> arguments = AfxGetArguments();
    if (arguments.size() >= 2 && arguments[0].Left(2) == "--" && arguments[0].Left(7) != "--gtest")
        return RunAsHelper(arguments);
    testing::InitGoogleTest(&argc, argv);
    // Left out rather than skipped: GoogleTest reports a skip through the
    // debug output's exception, which emulated Wine cannot unwind.
    if (!AccessListsAreKept()) {
        const std::string test = "Win32Folder.FolderLockMadeByAnotherUsersProgramIsHadAllTheSame";
        std::printf("Left out: %s (this system grants every access whatever an object's access list says)\n",
                    test.c_str());
        const std::string filter = GTEST_FLAG_GET(filter);
        GTEST_FLAG_SET(filter, filter + (filter.find('-') == std::string::npos ? "-" : ":") + test);
    }
    return RUN_ALL_TESTS();
}

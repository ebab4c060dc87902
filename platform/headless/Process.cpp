/*
 * Runs programs for the headless backend. A regular file must exist at the path, and each run is
 * recorded before the test's handler supplies the status or the shell really starts the program
 * from its own folder.
 */
#include "../Process.h"

#include "Headless.h"

#include "../FolderPath.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

CString ShellQuoted(const CString& strText)
{
    CString strQuoted = strText;
    // Each single quote closes the quoting, adds an escaped quote and reopens, so the shell reads
    // it literally.
    strQuoted.Replace("'", "'\\''");
    return CString("'") + strQuoted + "'";
}

// The folder a program runs in: its own ("/" keeps its separator).
CString FolderOf(const CString& strProgram)
{
    const int nSeparator = LastSeparator(strProgram);
    if (nSeparator < 0)
        return ".";
    // A program at the root, such as /tool, has its separator at 0 and runs in "/" rather than an
    // empty folder.
    return strProgram.Left(nSeparator > 0 ? nSeparator : 1);
}

} // namespace

bool RunProgram(const CString& strProgram, const CString& strArguments, int& nStatus)
{
    struct stat st;
    if (::stat(strProgram.GetString(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const CString strFolder = FolderOf(strProgram);
    const headless::ProgramRun run{strProgram, strArguments, strFolder};
    headless::ProgramRuns().push_back(run);
    if (const auto& handler = headless::ProgramHandler()) {
        nStatus = handler(run);
        return true;
    }
    const int status = std::system(
        ("cd " + ShellQuoted(strFolder) + " && " + ShellQuoted(strProgram) + " " + strArguments).GetString());
    // A program ended by a signal instead of exiting reports -1.
    nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

CString ModuleFileName()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    return n > 0 && n < static_cast<ssize_t>(sizeof path) ? CString(path, static_cast<int>(n)) : CString();
}

unsigned long CurrentProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

void Sleep(unsigned milliseconds)
{
    ::usleep(milliseconds * 1000u);
}

} // namespace platform

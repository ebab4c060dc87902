/*
 * Starts, waits for and watches child processes for the drivers, and reads process state from
 * /proc/<pid>/stat. Start forks and execs, and can make the child lead a process group of its own.
 * Wait and WaitFor reap a child and turn the raw status into an exit code, or -1. IsRunning and
 * LivingProcesses parse the stat line after its last ')', because the command name in parentheses
 * may itself hold spaces or brackets. ChildrenOf and WaitForGroupToEnd use LivingProcesses to find
 * a runner's tools and to wait out a killed group.
 */
#include "Processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace reliability {

pid_t Start(const std::vector<std::string>& argv, bool bOwnGroup)
{
    // execv takes a null-ended array of char pointers; these point into argv's strings, which stay
    // alive through the call in the child.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (bOwnGroup)
            ::setpgid(0, 0);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Set from both sides, so that a kill right after the start already
    // reaches the group.
    if (pid > 0 && bOwnGroup)
        ::setpgid(pid, pid);
    return pid;
}

namespace {

int StatusOf(int raw)
{
    // A normal exit gives its code, 0 to 255; a process ended by a signal, such as a SIGKILL from
    // the kill driver, gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

int Wait(pid_t pid)
{
    int raw = 0;
    // Waits again when a signal interrupts the wait; any other error gives -1.
    while (::waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return StatusOf(raw);
}

bool WaitFor(pid_t pid, unsigned nTimeoutMs, int& nStatus)
{
    // Polls about once a millisecond, so nTimeoutMs counts polls rather than measured time; a
    // timeout of 0 still polls once.
    for (unsigned waited = 0;; ++waited) {
        int raw = 0;
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            nStatus = StatusOf(raw);
            return true;
        }
        // waitpid returns 0 while the child still runs and a negative value when it cannot be
        // waited for.
        if (done < 0 || waited >= nTimeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool IsRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The stat line reads "pid (name) S ...", so the state letter is two characters past the last
    // ')'; a missing file gives an empty text and false.
    const size_t close = text.rfind(')');
    // A zombie has ended; only its status is left.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

namespace {

// The living processes whose parent (field 4 of /proc/<pid>/stat) or
// process group (field 5) is the given one.
std::vector<pid_t> LivingProcesses(bool bByGroup, pid_t id)
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        // Entries that are not numbers, such as "self", give 0 under atoi and are skipped.
        const pid_t candidate = static_cast<pid_t>(std::atoi(entry->d_name));
        if (candidate <= 0)
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        int group = 0;
        // Reads the state, parent and group fields that follow the name; a zombie is left out
        // because nothing but its status remains.
        if (std::sscanf(text.c_str() + close + 1, " %c %d %d", &state, &parent, &group) == 3 &&
            (bByGroup ? group : parent) == id && state != 'Z')
            found.push_back(candidate);
    }
    ::closedir(proc);
    return found;
}

} // namespace

std::vector<pid_t> ChildrenOf(pid_t pid)
{
    return LivingProcesses(false, pid);
}

bool WaitForGroupToEnd(pid_t group, unsigned nTimeoutMs)
{
    // Rescans /proc on each poll, so it returns true as soon as the last member of the group has
    // gone.
    for (unsigned waited = 0; !LivingProcesses(true, group).empty(); ++waited) {
        if (waited >= nTimeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace reliability

// queue_check: the queue's rules, for the same tests under Wine. Checks a
// tool folder's list and the stand-in's record of its runs against what the
// test knows, given line by line in a ledger file:
//   head <text>             every line of the list begins with the text
//   started <argument>      a recorder was started for the request
//   recorded <argument>     and exited with status 3
//   may-run-again <argument> the runner was killed with it in flight
//   drained                 the list must be empty
// queue_check <folder> <ledger>
// Prints "queued <argument>" for each queued request and "run <count>
// <argument>" for each request run, then exits with 0; or prints what is
// wrong and exits with 1.
#include "QueueLedger.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace reliability;

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: queue_check <folder> <ledger>\n", stderr);
        return 64;
    }
    std::string head;
    bool bDrained = false;
    QueueLedger ledger([&head](const std::string& line) { return line.compare(0, head.size(), head) == 0 ? 0 : -1; });
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (word == "head")
            head = rest;
        else if (word == "started")
            ledger.Started(rest, 0);
        else if (word == "recorded")
            ledger.Recorded(rest);
        else if (word == "may-run-again")
            ledger.MayRunAgain(rest);
        else if (word == "drained")
            bDrained = true;
    }
    const std::string error = ledger.Check(argv[1], bDrained);
    if (!error.empty()) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    for (const std::string& argument : ledger.Queued())
        std::printf("queued %s\n", argument.c_str());
    for (const auto& [argument, nRuns] : ledger.Runs())
        std::printf("run %d %s\n", nRuns, argument.c_str());
    return 0;
}

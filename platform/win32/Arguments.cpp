#include "../WinApp.h"

#include "WideText.h"
#include "Win32Api.h"

// The C run time's own splitting of the wide command line. A console program
// has no other reason to load the shell's library, whose start-up (with the
// user interface's, which it brings along) costs more than the whole recording.
extern "C" int __cdecl __wgetmainargs(int* pArgc, wchar_t*** pArgv, wchar_t*** pEnv, int nExpandWildcards,
                                      int* pNewMode);

namespace {

// The wide argument vector: the C run time's narrow vectors hold the code
// page's bytes, in which a folder's name may have lost characters, and its
// wide one is not filled for a program whose entry point is the narrow one.
std::vector<CString> WideArguments()
{
    std::vector<CString> arguments;
    int argc = 0;
    wchar_t** argv = nullptr;
    wchar_t** env = nullptr;
    int nNewMode = 0;
    if (__wgetmainargs(&argc, &argv, &env, 0, &nNewMode) < 0 || !argv)
        return arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(SystemText(argv[i], lstrlenW(argv[i])));
    return arguments;
}

} // namespace

std::vector<CString> AfxGetArguments()
{
    std::vector<CString> arguments = WideArguments();
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

CString AfxGetProgramPath()
{
    const std::vector<CString> arguments = WideArguments();
    return arguments.empty() ? CString() : arguments.front();
}

/* Holds a file open with share mode 0, as another program may, so that tests
 * can see how ours behave meanwhile.
 * holdfile <file> <ready-marker> <seconds> [read]: opens the file, creates the
 * marker once it is held, and keeps it for the given time. With "read" other
 * programs may still read the file meanwhile, but not write, replace or
 * delete it. */
#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>
#include <wchar.h>

int main(void)
{
    /* Wide, so that a path outside the code page reaches the file calls whole. */
    int argc = 0;
    WCHAR** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || (argc != 4 && !(argc == 5 && wcscmp(argv[4], L"read") == 0)))
        return 2;
    const DWORD dwShare = argc == 5 ? FILE_SHARE_READ : 0;
    HANDLE hFile = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, dwShare, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    HANDLE hReady = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(hReady);
    Sleep((DWORD)_wtoi(argv[3]) * 1000);
    CloseHandle(hFile);
    return 0;
}

/*
 * Succeeds only when an application object, module handle and command line all exist.
 */
#include "../WinApp.h"

#include <windows.h>

bool AfxWinInit()
{
    return AfxGetApp() != nullptr && ::GetModuleHandleW(nullptr) != nullptr && ::GetCommandLineW() != nullptr;
}

/*
 * Loops on a wait that also wakes for input, emptying the queue on each wake until the object is
 * signalled. A WM_QUIT is held back and posted again after the loop, so the outer message loop
 * still ends.
 */
#include "MessageWait.h"

bool WaitHandlingMessages(HANDLE hObject)
{
    bool bQuit = false;
    WPARAM nQuitCode = 0;
    bool bSignalled = false;
    for (;;) {
        const DWORD dwWait = ::MsgWaitForMultipleObjectsEx(1, &hObject, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (dwWait == WAIT_OBJECT_0) {
            bSignalled = true;
            break;
        }
        // The wait failed: a plain blocking wait replaces it.
        if (dwWait != WAIT_OBJECT_0 + 1) {
            // Without the messages, rather than not at all.
            bSignalled = ::WaitForSingleObject(hObject, INFINITE) == WAIT_OBJECT_0;
            break;
        }
        MSG msg;
        // Every queued message is handled before waiting again.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                bQuit = true;
                nQuitCode = msg.wParam;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (bQuit)
        ::PostQuitMessage(static_cast<int>(nQuitCode));
    return bSignalled;
}

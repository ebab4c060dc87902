#pragma once

#include <windows.h>

// Waits until the object is signalled, meanwhile handling the window messages
// of the calling thread, so that its windows repaint and can be moved and the
// system never marks them as not responding. A request to quit that arrives
// meanwhile is posted again afterwards for the thread's own message loop.
// False when the object could not be waited for.
bool WaitHandlingMessages(HANDLE hObject);

#pragma once

#include "ByteString.h"

namespace platform {

// Runs strProgram with strArguments through the platform's command
// interpreter and waits for it. The program runs in its own folder, whatever
// the caller's current folder is. It does not outlive the caller: if the
// caller ends during the run, however it ends, the program and whatever it
// started end too, and whatever it left running ends with the run. The
// program's path is quoted so that the
// interpreter takes it whole, whatever it holds; the arguments go on as they
// are, and nothing in them can break the quotes around the path. While it
// waits, the calling thread's window messages are handled, so that its
// windows stay responsive. False when the program was not started: it is not
// there, or the interpreter did not find it. Otherwise nStatus is the
// command's exit status.
bool RunProgram(const CString& strProgram, const CString& strArguments, int& nStatus);

// The running executable's full path, as the operating system reports it;
// empty when it cannot tell.
CString ModuleFileName();
unsigned long CurrentProcessId();
void Sleep(unsigned milliseconds);

} // namespace platform

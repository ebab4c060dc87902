#pragma once

#include "../ByteString.h"

#include <string>

// How the command interpreter (cmd.exe) is asked to run a program with the
// arguments as typed.
struct InterpreterCommand {
    // What follows the interpreter's name on its command line.
    std::wstring arguments;
    // The interpreter's current directory, which the program inherits: the
    // program's own folder. Empty only for a program named without a folder.
    std::wstring directory;
};

// The program runs in its own folder, whichever folder the caller runs in, as
// tools that find their files beside them expect. Its path is quoted so that
// the interpreter takes it whole, whatever its folder is called: where the
// folder's name holds a "%" that the interpreter would expand, the program is
// named relative to its folder. A path too long for the
// interpreter goes by its short name. The arguments go on as they
// are, except that a trailing "^" that would escape the end of the line is
// made a plain character.
InterpreterCommand ComposeInterpreterCommand(const CString& strProgram, const CString& strArguments);

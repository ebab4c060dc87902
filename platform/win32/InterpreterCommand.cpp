#include "InterpreterCommand.h"

#include "WideText.h"

namespace {

// True when the text ends in a "^" that escapes nothing: outside quotes a
// caret escapes the character after it, inside quotes it is plain.
bool EndsInLoneCaret(const CString& strText)
{
    bool bQuoted = false;
    for (int i = 0; i < strText.GetLength(); ++i) {
        if (strText[i] == '"') {
            bQuoted = !bQuoted;
        } else if (strText[i] == '^' && !bQuoted) {
            if (i + 1 == strText.GetLength())
                return true;
            ++i;
        }
    }
    return false;
}

// The path in a form the interpreter can start a program from: cmd.exe keeps
// to the classic path limit, so a longer path goes by its short name. Wine's
// cmd.exe looks the file up under its long name again, so nothing less than
// the whole path's short name will do there.
std::wstring StartablePath(const std::wstring& program)
{
    if (program.size() < MAX_PATH)
        return program;
    const std::wstring shortPath =
        WideResult([&](wchar_t* p, DWORD n) { return ::GetShortPathNameW(program.c_str(), p, n); });
    return shortPath.empty() ? program : shortPath;
}

} // namespace

InterpreterCommand ComposeInterpreterCommand(const CString& strProgram, const CString& strArguments)
{
    const std::wstring program = StartablePath(WideText(strProgram));
    const size_t nSeparator = program.rfind(L'\\');
    InterpreterCommand command;
    std::wstring name = program;
    if (nSeparator != std::wstring::npos) {
        // A drive's root keeps its backslash: "D:" alone names the drive's
        // current folder.
        command.directory = program.substr(0, nSeparator == 2 && program[1] == L':' ? 3 : nSeparator);
        // cmd.exe expands %NAME% even inside quotes, and Wine's expands the
        // result again, so no way of quoting keeps such a folder name whole;
        // only the current directory carries it.
        if (command.directory.find(L'%') != std::wstring::npos)
            name = L".\\" + program.substr(nSeparator + 1);
    }
    std::wstring arguments = WideText(strArguments);
    if (EndsInLoneCaret(strArguments))
        arguments += L'^';
    // /s: the interpreter strips exactly the outer pair of quotes, whatever
    // the line holds, so the inner pair keeps the path together. /d and
    // /v:off: no start-up commands of the user's and no "!" expansion, so that
    // the line means the same on every machine.
    command.arguments = L"/d /v:off /s /c \"\"" + name + L"\" " + arguments + L"\"";
    return command;
}

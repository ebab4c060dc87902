#pragma once

#include "runner/Resource.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Finding the runner's windows from another process, and reading them.
namespace runner_windows {

// The text of a message box's message.
constexpr int kMessageTextId = 0xFFFF;

// Checks the condition in 50 ms steps until it holds or dwTimeoutMs passed.
bool WaitFor(const std::function<bool()>& condition, DWORD dwTimeoutMs);

// A message sent to the runner's thread, which does not answer while it
// waits for the tool: false when no answer came within a short bound.
bool TrySend(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, DWORD_PTR& result);
// The window's text as its own window procedure gives it.
bool TryTextOf(HWND hWnd, std::wstring& text);

std::wstring ClassOf(HWND hWnd);
std::vector<HWND> ChildrenOf(HWND hParent);

// The runner's main dialog, or null while there is none; with a folder, the
// dialog of the runner started from that folder.
HWND FindRunnerDialog(const std::wstring& folder = std::wstring());
// Another visible dialog of the runner's process: a message box (its caption
// is the program's title, like the main dialog's) or, with bMessageBox false,
// a dialog with a caption of its own such as the info box; null if none.
HWND FindSecondDialog(HWND hMain, bool bMessageBox);
// A message box of the runner's process that asks Yes or No, or null.
HWND FindYesNoBox(HWND hMain);
// A message box of a runner that has no main dialog (one that closes at its
// start), or null.
HWND FindLoneMessageBox();

} // namespace runner_windows

/*
 * Hooks the thread that owns a runner window with the hook library's WH_CALLWNDPROC procedure, and
 * makes a message-only window to take the answers. TryAsk sends a registered request message to
 * the window, with the receiving window as wParam. While SendMessageTimeoutW waits, the hook's
 * WM_COPYDATA answer reaches ReceiverProc, which passes it to Receive. Receive splits the answer
 * into records and sets m_bAnswered, and TryAsk then copies the records out. The hook and the
 * window are both set up in the constructor, and IsOpen holds only when both exist.
 */
#include "HookChannel.h"

#include "HookProtocol.h"
#include "RunnerWindows.h"

namespace {

const wchar_t kReceiverClass[] = L"rundriver.receiver";

// The hook library lies beside the driver.
HMODULE LoadHookLibrary()
{
    wchar_t path[MAX_PATH * 2] = L"";
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring library(path, n);
    // With no backslash in the path, find_last_of gives npos, npos + 1 wraps to 0, and only the
    // bare library name remains.
    library = library.substr(0, library.find_last_of(L'\\') + 1) + HOOK_LIBRARY;
    return ::LoadLibraryW(library.c_str());
}

} // namespace

CHookChannel::CHookChannel(HWND hWnd)
{
    const HMODULE hLibrary = LoadHookLibrary();
    // Without the library or its exported procedure, no hook is set and IsOpen stays false.
    const auto proc = hLibrary ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(::GetProcAddress(hLibrary, HOOK_PROC))) : nullptr;
    const DWORD dwThread = ::GetWindowThreadProcessId(hWnd, nullptr);
    if (proc)
        m_hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, proc, hLibrary, dwThread);

    // A later channel's RegisterClassW fails because the class already exists; CreateWindowW still
    // finds that class by its name.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kReceiverClass;
    ::RegisterClassW(&wc);
    m_hReceiver = ::CreateWindowW(kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // ReceiverProc is static and finds its channel through GWLP_USERDATA; messages that come
    // before this is set see null and go to DefWindowProcW.
    if (m_hReceiver)
        ::SetWindowLongPtrW(m_hReceiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CHookChannel::~CHookChannel()
{
    if (m_hReceiver)
        ::DestroyWindow(m_hReceiver);
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
}

bool CHookChannel::TryAsk(HWND hWnd, const wchar_t* pszRequest, size_t nCells, Records& records, LPARAM lParam)
{
    if (!IsOpen())
        return false;
    // Receive reads m_nCells while the send below is still waiting. Resetting m_bAnswered means an
    // answer counts only if it arrived during this call.
    m_nCells = nCells;
    m_bAnswered = false;
    // The answer arrives while this call waits, as a message sent to our
    // receiving window.
    DWORD_PTR result = 0;
    // RegisterWindowMessageW gives the same id for the same name in every process, so the hook
    // recognises the request. False when the thread did not answer in time, or when the hook sent
    // nothing.
    if (!runner_windows::TrySend(hWnd, ::RegisterWindowMessageW(pszRequest), reinterpret_cast<WPARAM>(m_hReceiver),
                                 lParam, result) ||
        !m_bAnswered)
        return false;
    records = m_records;
    return true;
}

void CHookChannel::Receive(const COPYDATASTRUCT& data)
{
    m_records.clear();
    const wchar_t* pText = static_cast<const wchar_t*>(data.lpData);
    const wchar_t* pEnd = pText + data.cbData / sizeof(wchar_t);
    for (ULONG_PTR nRecord = 0; nRecord < data.dwData; ++nRecord) {
        std::vector<std::wstring> cells;
        // A record ends after m_nCells texts, or early at the end of the data. For example, dwData
        // 2, nCells 2 and data "a\0b\0c\0d\0" give [[a,b],[c,d]]. With nCells 0, each record is
        // empty.
        for (size_t nCell = 0; nCell < m_nCells && pText < pEnd; ++nCell) {
            cells.emplace_back(pText);
            pText += cells.back().size() + 1;
        }
        m_records.push_back(cells);
    }
    m_bAnswered = true;
}

LRESULT CALLBACK CHookChannel::ReceiverProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pChannel = reinterpret_cast<CHookChannel*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == WM_COPYDATA && pChannel) {
        pChannel->Receive(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

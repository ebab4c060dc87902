/*
 * Wraps one paint cycle of a dialog. The constructor begins painting and keeps the device context
 * in the hidden State, and the destructor ends it, so drawing works only while the object lives.
 */
#include "../PaintDC.h"

#include "../Dialog.h"
#include "Win32Api.h"

struct CPaintDC::State {
    PAINTSTRUCT paint;
    HDC hDC;
};

CPaintDC::CPaintDC(CDialog* pWnd) : m_pWnd(pWnd), m_pState(std::make_unique<State>())
{
    m_pState->hDC = ::BeginPaint(m_pWnd->GetSafeHwnd(), &m_pState->paint);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_pWnd->GetSafeHwnd(), &m_pState->paint);
}

void CPaintDC::IconEraseBackground()
{
    ::SendMessageW(m_pWnd->GetSafeHwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(m_pState->hDC), 0);
}

void CPaintDC::DrawIcon(int x, int y, HICON hIcon)
{
    ::DrawIcon(m_pState->hDC, x, y, hIcon);
}

CSize GetSystemIconSize()
{
    return CSize{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)};
}

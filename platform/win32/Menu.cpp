/*
 * Appends items to m_hMenu through the wide call; the assertion lets a MenuItemKind go to the
 * system unchanged as its flag.
 */
#include "../Menu.h"

#include "WideText.h"
#include "Win32Api.h"

static_assert(kMenuString == MF_STRING && kMenuSeparator == MF_SEPARATOR, "menu flags of the platform");

bool CMenu::AppendMenu(MenuItemKind kind, unsigned nIDNewItem, const CString& strNewItem)
{
    if (kind == kMenuSeparator)
        return ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr) != 0;
    return ::AppendMenuW(m_hMenu, kind, nIDNewItem, WideText(strNewItem).c_str()) != 0;
}

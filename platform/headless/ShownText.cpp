/*
 * Hands a file's text back unchanged for display.
 */
#include "../ShownText.h"

namespace platform {

CString ShownText(const CString& strFileText)
{
    return strFileText;
}

} // namespace platform

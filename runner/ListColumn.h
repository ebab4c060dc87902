#pragma once

#include "common/BatchLine.h"

// One column of one of the runner's lists: its heading, its width in pixels
// at 96 dots per inch (the list scales it to the screen), what it shows, and
// the request field where that is what it shows.
template <typename Shows>
struct ListColumn {
    const char* pszHeading;
    int nWidth;
    Shows shows;
    RequestField field;
};

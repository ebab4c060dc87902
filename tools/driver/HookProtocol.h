#pragma once

/* What the driver and its hook library agree on. The driver sends one of the
 * request messages below to a window of the runner, with its receiving
 * window as wParam; the hook answers from inside the runner's process with
 * WM_COPYDATA to that window: dwData is the number of records, the data each
 * record's cell texts in turn, each ended by a zero wide character. */
#define HOOK_PROC "HookProc"
#define HOOK_LIBRARY L"rundriver_hook.dll"

/* To the list view: one record per row, its cell texts, one a column of
 * the list's header. */
#define HOOK_ROWS_REQUEST L"rundriver.read_rows"

/* To the Queue dialog's list: one record per row, its cell texts as for
 * HOOK_ROWS_REQUEST and then "1" when the row is selected, "" when not. */
#define HOOK_QUEUE_ROWS_REQUEST L"rundriver.read_queue_rows"

/* To a list view, with lParam a mask of rows (bit n for row n): selects
 * exactly those rows, as clicks with Ctrl held do, and answers with no
 * records. */
#define HOOK_SELECT_REQUEST L"rundriver.select_rows"

/* To a dialog: one record per static text and button on it: class, id,
 * text, the width and height of the text drawn on one line with the
 * control's own font, and the width and height of the control's client
 * area, all in pixels. */
#define HOOK_TEXTS_REQUEST L"rundriver.measure_texts"
#define HOOK_TEXT_CELLS 7

/* To a dialog: one record per item of its system menu: the item's command
 * id (0 for a separator) and its text. */
#define HOOK_MENU_REQUEST L"rundriver.read_system_menu"
#define HOOK_MENU_CELLS 2

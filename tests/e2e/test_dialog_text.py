"""The runner's dialog under Wine drawn as on Windows, at the usual display
scalings (100 %, 125 % and 150 %), each in a prefix of its own with that
many dots per inch: every static text and button shows its whole text in
the dialog's own font, MS Sans Serif, in the runner's dialog and in its
Queue dialog, and the list's columns grow with the dialog. Wine without its
own fonts draws with a wider one, and the labels are cut."""

import shutil

import pytest

from conftest import BIN, BUTTON_EDGE, COLUMN_WIDTHS, PREFIX, boot_prefix, end_prefix, of_kind

DESIGN_DPI = 96


@pytest.fixture(scope="module", params=[96, 120, 144], ids=lambda dpi: f"{dpi}dpi")
def prefix(request, display):
    """Kept beside the shared prefix, so that a second run boots quickly."""
    path = PREFIX.parent / f"{PREFIX.name}-{request.param}dpi"
    boot_prefix(path, request.param)
    yield path
    end_prefix(path)


def cut(kind, text_width, text_height, width, height):
    edge = BUTTON_EDGE if kind.lower() == "button" else 0
    return text_width > width - 2 * edge or text_height > height - 2 * edge


def test_every_label_and_button_shows_its_whole_text(folder, open_runner, drive, request):
    dpi = request.node.callspec.params["prefix"]
    shutil.copy(BIN / "vando_batchrunner.exe", folder / "vando_batchrunner.exe")
    open_runner(folder)

    lines = drive("find", "texts", "columns", "queue", "qtexts", "qclose", "close")
    [[texts], [queue_texts]] = of_kind(lines, "texts")

    assert {"commandline option", "Allowed entries:", "Result of last call:", "Run Batch", "Queue…"} <= {
        t[2] for t in texts}
    assert {"Remove", "To Top", "Queue failed builds again", "Close"} <= {t[2] for t in queue_texts}
    too_long = [(text, f"{tw}x{th} in {w}x{h}") for kind, _, text, tw, th, w, h in texts + queue_texts
                if cut(kind, *map(int, (tw, th, w, h)))]
    assert not too_long, too_long
    assert of_kind(lines, "columns") == [[[width * dpi // DESIGN_DPI for width in COLUMN_WIDTHS]]]

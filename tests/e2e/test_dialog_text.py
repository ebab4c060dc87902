"""The runner's dialog under Wine drawn as on Windows: every static text and
button shows its whole text in the dialog's own font, MS Sans Serif. Wine
without its own fonts draws with a wider one, and the labels are cut."""

import shutil

from conftest import BIN, of_kind

# A push button draws its text inside its raised edge.
BUTTON_EDGE = 3


def cut(kind, text_width, text_height, width, height):
    edge = BUTTON_EDGE if kind.lower() == "button" else 0
    return text_width > width - 2 * edge or text_height > height - 2 * edge


def test_every_label_and_button_shows_its_whole_text(folder, open_runner, drive):
    shutil.copy(BIN / "vando_batchrunner.exe", folder / "vando_batchrunner.exe")
    open_runner(folder)

    [[texts], [queue_texts]] = of_kind(drive("find", "texts", "queue", "qtexts", "qclose", "close"), "texts")

    assert {"commandline option", "Allowed entries:", "Result of last call:", "Run Batch", "Queue…"} <= {
        t[2] for t in texts}
    assert {"Remove", "To Top", "Queue failed builds again", "Close"} <= {t[2] for t in queue_texts}
    too_long = [(text, f"{tw}x{th} in {w}x{h}") for kind, _, text, tw, th, w, h in texts + queue_texts
                if cut(kind, *map(int, (tw, th, w, h)))]
    assert not too_long, too_long

"""The programs in the folders real users have: named outside the code page,
holding what the command interpreter expands, as deep as the recorder still
works; an option typed with a slip; and two runners in one folder. The
stand-in tool sits in each folder as vando_original.exe, the runner beside
it, as in test_runner.py."""

import pytest

from conftest import (BIN, START_S, REMOVE_TOOL, RUN_BATCH, SETTINGS, WAIT_S, batch_line, of_kind, own_output, request,
                      row, run_record, settings_bytes, standin_runs, start_wine, wait_until, windows_path, wine_captured)

REMOVED = "Batch tool removed"
# The longest path Windows takes.
PATH_LIMIT = 259


def batch_already_running(folder):
    return f"A batch is already running in {windows_path(folder)}! Batch not started"


def deepest_name(tmp_path, deeper=0):
    """Folders below tmp_path as deep as the recorder works in, or deeper by
    some characters: the runner's path, the system's longest, reaches the
    system's limit."""
    room = PATH_LIMIT - len("\\vando_batchrunner.exe") - len(windows_path(tmp_path)) + deeper
    parts = []
    while room > 102:
        parts.append("d" * 100)
        room -= 101
    parts.append("d" * (room - 1))
    return "/".join(parts)


FOLDERS = [
    ("Москва", "outside the code page"),
    ("Users/Андрей/Flugsimulator 東京", "a user's folder outside the code page"),
    ("50%OS%x", "a variable of the command interpreter"),
    ("Scenery (%PATH%) & 100% more!", "a variable, a percent sign, & and !"),
]


def assert_runs_and_removes(folder, open_runner, drive):
    """The runner builds the one recorded request in the folder, then gives the tool its name back."""
    open_runner(folder)
    lines = drive("find", "type=-ft", f"click={RUN_BATCH}", "waitrows=1", "rows", "labels",
                  f"click={REMOVE_TOOL}", "box", "ok", "close")

    assert of_kind(lines, "rows") == [[[row(0, SETTINGS, "0")]]]
    assert of_kind(lines, "labels") == [["0", windows_path(folder) + "\\vando.exe -ft"]]
    assert standin_runs(folder) == [run_record("-ft", SETTINGS)]
    assert (folder / "vandobatch.txt").read_bytes() == b""
    assert of_kind(lines, "box") == [[REMOVED]]
    assert (folder / "vando.exe").read_bytes() == (BIN / "standin.exe").read_bytes()


@pytest.mark.parametrize("name", [name for name, _ in FOLDERS], ids=[why for _, why in FOLDERS])
def test_request_is_recorded_run_and_the_tool_removed_in_the_folder(tool, open_runner, drive, name):
    folder = tool(name, settings_bytes())

    recorded = wine_captured(folder / "vando.exe", "-ft")
    assert (recorded.returncode, own_output(recorded.stderr)) == (3, b"")
    assert (folder / "vandobatch.txt").read_bytes() == batch_line(SETTINGS, "-ft")

    assert_runs_and_removes(folder, open_runner, drive)


def test_deepest_folder_where_the_recorder_works(tmp_path, tool, open_runner, drive):
    folder = tool(deepest_name(tmp_path), settings_bytes())
    assert len(windows_path(folder / "vando_batchrunner.exe")) == PATH_LIMIT

    assert wine_captured(folder / "vando.exe", "-ft").returncode == 3
    assert (folder / "vandobatch.txt").read_bytes() == batch_line(SETTINGS, "-ft")

    assert_runs_and_removes(folder, open_runner, drive)


def test_recorder_refuses_a_folder_too_deep_for_the_system(tmp_path, make_folder):
    name = deepest_name(tmp_path, deeper=1)
    (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
    folder = make_folder(name)
    (folder / "vando.ini").write_bytes(settings_bytes())

    result = wine_captured(folder / "vando.exe", "-ft")

    assert result.returncode == 3
    assert own_output(result.stderr) == (
        f"batchrecorder: the folder {windows_path(folder)} is too deep: {windows_path(folder / 'vando_batchrunner.exe')}"
        " would be longer than the system allows; the request was not recorded\r\n").encode()
    assert not (folder / "vandobatch.txt").exists()


def test_recorder_names_a_folder_outside_the_code_page_in_its_message(make_folder, hold):
    folder = make_folder("Москва")
    (folder / "vando.ini").write_bytes(settings_bytes())
    (folder / "vandobatch.txt").write_bytes(b"queued\r\n")

    with hold(folder / "vandobatch.txt"):
        result = wine_captured(folder / "vando.exe", "-ft")

    # Redirected, the message is UTF-8, so the folder's name is kept whole.
    message = own_output(result.stderr)
    assert result.returncode == 3
    assert windows_path(folder / "vandobatch.txt").encode("utf-8") + b" is in use or cannot be written" in message
    assert (folder / "vandobatch.txt").read_bytes() == b"queued\r\n"


def test_trailing_caret_in_the_option_runs_the_tool_and_shows_its_status(tool, open_runner, drive):
    folder = tool("caret tool", settings_bytes(extra=b"standin_exit_status=5\r\n"))
    (folder / "vandobatch.txt").write_bytes(batch_line(SETTINGS, "-ft") + b"\r\n" + batch_line(SETTINGS, "-cj"))
    open_runner(folder)

    lines = drive("find", "type=-ft^", f"click={RUN_BATCH}", "waitrows=2", "rows", "labels", "close")

    # The caret is passed on as typed; it no longer escapes the quotes around
    # the tool's path.
    assert standin_runs(folder) == [run_record("-ft^", SETTINGS)] * 2
    assert of_kind(lines, "rows") == [[[row(0, SETTINGS, "5"), row(1, SETTINGS, "5")]]]
    assert of_kind(lines, "labels") == [["5", windows_path(folder) + "\\vando.exe -ft^"]]
    assert (folder / "vandobatch.txt").read_bytes() == b""


def test_unattended_runner_beside_a_running_batch_closes_and_the_first_runs_each_request_once(
        tool, open_runner, drive, tmp_path):
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    folder = tool("tool", settings_bytes(extra=b"standin_wait_for.A=go\r\n"))
    (folder / "vandobatch.txt").write_bytes(batch_line(a, "-ft") + b"\r\n" + batch_line(b, "-ft"))
    first = open_runner(folder)
    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)

    with (tmp_path / "second runner.log").open("wb") as log:
        second = start_wine(folder / "vando_batchrunner.exe", "/run", "-ft", stdout=log, stderr=log)
    try:
        refused = drive(f"timeout={START_S}", "lonebox", "ok")
        assert second.wait(timeout=WAIT_S) == 2
    finally:
        if second.poll() is None:
            second.kill()
            second.wait(timeout=60)

    (folder / "go").touch()
    lines = drive("waitrows=2", "rows", "close")

    assert of_kind(refused, "box") == [[batch_already_running(folder)]]
    assert of_kind(lines, "rows") == [[[row(0, a, "0"), row(1, b, "0")]]]
    assert standin_runs(folder) == [run_record("-ft", a), run_record("-ft", b)]
    assert (folder / "vandobatch.txt").read_bytes() == b""
    assert first.wait(timeout=WAIT_S) is not None


def test_runners_in_two_folders_work_at_the_same_time(tool, open_runner, drive):
    folders = [tool(name, settings_bytes(extra=b"standin_wait_for=go\r\n")) for name in ("first", "second")]
    for folder in folders:
        (folder / "vandobatch.txt").write_bytes(batch_line(SETTINGS, "-ft"))
        open_runner(folder)
        drive(f"find={windows_path(folder)}", "type=-ft", f"click={RUN_BATCH}")
        assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)

    for folder in folders:
        (folder / "go").touch()
        lines = drive(f"find={windows_path(folder)}", "waitrows=1", "rows", "close")
        assert of_kind(lines, "rows") == [[[row(0, SETTINGS, "0")]]]
        assert standin_runs(folder) == [run_record("-ft", SETTINGS)]

"""The runner as a real Windows dialog program under Wine, worked from another
process by rundriver.exe as a user would: typing the option, clicking, reading
the list and the labels, answering message boxes. The stand-in tool sits in
the tool folder as vando_original.exe and records every run it is given."""

import pytest

from conftest import (BIN, BUTTON_EDGE, COLUMN_WIDTHS, LIST_NOT_READ, NOT_WRITTEN, PREFIX, REMOVE_TOOL, RUN_BATCH,
                      SETTINGS, WAIT_S, batch_line, of_kind, own_output, request, row, run_record, settings_bytes,
                      standin_records, standin_runs, start_wine, wait_until, windows_path, wine, wine_captured)

LIST_NOT_UPDATED = "Batch cant be updated"
REMOVED = "Batch tool removed"
NOT_INSTALLED = "Batch tool not installed! Nothing to remove"
STOPPING_CALL = "Stopping: the runner closes when this build has ended"


def ended(runner):
    return runner.wait(timeout=WAIT_S) is not None


def test_batch_is_worked_off_and_a_later_batch_continues(tool, open_runner, drive):
    folder = tool()
    a = request("A", "11", "1.5", "40.5", "100", "200")
    b = request("B", "12", "-2.25", "41", "300", "400")
    c = request("C", "13", "3", "-42.75", "500", "600")
    own_keys = b"texture_dir=D:\\tex\r\n\r\nstandin_exit_status.B=7\r\nstandin_exit_status.C=-1\r\n"
    (folder / "vando.ini").write_bytes(settings_bytes(extra=own_keys))
    (folder / "vandobatch.txt").write_bytes(batch_line(a, "-ft") + b"\r\n" + batch_line(b, "-ftd") + b"\r\n" +
                                            batch_line(c))
    runner = open_runner(folder)

    lines = drive("find", "type=-cj", f"click={RUN_BATCH}", "waitrows=3", "rows", "labels")

    assert of_kind(lines, "rows") == [[[row(0, a, "0"), row(1, b, "7"), row(2, c, "-1")]]]
    assert of_kind(lines, "labels") == [["-1", windows_path(folder) + "\\vando.exe -cj"]]
    assert standin_runs(folder) == [run_record("-cj", s) for s in (a, b, c)]
    assert wait_until(lambda: (folder / "vandobatch.txt").read_bytes() == b"", timeout=WAIT_S)
    # Written for the last run: its values under the six keys, every other
    # line kept, the blank one gone, CR LF throughout.
    assert (folder / "vando.ini").read_bytes() == settings_bytes(c, extra=own_keys.replace(b"\r\n\r\n", b"\r\n"))

    d = request("D", "14", "4", "44")
    (folder / "vando.ini").write_bytes(settings_bytes(d))
    assert wine(folder / "vando.exe", "-fd").returncode == 3
    lines = drive(f"click={RUN_BATCH}", "waitrows=4", "rows", "close")

    assert of_kind(lines, "rows")[0][0][3] == row(3, d, "0")
    assert standin_runs(folder)[3] == run_record("-cj", d)
    assert ended(runner)


def test_request_recorded_during_a_run_is_kept_and_run(tool, open_runner, drive):
    folder = tool()
    a, b, late = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("Late", "13", "5", "6")
    gate = b"standin_wait_for.A=go\r\n"
    (folder / "vando.ini").write_bytes(settings_bytes(extra=gate))
    (folder / "vandobatch.txt").write_bytes(batch_line(a, "-ft") + b"\r\n" + batch_line(b, "-ft"))
    open_runner(folder)

    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)
    (folder / "vando.ini").write_bytes(settings_bytes(late, extra=gate))
    assert wine(folder / "vando.exe", "-late").returncode == 3
    assert (folder / "vandobatch.txt").read_bytes().endswith(b"\r\n" + batch_line(late, "-late"))
    (folder / "go").touch()
    lines = drive("waitrows=3", "rows", "close")

    assert of_kind(lines, "rows") == [[[row(0, a, "0"), row(1, b, "0"), row(2, late, "0")]]]
    assert standin_runs(folder) == [run_record("-ft", s) for s in (a, b, late)]
    assert wait_until(lambda: (folder / "vandobatch.txt").read_bytes() == b"", timeout=WAIT_S)


@pytest.mark.parametrize("name, option, bare_name", [
    ("Program Files (x86) & co", "-ft", False),
    ("scenery ^ x & (y)", "-ftd -x", False),
    ("tool", "", False),
    ("my tool", "-ft", True),
], ids=["spaces, parentheses and &", "caret and several words of option", "empty option",
        "runner started with its bare name as its command line"])
def test_tool_is_started_from_any_folder_with_the_option_as_typed(tool, open_runner, drive, name, option, bare_name):
    folder = tool(name)
    (folder / "vando.ini").write_bytes(settings_bytes())
    (folder / "vandobatch.txt").write_bytes(batch_line(SETTINGS, "-ft"))
    if bare_name:
        # No folder in its command line: the runner has to ask the system
        # where it lives.
        drive("start=" + windows_path(folder / "vando_batchrunner.exe"))
    else:
        open_runner(folder)

    lines = drive("find", f"type={option}", f"click={RUN_BATCH}", "waitrows=1", "rows", "labels", "close")

    assert of_kind(lines, "rows") == [[[row(0, SETTINGS, "0")]]]
    assert of_kind(lines, "labels") == [["0", windows_path(folder) + "\\vando.exe " + option]]
    assert standin_runs(folder) == [run_record(option, SETTINGS)]


@pytest.mark.parametrize("share", [(), ("read",)],
                         ids=["held whole: cannot even be read", "held for reading only: cannot be written"])
def test_settings_held_by_another_program_abort_the_batch(tool, open_runner, drive, hold, share):
    folder = tool()
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    settings = settings_bytes()
    batch = batch_line(a, "-ft") + b"\r\n" + batch_line(b, "-ft")
    (folder / "vando.ini").write_bytes(settings)
    (folder / "vandobatch.txt").write_bytes(batch)

    with hold(folder / "vando.ini", *share):
        runner = open_runner(folder)
        lines = drive("find", "type=-ft", f"click={RUN_BATCH}", "box", "rows", "ok", "box", "ok", "box", "ok", "gone")
        assert ended(runner)

    # The second box shows the settings text that was to be written: the
    # request's six settings.
    boxes = [text.replace("\r\n", "\n") for [text] in of_kind(lines, "box")]
    would_write = "".join(f"{key}={value}\n" for key, value in a.items())
    assert boxes == [NOT_WRITTEN, would_write, windows_path(folder) + "\\vando.ini"]
    assert of_kind(lines, "rows") == [[[row(0, a, "")]]]
    assert (folder / "vandobatch.txt").read_bytes() == batch
    assert (folder / "vando.ini").read_bytes() == settings
    assert standin_runs(folder) == []


def test_list_held_by_another_program_stops_the_batch_until_it_is_free(tool, open_runner, drive, hold):
    folder = tool(settings=settings_bytes())
    (folder / "vandobatch.txt").write_bytes(batch_line(SETTINGS, "-ft"))
    runner = open_runner(folder)

    with hold(folder / "vandobatch.txt"):
        held = drive("find", "type=-ft", f"click={RUN_BATCH}", "box", "ok", "rows")
    free = drive(f"click={RUN_BATCH}", "waitrows=1", "rows", "close")

    assert of_kind(held, "box") == [[LIST_NOT_READ]]
    assert of_kind(held, "rows") == [[[]]]
    assert of_kind(free, "rows") == [[[row(0, SETTINGS, "0")]]]
    assert standin_runs(folder) == [run_record("-ft", SETTINGS)]
    assert (folder / "vandobatch.txt").read_bytes() == b""
    assert ended(runner)


def test_list_that_cannot_be_rewritten_after_a_run_ends_the_program(tool, open_runner, drive, hold):
    folder = tool(settings=settings_bytes(extra=b"standin_wait_for.A=go\r\n"))
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    batch = batch_line(a, "-ft") + b"\r\n" + batch_line(b, "-ft")
    (folder / "vandobatch.txt").write_bytes(batch)
    runner = open_runner(folder)

    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)
    with hold(folder / "vandobatch.txt"):
        (folder / "go").touch()
        lines = drive("box", "rows", "ok", "gone")
        assert ended(runner)

    assert of_kind(lines, "box") == [[LIST_NOT_UPDATED]]
    assert of_kind(lines, "rows") == [[[row(0, a, "0")]]]
    # The run is not counted as done: its request is still first.
    assert (folder / "vandobatch.txt").read_bytes() == batch
    assert standin_runs(folder) == [run_record("-ft", a)]


def not_started(folder):
    return f"The tool {windows_path(folder / 'vando_original.exe')} could not be started! Batch stopped"


@pytest.mark.parametrize("take_away", ["missing", "renamed by hand"])
def test_tool_that_cannot_be_started_keeps_the_queue(tool, open_runner, drive, take_away):
    folder = tool(settings=settings_bytes())
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    batch = batch_line(a, "-ft") + b"\r\n" + batch_line(b, "-ft")
    (folder / "vandobatch.txt").write_bytes(batch)
    if take_away == "missing":
        (folder / "vando_original.exe").unlink()
    else:
        (folder / "vando_original.exe").rename(folder / "vando_original (old).exe")
    runner = open_runner(folder)

    lines = drive("find", "type=-ft", f"click={RUN_BATCH}", "box", "ok", "rows", "close")

    assert of_kind(lines, "box") == [[not_started(folder)]]
    assert of_kind(lines, "rows") == [[[row(0, a, "not started")]]]
    assert (folder / "vandobatch.txt").read_bytes() == batch
    assert ended(runner)


def test_remove_tool_clicked_during_a_batch_loses_no_request(tool, open_runner, drive):
    folder = tool(settings=settings_bytes(extra=b"standin_wait_for.A=go\r\n"))
    a, b, c = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("C", "13", "5", "6")
    (folder / "vandobatch.txt").write_bytes(batch_line(a) + b"\r\n" + batch_line(b) + b"\r\n" + batch_line(c))
    open_runner(folder)

    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)
    # Clicked while the tool runs, the click is not taken: the batch goes on
    # with the tool where it is, and every request is built.
    drive(f"click={REMOVE_TOOL}")
    (folder / "go").touch()
    ran = drive("waitrows=3", "rows", "nobox")
    removed = drive(f"click={REMOVE_TOOL}", "box", "ok", "close")

    assert of_kind(ran, "rows") == [[[row(0, a, "0"), row(1, b, "0"), row(2, c, "0")]]]
    assert standin_runs(folder) == [run_record("-ft", s) for s in (a, b, c)]
    assert (folder / "vandobatch.txt").read_bytes() == b""
    assert of_kind(removed, "box") == [[REMOVED]]
    assert (folder / "vando.exe").read_bytes() == (BIN / "standin.exe").read_bytes()


def test_message_box_left_open_does_not_keep_recorders_out(tool, open_runner, drive, hold):
    folder = tool(settings=settings_bytes())
    (folder / "vandobatch.txt").write_bytes(batch_line(SETTINGS, "-a"))
    open_runner(folder)

    with hold(folder / "vandobatch.txt"):
        shown = drive("find", "type=-ft", f"click={RUN_BATCH}", "box")
    # Nobody answers the box; a recorder started meanwhile still gets in.
    recorded = wine_captured(folder / "vando.exe", "-b")
    drive("box", "ok", "close")

    assert of_kind(shown, "box") == [[LIST_NOT_READ]]
    assert (recorded.returncode, own_output(recorded.stderr)) == (3, b"")
    assert (folder / "vandobatch.txt").read_bytes() == batch_line(SETTINGS, "-a") + b"\r\n" + batch_line(SETTINGS, "-b")


@pytest.mark.parametrize("failing, exit_status", [(None, 0), ("B", 1)], ids=["every run succeeds", "one run fails"])
def test_unattended_run_works_the_list_off_and_tells_how_it_went(tool, display, failing, exit_status):
    folder = tool()
    a, b, c = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("C", "13", "5", "6")
    extra = f"standin_exit_status.{failing}=1\r\n".encode() if failing else b""
    (folder / "vando.ini").write_bytes(settings_bytes(extra=extra))
    (folder / "vandobatch.txt").write_bytes(batch_line(a) + b"\r\n" + batch_line(b, "-x") + b"\r\n" + batch_line(c))

    runner = start_wine(folder / "vando_batchrunner.exe", "/run", "-ft", "-cj")

    assert runner.wait(timeout=WAIT_S) == exit_status
    assert standin_runs(folder) == [run_record("-ft -cj", s) for s in (a, b, c)]
    assert (folder / "vandobatch.txt").read_bytes() == b""
    failed = folder / "vandobatch_failed.txt"
    assert (failed.read_bytes() if failed.exists() else b"") == (batch_line(b, "-x") + b"\r\n" if failing else b"")


def test_runner_started_in_the_system_folder_runs_the_tool_in_its_own_folder(tool):
    folder = tool(settings=settings_bytes())
    (folder / "vandobatch.txt").write_bytes(batch_line(SETTINGS))

    # As the task scheduler starts it.
    system_folder = PREFIX / "drive_c" / "windows" / "system32"
    runner = start_wine(folder / "vando_batchrunner.exe", "/run", "-ft", cwd=system_folder)

    assert runner.wait(timeout=WAIT_S) == 0
    assert [record["cwd"] for record in standin_records(folder)] == [windows_path(folder)]


def test_window_answers_and_takes_no_click_while_the_tool_runs(tool, open_runner, drive):
    folder = tool(settings=settings_bytes(extra=b"standin_wait_for.A=go\r\n"))
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    (folder / "vandobatch.txt").write_bytes(batch_line(a) + b"\r\n" + batch_line(b))
    runner = open_runner(folder)

    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)
    # Each read must be answered within a second, the tool running all along.
    during = drive("timeout=1", "labels", f"click={REMOVE_TOOL}", f"click={RUN_BATCH}", "labels")
    (folder / "go").touch()
    after = drive("waitrows=2", "rows", "close")

    assert of_kind(during, "labels") == [["", windows_path(folder) + "\\vando.exe -ft"]] * 2
    assert of_kind(after, "rows") == [[[row(0, a, "0"), row(1, b, "0")]]]
    assert (folder / "vando.exe").read_bytes() == (BIN / "batchrecorder.exe").read_bytes(), "the tool was not removed"
    assert standin_runs(folder) == [run_record("-ft", s) for s in (a, b)]
    assert ended(runner)


def test_close_command_during_a_build_stops_after_it(tool, open_runner, drive):
    folder = tool(settings=settings_bytes(extra=b"standin_wait_for.A=go\r\n"))
    a, b, c = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("C", "13", "5", "6")
    (folder / "vandobatch.txt").write_bytes(batch_line(a) + b"\r\n" + batch_line(b) + b"\r\n" + batch_line(c))
    runner = open_runner(folder)

    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_runs(folder)) == 1, timeout=WAIT_S)
    stopping = drive("minbox", "sysclose", "timeout=5", "nobox", "labels", "texts")
    assert runner.poll() is None, "the build is never cut off"
    (folder / "go").touch()

    assert ended(runner)
    assert of_kind(stopping, "minbox") == [[1]]
    assert of_kind(stopping, "labels") == [["", STOPPING_CALL]]
    [exit_button] = [t for t in of_kind(stopping, "texts")[0][0] if t[1] == "2"]
    assert exit_button[2] == "Stopping..."
    assert int(exit_button[3]) <= int(exit_button[5]) - 2 * BUTTON_EDGE, "the whole text shows inside the button's edge"
    assert standin_runs(folder) == [run_record("-ft", a)]
    assert (folder / "vandobatch.txt").read_bytes() == batch_line(b) + b"\r\n" + batch_line(c) + b"\r\n"


def test_unattended_run_beside_an_idle_runner_works_the_list_off(tool, open_runner):
    folder = tool(settings=settings_bytes())
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    (folder / "vandobatch.txt").write_bytes(batch_line(a) + b"\r\n" + batch_line(b))
    open_runner(folder)

    unattended = start_wine(folder / "vando_batchrunner.exe", "/run", "-ft")

    assert unattended.wait(timeout=WAIT_S) == 0
    assert standin_runs(folder) == [run_record("-ft", s) for s in (a, b)]
    assert (folder / "vandobatch.txt").read_bytes() == b""


def test_remove_tool_twice(tool, open_runner, drive):
    folder = tool()
    open_runner(folder)

    lines = drive("find", f"click={REMOVE_TOOL}", "box", "ok", f"click={REMOVE_TOOL}", "box", "ok", "close")

    assert of_kind(lines, "box") == [[REMOVED], [NOT_INSTALLED]]
    assert (folder / "vando.exe").read_bytes() == (BIN / "standin.exe").read_bytes()
    assert not (folder / "vando_original.exe").exists()


def test_remove_tool_names_the_recorder_it_could_not_delete(tool, open_runner, drive, hold):
    folder = tool()
    open_runner(folder)

    with hold(folder / "vando.exe"):
        held = drive("find", f"click={REMOVE_TOOL}", "box", "ok")
        assert (folder / "vando.exe").read_bytes() == (BIN / "batchrecorder.exe").read_bytes()
        assert (folder / "vando_original.exe").exists()
    released = drive(f"click={REMOVE_TOOL}", "box", "ok", "close")

    [[message]] = of_kind(held, "box")
    assert message == (f"Batch tool not removed: {windows_path(folder / 'vando.exe')} could not be replaced by "
                       f"{windows_path(folder / 'vando_original.exe')}; it may be running or write-protected. "
                       "Nothing was changed.")
    assert of_kind(released, "box") == [[REMOVED]]
    assert (folder / "vando.exe").read_bytes() == (BIN / "standin.exe").read_bytes()


def test_list_columns_and_the_info_box_of_the_system_menu(tool, open_runner, drive):
    open_runner(tool())

    lines = drive("find", "columns", "menu", "info", "close")

    # Without their widths the columns are a few pixels wide and each row
    # shows as dots.
    assert of_kind(lines, "columns") == [[COLUMN_WIDTHS]]
    [[menu]] = of_kind(lines, "menu")
    assert menu[-2:] == [["0", ""], ["16", "Inf&o über vando_batchrunner..."]]
    [[caption, controls]] = of_kind(lines, "info")
    assert caption == "Info über vando_batchrunner"
    texts = {(kind.lower(), text) for kind, _, text in controls}
    assert {("static", "vando_batchrunner Version 1.0"), ("button", "OK")} <= texts

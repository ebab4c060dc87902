"""The Queue dialog under Wine, worked through rundriver.exe as a user would:
requests removed and moved while a recorder adds one, then the batch built in
the new order."""

from conftest import RUN_BATCH, WAIT_S, batch_line, of_kind, request, settings_bytes, standin_records, wait_until, wine


def names(queue_rows):
    return [row[1] for row in queue_rows]


def test_removed_and_moved_requests_are_built_in_the_new_order_and_the_recorded_one_is_kept(tool, open_runner,
                                                                                            drive):
    folder = tool(settings=settings_bytes())
    a, b, c = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("C", "13", "5", "6")
    recorded = request("D", "14", "7", "8")
    (folder / "vandobatch.txt").write_bytes(b"\r\n".join(batch_line(s, "-ft") for s in (a, b, c)))
    open_runner(folder)

    [[count, rows]] = of_kind(drive("find", "queue", "queuerows"), "queue")
    assert (count, names(rows)) == ("Waiting: 3", ["A", "B", "C"])
    assert rows[0] == ["1", "A", "11", "1", "2", "3000", "9000", "-ft", "", ""]

    # Recorded after the dialog read the list: the removal is made on the
    # list as it stands then.
    (folder / "vando.ini").write_bytes(settings_bytes(recorded))
    assert wine(folder / "vando.exe", "-new").returncode == 3
    [[count, rows]] = of_kind(drive("find", "queue", "select=1", "qclick=IDC_QUEUE_REMOVE", "selected=", "queuerows"),
                              "queue")
    assert (count, names(rows)) == ("Waiting: 3", ["A", "C", "D"])

    [[count, rows]] = of_kind(drive("find", "queue", "select=2", "qclick=IDC_QUEUE_TOP", "selected=0", "queuerows",
                                    "qclose"), "queue")
    assert names(rows) == ["D", "A", "C"]
    assert (folder / "vandobatch.txt").read_bytes() == b"".join(
        batch_line(s, arg) + b"\r\n" for s, arg in ((recorded, "-new"), (a, "-ft"), (c, "-ft")))

    lines = drive("find", "type=-cj", f"click={RUN_BATCH}", "waitrows=3", "rows", "close")
    assert [row[2] for row in of_kind(lines, "rows")[0][0]] == ["8", "2", "6"]
    assert [record["scenery_name"] for record in standin_records(folder)] == ["D", "A", "C"]
    assert wait_until(lambda: (folder / "vandobatch.txt").read_bytes() == b"", timeout=WAIT_S)


def test_queue_opens_during_a_build_which_stays_and_the_request_moved_to_the_top_is_built_next(tool, open_runner,
                                                                                               drive):
    folder = tool(settings=settings_bytes(extra=b"standin_wait_for.A=go\r\n"))
    a, b, c = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("C", "13", "5", "6")
    (folder / "vandobatch.txt").write_bytes(b"\r\n".join(batch_line(s, "-ft") for s in (a, b, c)))
    open_runner(folder)
    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: len(standin_records(folder)) == 1, timeout=WAIT_S)

    lines = drive("find", "queue", "queuerows", "select=0", "qclick=IDC_QUEUE_REMOVE", "box", "ok", "select=2",
                  "qclick=IDC_QUEUE_TOP", "selected=0", "queuerows", "qclose")
    [(count, before), (_, after)] = of_kind(lines, "queue")
    assert (count, [row[8] for row in before]) == ("Waiting: 2", ["being built", "", ""])
    assert of_kind(lines, "box") == [["The request being built cannot be removed or moved. Nothing was changed"]]
    assert names(after) == ["C", "A", "B"]

    (folder / "go").touch()
    lines = drive("waitrows=3", "rows", "close")
    assert [record["scenery_name"] for record in standin_records(folder)] == ["A", "C", "B"]
    assert [record["verdict"] for record in standin_records(folder)] == ["ok", "ok", "ok"]
    assert wait_until(lambda: (folder / "vandobatch.txt").read_bytes() == b"", timeout=WAIT_S)


def test_list_saved_by_notepad_with_a_mark_and_a_note_is_built_and_the_note_kept(tool, open_runner, drive):
    folder = tool(settings=settings_bytes())
    a, b = request("A", "11", "1", "2"), request("B", "12", "3", "4")
    note = "Tomorrow, after the update:".encode("cp1252")
    (folder / "vandobatch.txt").write_bytes(b"\xEF\xBB\xBF" + batch_line(a, "-ft") + b"\r\n" + note + b"\r\n" +
                                            batch_line(b, "-ft"))
    open_runner(folder)

    lines = drive("find", "type=-ft", f"click={RUN_BATCH}", "waitrows=3", "rows", "nobox", "close")
    assert [row[4] for row in of_kind(lines, "rows")[0][0]] == ["0", "not a request", "0"]
    assert [(r["scenery_name"], r["verdict"]) for r in standin_records(folder)] == [("A", "ok"), ("B", "ok")]
    assert (folder / "vandobatch_failed.txt").read_bytes() == note + b"\r\n"
    assert (folder / "vandobatch.txt").read_bytes() == b""

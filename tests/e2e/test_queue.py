"""The Queue dialog under Wine, worked through rundriver.exe as a user would:
requests removed and moved while a recorder adds one, then the batch built in
the new order."""

from conftest import RUN_BATCH, WAIT_S, of_kind, settings_bytes, standin_records, wait_until, wine
from test_runner import batch_line, request, tool  # noqa: F401 (tool is a fixture)


def names(queue_rows):
    return [row[1] for row in queue_rows]


def test_removed_and_moved_requests_are_built_in_the_new_order_and_the_recorded_one_is_kept(tool, open_runner,
                                                                                            drive):
    folder = tool()
    a, b, c = request("A", "11", "1", "2"), request("B", "12", "3", "4"), request("C", "13", "5", "6")
    recorded = request("D", "14", "7", "8")
    (folder / "vando.ini").write_bytes(settings_bytes())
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

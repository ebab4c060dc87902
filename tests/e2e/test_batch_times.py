"""Where a batch stands, under Wine: each row's time once its run has ended,
and the time left while the batch runs, cleared when it ends. Three builds
of the stand-in of about two seconds each."""

import re

from conftest import RUN_BATCH, SETTINGS, batch_line, of_kind, settings_bytes

BUILD_MS = 2000
# The build, and the command interpreter's start around it under Wine,
# which may run emulated.
LONGEST_S = 9


def test_rows_show_their_times_and_the_time_left_shows_during_the_batch(tool, open_runner, drive):
    folder = tool(settings=settings_bytes(extra=f"standin_sleep_ms={BUILD_MS}\r\n".encode()))
    line = batch_line(SETTINGS, "-ft")
    (folder / "vandobatch.txt").write_bytes(b"\r\n".join([line] * 3))
    open_runner(folder)

    lines = drive("find", "type=-ft", f"click={RUN_BATCH}", "waitbuilding=1", "notimeleft", "waitbuilding=2", "timeleft", "rows",
                  "waitrows=3", "times", "notimeleft", "close")

    # Read while the second build runs: the first has its result, the second
    # none yet.
    [[during]] = of_kind(lines, "rows")
    assert [row[4] for row in during] == ["0", ""]
    assert of_kind(lines, "timeleft") == [["less than a minute left"]]
    [[times]] = of_kind(lines, "times")
    assert len(times) == 3
    for [time] in times:
        minutes, seconds = re.fullmatch(r"(\d+):(\d\d)", time).groups()
        assert minutes == "0" and BUILD_MS // 1000 <= int(seconds) <= LONGEST_S, times

"""scripts/demo as a new user meets it: an empty Wine prefix and no display,
here with the programs of this build. It works the first time, ends
everything it started, and when something fails it says what and where the
logs are, soon and without hanging."""

import json
import os
import shutil
import subprocess
import time
from pathlib import Path

from conftest import BIN, ROOT, wait_until

# The demo bounds each of its own waits far below this.
DEMO_S = 900
# A failing step is reported within this.
REPORT_S = 120


def left_running(prefix):
    """Processes that still have the demo's Wine prefix in their environment:
    its Wine programs and server, and its Xvfb."""
    needle = f"WINEPREFIX={prefix}".encode() + b"\0"
    found = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and needle in (entry / "environ").read_bytes():
                found.append((entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            continue
    return found


def run_demo(tmp_path, bin_folder):
    """Runs the demo; returns its exit status, its output and its error
    output, once nothing it started runs any more."""
    env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
    prefix = tmp_path / "prefix"
    env.update(VANDO_WINDOWS_BIN=str(bin_folder), VANDO_WINEPREFIX=str(prefix), VANDO_DEMO_DIR=str(tmp_path / "demo"),
               VANDO_DEMO_PICTURE=str(tmp_path / "runner.png"), VANDO_DEMO_QUEUE_PICTURE=str(tmp_path / "queue.png"))
    with (tmp_path / "demo.out").open("wb") as out, (tmp_path / "demo.err").open("wb") as err:
        status = subprocess.run([ROOT / "scripts" / "demo"], env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                timeout=DEMO_S).returncode
    assert wait_until(lambda: not left_running(prefix), timeout=30), left_running(prefix)
    return status, (tmp_path / "demo.out").read_text(), (tmp_path / "demo.err").read_text()


def test_demo_works_the_first_time(tmp_path):
    status, out, err = run_demo(tmp_path, BIN)

    assert status == 0, out + err
    lines = [line.split() for line in out.splitlines()]
    header = ["Run", "Long", "Lat", "Zom", "Result"]
    assert header in lines, out
    assert lines[lines.index(header) + 1:][:3] == [
        ["0", "8.57", "50.03", "17", "0"],
        ["1", "11.34", "47.26", "16", "0"],
        ["2", "7.21", "43.66", "15", "0"],
    ]
    [[left, top, right, bottom]] = [line[1:] for line in map(json.loads, (tmp_path / "demo" / "driver.jsonl").open())
                                    if line[0] == "rect"]
    picture = subprocess.run(["identify", "-format", "%w %h %k", tmp_path / "runner.png"], capture_output=True,
                             check=True, text=True).stdout.split()
    width, height, colours = map(int, picture)
    assert (width, height) == (right - left, bottom - top)
    # A dialog that was never painted is one flat colour.
    assert colours > 4, picture


def test_failing_demo_says_what_failed_and_ends_everything(tmp_path):
    # A recorder that does not queue the request: the stand-in tool in its
    # place ends with 0 instead of 3.
    broken = tmp_path / "bin"
    shutil.copytree(BIN, broken)
    shutil.copy(broken / "standin.exe", broken / "batchrecorder.exe")

    began = time.monotonic()
    status, out, err = run_demo(tmp_path, broken)

    assert status != 0
    assert "demo: FAILED: the recorder exited with 0 instead of 3" in err, out + err
    assert f"demo: logs in {tmp_path / 'demo'}" in err
    assert time.monotonic() - began < REPORT_S

"""What the files of a tool folder must show after a reliability run under
Wine, as queue_check tells it: the queue's rules stand once, in
tests/reliability/QueueLedger.cpp, for the native runs and for these. Beside
it the readers the tests wait with."""

import subprocess
import tempfile
from collections import Counter

from conftest import NATIVE_BIN, SETTINGS, standin_records

LINE_HEAD = (";".join(SETTINGS.values()) + ";").encode("cp1252")


def queued_requests(folder):
    """The arguments of the queued requests, in order."""
    path = folder / "vandobatch.txt"
    lines = path.read_bytes().split(b"\r\n") if path.exists() else []
    return [line[len(LINE_HEAD):].decode("cp1252") for line in lines if line]


def tool_runs(folder):
    """The request of every run of the stand-in, after checking that
    vando.ini held that request when it ran."""
    records = standin_records(folder)
    for record in records:
        assert record["verdict"] == "ok", f"the tool found the request or vando.ini wanting: {record!r}"
    return [record["request"] for record in records]


def check_queue(folder, started, recorded, may_run_again=Counter(), drained=False):
    """Returns the queued requests and the runs, after queue_check has
    checked them."""
    ledger = [f"head {LINE_HEAD.decode('cp1252')}"] + [f"started {a}" for a in started] + \
             [f"recorded {a}" for a in recorded] + [f"may-run-again {a}" for a in may_run_again.elements()] + \
             (["drained"] if drained else [])
    with tempfile.NamedTemporaryFile("w", suffix=".ledger") as file:
        file.write("\n".join(ledger) + "\n")
        file.flush()
        result = subprocess.run([NATIVE_BIN / "queue_check", folder, file.name], capture_output=True, text=True,
                                timeout=60)
    assert result.returncode == 0, result.stdout + result.stderr
    queued = [line.split(" ", 1)[1] for line in result.stdout.splitlines() if line.startswith("queued ")]
    runs = Counter({line.split(" ", 2)[2]: int(line.split(" ", 2)[1])
                    for line in result.stdout.splitlines() if line.startswith("run ")})
    return queued, runs

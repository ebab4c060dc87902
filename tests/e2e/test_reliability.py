"""The reliability campaign under Wine: the real runner works a batch while
many recorder starts arrive; the runner, the recorder and the tool are
killed at chosen moments; and bad input meets both programs. The stand-in
is standin.exe, which notes the request it was run for (the
list's first line) and whether vando.ini held it. Counts: VANDO_WINE_SOAK_STARTS
and VANDO_WINE_KILL_ROUNDS (scripts/reliability --long raises them)."""

import os
import random
import shutil
import time
from collections import Counter
from pathlib import Path

import pytest

from conftest import (BIN, LIST_NOT_READ, NOT_WRITTEN, ROOT, RUN_BATCH, WAIT_S, expect_loaded, of_kind, own_output,
                      settings_bytes, settings_file, standin_records, start_wine, wait_until, wait_wine, windows_path,
                      wine_captured)
from reliability_checks import LINE_HEAD, check_queue, queued_requests, tool_runs

CAMPAIGN = settings_file(ROOT / "tests" / "reliability" / "campaign.env")
SOAK_STARTS = int(os.environ.get("VANDO_WINE_SOAK_STARTS", CAMPAIGN["WINE_SOAK_STARTS"]))
KILL_ROUNDS = int(os.environ.get("VANDO_WINE_KILL_ROUNDS", CAMPAIGN["WINE_KILL_ROUNDS"]))
AT_ONCE = 4


# The stand-in's settings for these tests: runs as short as they come.
QUICK = b"standin_sleep_ms=0\r\n"


def record_all(folder, arguments, at_once=AT_ONCE, between=None):
    """Starts a recorder for each argument, at_once at a time; returns those
    that exited with status 3. between() runs after every fiftieth start."""
    running, recorded = [], []
    for number, argument in enumerate(arguments):
        running.append((start_wine(folder / "vando.exe", argument), argument))
        if between and number % 50 == 49:
            between()
        while len(running) >= at_once or (running and number == len(arguments) - 1):
            process, started = running.pop(0)
            if wait_wine(process, WAIT_S) == 3:
                recorded.append(started)
    return recorded


def test_soak_runner_works_while_recorders_arrive(tool, open_runner, drive):
    # Each run lasts a second, so that the runner leaves the emulated
    # machine's two cores mostly to the recorders.
    folder = tool(settings=settings_bytes(extra=b"standin_sleep_ms=1000\r\n"))
    started = [f"-w{i}" for i in range(SOAK_STARTS)]
    recorded = record_all(folder, started[:AT_ONCE])
    open_runner(folder)
    drive("find", "type=-ft", f"click={RUN_BATCH}")
    # Clicked again now and then: a batch that found the list empty has ended.
    # No message box may have come up meanwhile; one left open while the
    # dialog closes would go unseen.
    recorded += record_all(folder, started[AT_ONCE:], between=lambda: drive("nobox", f"click={RUN_BATCH}"))
    drive("nobox", "close")

    assert recorded == started
    queued, runs = check_queue(folder, started, recorded)
    assert sorted(queued + list(runs)) == sorted(started)
    assert runs, "the runner ran nothing while the recorders came"
    print(f"wine soak: {len(started)} recorder starts, {AT_ONCE} at a time; {len(runs)} run once, "
          f"{len(queued)} still queued once")


def wine_processes(folders, name):
    """Linux pids of the Wine processes of one of our folders running name."""
    pids = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                cmdline = (entry / "cmdline").read_bytes()
            except OSError:
                continue
            if name in cmdline and any(folder in cmdline for folder in folders):
                pids.append(int(entry.name))
    return pids


def kill(pids):
    for pid in pids:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


def kill_when_writing(folder, temporary, processes):
    """Kills the processes as soon as a temporary file (a glob pattern) shows
    a write going on; true when that write was still unfinished once they
    had ended. Watched without a pause: a write lasts about a millisecond."""
    writing = wait_until(lambda: any(folder.glob(temporary)), timeout=60, step=0)
    kill([process.pid for process in processes])
    for process in processes:
        process.wait(timeout=WAIT_S)
    return bool(writing) and any(folder.glob(temporary))


# Who is killed in each round, in turn: as soon as a temporary file shows
# that a write of the list or of vando.ini is going on, while the tool runs,
# or at a moment drawn from the seed. The runner killed while it writes the
# list leaves the folder's lock abandoned for the next program to take.
KILLS = ["runner writing the list", "runner writing vando.ini", "recorder writing the list", "tool while running",
         "runner at random"]
# The kinds aimed at a write, and the file written. A writer's temporary
# file bears its Windows process id. A write lasts about a millisecond, and
# a busy machine may look away for that long: a round whose kill came too
# late is done again, so that each kind hits a write in progress, or its
# round tested nothing.
AIMED = {"runner writing the list": "vandobatch.txt", "runner writing vando.ini": "vando.ini",
         "recorder writing the list": "vandobatch.txt"}
AIM_TRIES = 3


def test_kills_leave_whole_files_and_lose_nothing(tool, open_runner, drive):
    rng = random.Random(int(os.environ.get("VANDO_SEED", "1")))
    # Big enough that writing it takes the runner a while under emulation.
    filler = b"standin_sleep_ms=300\r\n" + b"".join(b"texture_cache_%d=%s\r\n" % (i, b"c" * 48) for i in range(4000))
    folder = tool(settings=settings_bytes(extra=filler))
    ours = (str(folder).encode(), windows_path(folder).encode())
    started, recorded, may_run_again, hits = [], [], Counter(), Counter()

    def kill_round(name, how):
        """One round: recorders and the runner at work, one kill; true when
        a kill aimed at a write hit one in progress."""
        hit = False
        runner = open_runner(folder)
        arguments = [f"-k{name}.{i}" for i in range(rng.randint(2, 3))]
        started.extend(arguments)
        recorders = [(start_wine(folder / "vando.exe", a), a) for a in arguments]
        if how == "recorder writing the list":
            hit = kill_when_writing(folder, AIMED[how] + ".*.tmp", [p for p, _ in recorders])
        wait_until(lambda: (folder / "vandobatch.txt").exists(), timeout=WAIT_S)
        [[pid]] = of_kind(drive("find", "pid", "type=-ft", f"click={RUN_BATCH}"), "pid")
        if how.startswith("runner writing"):
            # Recorders may be writing the list meanwhile: only the runner's
            # own temporary file counts.
            hit = kill_when_writing(folder, f"{AIMED[how]}.{pid}.tmp", [runner])
        elif how == "tool while running":
            runs_before = len(tool_runs(folder))
            assert wait_until(lambda: len(tool_runs(folder)) > runs_before, timeout=WAIT_S)
            kill(wine_processes(ours, b"vando_original.exe"))
        elif how == "runner at random":
            time.sleep(rng.uniform(0, 3))
            kill([runner.pid])
        for process, argument in recorders:
            if wait_wine(process, WAIT_S) == 3:
                recorded.append(argument)
        if how.startswith("runner"):
            runner.wait(timeout=WAIT_S)
        if runner.poll() is None:
            drive("close")
        else:
            # Killed in flight: the request the runner had taken is still
            # first. A tool it started may still be running.
            may_run_again.update(queued_requests(folder)[:1])
            wait_until(lambda: not wine_processes(ours, b"vando_original.exe"), timeout=WAIT_S)
        for leftover in folder.glob("*.tmp"):
            leftover.unlink()
        assert (folder / "vando.ini").read_bytes() == settings_bytes(extra=filler), f"round {name}: {how}"
        check_queue(folder, started, recorded, may_run_again)
        return hit

    for number in range(KILL_ROUNDS):
        how = KILLS[number % len(KILLS)]
        for attempt in range(AIM_TRIES if how in AIMED else 1):
            if kill_round(f"{number}.{attempt}", how):
                hits[how] += 1
                break
        assert how not in AIMED or hits[how], f"{how}: all {AIM_TRIES} kills came after the write"

    open_runner(folder)
    drive("find", "type=-ft", f"click={RUN_BATCH}")
    assert wait_until(lambda: not queued_requests(folder), timeout=WAIT_S * 2)
    drive("close")
    queued, runs = check_queue(folder, started, recorded, may_run_again, drained=True)
    print(f"wine kill: {KILL_ROUNDS} rounds, {len(started)} recorder starts ({len(recorded)} recorded), "
          f"kills in mid-write: {dict(hits)}, {sum(runs.values())} runs, "
          f"{sum(runs.values()) - len(runs)} run again after a kill in flight")


def test_runner_ended_during_a_build_leaves_no_build_beside_the_next(tool):
    folder = tool(settings=settings_bytes(extra=b"standin_wait_for=go\r\n"))
    (folder / "vandobatch.txt").write_bytes(LINE_HEAD + b"-a")
    ours = (str(folder).encode(), windows_path(folder).encode())
    first = start_wine(folder / "vando_batchrunner.exe", "/run", "-ft")
    expect_loaded(first)
    assert wait_until(lambda: len(tool_runs(folder)) == 1, timeout=WAIT_S)
    kill([first.pid])
    first.wait(timeout=WAIT_S)
    assert wait_until(lambda: not wine_processes(ours, b"vando_original.exe"), timeout=60), \
        "the build ran on without its runner"

    second = start_wine(folder / "vando_batchrunner.exe", "/run", "-ft")
    assert wait_until(lambda: len(tool_runs(folder)) == 2, timeout=WAIT_S)
    (folder / "go").touch()
    assert wait_wine(second, WAIT_S) == 0

    runs = standin_records(folder)
    assert [run["request"] for run in runs] == ["-a", "-a"], "the request stays first and is built again"
    assert "ended" not in runs[0], "the first build ended with its runner, not of itself"
    # A build that ended of itself did so before the next one started.
    for earlier, later in zip(runs, runs[1:]):
        assert float(earlier.get("ended", earlier["started"])) <= float(later["started"])
    assert "ended" in runs[1]
    assert queued_requests(folder) == []


def record(folder, *args):
    """Runs the recorder; returns its exit status and what it wrote to
    standard error."""
    result = wine_captured(folder / "vando.exe", *args)
    return result.returncode, own_output(result.stderr)


def near_the_path_limit(make_folder, tail):
    """A tool folder whose tail path (from the drive on) is 259 characters,
    the longest Windows takes."""
    base = make_folder("limit")
    room = 259 - len(windows_path(base)) - 2 - len(tail)
    folder = base / ("d" * room)
    folder.mkdir()
    shutil.copy(base / "vando.exe", folder / "vando.exe")
    return folder


@pytest.mark.parametrize("spoil, named", [
    ("list is a folder", "vandobatch.txt"),
    ("read-only list", "vandobatch.txt"),
    ("vando.ini is a folder", "vando.ini"),
])
def test_recorder_says_when_it_cannot_record(make_folder, spoil, named):
    folder = make_folder()
    (folder / "vando.ini").write_bytes(settings_bytes())
    if spoil == "list is a folder":
        (folder / "vandobatch.txt").mkdir()
    else:
        (folder / "vandobatch.txt").write_bytes(b"queued\r\n")
    if spoil == "read-only list":
        (folder / "vandobatch.txt").chmod(0o444)
    elif spoil == "vando.ini is a folder":
        (folder / "vando.ini").unlink()
        (folder / "vando.ini").mkdir()
    status, message = record(folder, "-ft")
    assert status == 3
    assert windows_path(folder / named).encode() in message and message.count(b"\n") == 1, message
    assert (folder / "vandobatch.txt").is_dir() or (folder / "vandobatch.txt").read_bytes() == b"queued\r\n"


def test_recorder_works_in_a_folder_at_the_path_limit(make_folder):
    # The system's longest name decides how deep a folder may be.
    folder = near_the_path_limit(make_folder, "vando_batchrunner.exe")
    (folder / "vando.ini").write_bytes(settings_bytes())
    assert record(folder, "-ft") == (3, b"")
    assert (folder / "vandobatch.txt").read_bytes() == LINE_HEAD + b"-ft"
    assert sorted(p.name for p in folder.iterdir()) == ["vando.exe", "vando.ini", "vandobatch.txt"]


def test_runner_works_in_a_folder_at_the_path_limit(make_folder, open_runner, drive):
    # The runner's own name is the folder's longest.
    folder = near_the_path_limit(make_folder, "vando_batchrunner.exe")
    shutil.copy(BIN / "standin.exe", folder / "vando_original.exe")
    shutil.copy(BIN / "vando_batchrunner.exe", folder / "vando_batchrunner.exe")
    (folder / "vando.ini").write_bytes(settings_bytes())
    (folder / "vandobatch.txt").write_bytes(LINE_HEAD + b"-a\r\n" + LINE_HEAD + b"-b")
    open_runner(folder)

    drive("find", "type=-ft", f"click={RUN_BATCH}", "waitrows=1", "close")

    assert tool_runs(folder)[:1] == ["-a"]
    assert queued_requests(folder) in ([], ["-b"])
    assert sorted(p.name for p in folder.iterdir()) == [
        "standin_ends.txt", "standin_runs.txt", "vando.exe", "vando.ini", "vando_batchrunner.exe", "vando_original.exe", "vandobatch.txt"]


def test_runner_passes_the_option_to_the_interpreter_as_typed(tool, open_runner, drive):
    folder = tool("Flughäfen München", settings_bytes(extra=QUICK))
    (folder / "vandobatch.txt").write_bytes(LINE_HEAD + b"-ft")
    marker = folder / "interpreter.txt"
    option = f'-ft "a|b>c" & echo done>"{windows_path(marker)}"'
    open_runner(folder)

    lines = drive("find", f"type={option}", f"click={RUN_BATCH}", "waitrows=1", "labels", "close")

    assert of_kind(lines, "labels") == [["0", windows_path(folder) + "\\vando.exe " + option]]
    # The text goes to the command interpreter as typed: the quoted part
    # reaches the tool whole, and what follows "&" is the interpreter's.
    assert tool_runs(folder) == ["-ft"]
    assert [record["args"].rstrip() for record in standin_records(folder)] == ['-ft "a|b>c"']
    assert marker.read_bytes().strip() == b"done"


@pytest.mark.parametrize("spoil, steps, message", [
    ("vando.ini is a folder", ["box", "ok", "box", "ok", "box", "ok", "gone"], NOT_WRITTEN),
    ("read-only vando.ini", ["box", "ok", "box", "ok", "box", "ok", "gone"], NOT_WRITTEN),
    ("list is a folder", ["box", "ok", "close"], LIST_NOT_READ),
])
def test_runner_says_what_it_cannot_do(tool, open_runner, drive, spoil, steps, message):
    folder = tool(settings=settings_bytes(extra=QUICK))
    batch = LINE_HEAD + b"-ft"
    if spoil == "vando.ini is a folder":
        (folder / "vando.ini").unlink()
        (folder / "vando.ini").mkdir()
    elif spoil == "read-only vando.ini":
        (folder / "vando.ini").chmod(0o444)
    if spoil == "list is a folder":
        (folder / "vandobatch.txt").mkdir()
    else:
        (folder / "vandobatch.txt").write_bytes(batch)
    settings = None if (folder / "vando.ini").is_dir() else (folder / "vando.ini").read_bytes()
    open_runner(folder)

    lines = drive("find", "type=-ft", f"click={RUN_BATCH}", *steps)

    assert of_kind(lines, "box")[0] == [message]
    assert tool_runs(folder) == []
    if settings is not None:
        assert (folder / "vando.ini").read_bytes() == settings
    if not (folder / "vandobatch.txt").is_dir():
        assert (folder / "vandobatch.txt").read_bytes() == batch

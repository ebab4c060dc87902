"""Shared set-up of the end-to-end tests: the Windows programs run under Wine,
windows appear on an Xvfb display, and every test gets a tool folder of its own."""

import contextlib
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BIN = Path(os.environ.get("VANDO_WINDOWS_BIN", ROOT / "build" / "windows" / "bin"))
# The native build's programs that check what the Windows programs left.
NATIVE_BIN = Path(os.environ.get("VANDO_NATIVE_BIN", ROOT / "build" / "native" / "bin"))
PREFIX = Path(os.environ.get("VANDO_WINEPREFIX", ROOT / "build" / "wineprefix"))
# Wine's own fonts, from the Debian package fonts-wine.
WINE_FONTS = Path("/usr/share/wine/fonts")

# How long a test waits for a program under Wine, which may run emulated.
WAIT_S = 180
DRIVER_TIMEOUT_S = 480
# A program is loaded, and a dialog shows, within seconds; one that has not
# after this hangs at its start, and the test is better run again than
# waited for.
START_S = 60

# The runner's buttons, and the messages more than one test file waits for.
RUN_BATCH, REMOVE_TOOL = "IDC_RUN_BATCH", "IDC_REMOVE_TOOL"
NOT_WRITTEN = "The vando.ini file could not be written! Procces aborted"
LIST_NOT_READ = "The batch list could not be read! Batch stopped"

# The six request keys, without their "=", in the order of a batch line, as
# the programs and the stand-in know them.
REQUEST_KEYS = re.findall(r'"(\w+)="', (ROOT / "common" / "RequestKeys.h").read_text())
# A push button draws its text inside its raised edge, in pixels.
BUTTON_EDGE = 3
# The list of runs' column widths at 96 dots per inch, as the dialog is
# specified to have them, and the one it adds for each run's time.
COLUMN_WIDTHS = [80, 80, 80, 40, 60, 60]
SETTINGS = dict(zip(REQUEST_KEYS, ("N", "17", "8.5", "50.1", "3000", "9000"), strict=True))


class WineStartHang(Exception):
    """A Wine program was not even loaded, or its window did not appear, in
    the time given: emulated Wine now and then hangs at a start. pytest.ini
    has such a test run again."""


class WineServerLost(Exception):
    """A test failed while a Wine program of it lost its connection to Wine's
    server, as emulated Wine now and then does. Run again, like a hang."""


# What Wine prints when a program loses Wine's server or cannot reach it.
SERVER_LOST = (b"wine client error", b"wine server never started", b"wine server failed to run",
               b"wine server seems to be running, but I cannot connect")


def settings_file(path):
    """The KEY=value lines of one of our settings files (scripts/wine.env,
    tests/reliability/campaign.env)."""
    settings = {}
    for line in path.read_text().splitlines():
        if line and not line.startswith("#"):
            key, value = line.split("=", 1)
            settings[key] = value.strip('"')
    return settings


def wine_env(prefix=PREFIX):
    env = dict(os.environ)
    env.update(settings_file(ROOT / "scripts" / "wine.env"))
    env["WINEPREFIX"] = str(prefix)
    return env


# What the stand-in records of each run beside the request settings: its
# current folder, process id, and when it started and ended (seconds).
RUN_FACTS = ("cwd", "pid", "started", "ended")


def standin_lines(path):
    """A stand-in file's finished lines, each taken apart at its tabs."""
    lines = path.read_bytes().decode("cp1252").split("\n")[:-1] if path.exists() else []
    return [line.split("\t") for line in lines]


def standin_records(folder):
    """The stand-in's record of its runs (tools/standin.c), one dict a run:
    "request" (the argument of the list's first request), "verdict", "args"
    (its command line), the request settings it found in vando.ini, and the
    RUN_FACTS; "ended" only for a run that ended of itself. A record still
    being written does not count yet."""
    ends = {}
    for fields in standin_lines(folder / "standin_ends.txt"):
        end = dict(field.split("=", 1) for field in fields)
        ends[end["pid"], end["started"]] = end["ended"]
    records = []
    for request, verdict, args, *settings in standin_lines(folder / "standin_runs.txt"):
        record = {"request": request, "verdict": verdict, "args": args,
                  **dict(setting.split("=", 1) for setting in settings)}
        if (record["pid"], record["started"]) in ends:
            record["ended"] = ends[record["pid"], record["started"]]
        records.append(record)
    return records


def request(name, zoom, long, lat, hi="3000", lo="9000"):
    return dict(zip(SETTINGS, (name, zoom, long, lat, hi, lo)))


def batch_line(settings, argument=""):
    return (";".join(settings.values()) + ";" + argument).encode("cp1252")


def row(run, settings, result):
    return [str(run), settings["plane_long"], settings["plane_lat"], settings["zoom_level"], result]


def standin_runs(folder):
    """The runs the stand-in recorded: its command line and the request
    settings it found in vando.ini, one dict per run."""
    return [{key: value for key, value in record.items() if key not in ("request", "verdict", *RUN_FACTS)}
            for record in standin_records(folder)]


def run_record(option, settings):
    return {"args": option, **settings}


def settings_bytes(settings=None, extra=b""):
    """vando.ini as the tool keeps it: key=value lines ended by CR LF."""
    settings = SETTINGS if settings is None else settings
    return b"".join(f"{k}={v}\r\n".encode("cp1252") for k, v in settings.items()) + extra


def start_wine(exe, *args, prefix=PREFIX, **kwargs):
    """Starts a Windows program, in the shared prefix unless another is
    given; its output goes where the caller says or to the test's captured
    output, never to pipes, because a program left running would keep a pipe
    open."""
    return subprocess.Popen(["wine", str(exe), *args], env=wine_env(prefix), stdin=subprocess.DEVNULL, **kwargs)


def loaded(process):
    """Whether Wine has mapped a program's image into the process (or the
    process has ended): up to then it is still starting. The image is the
    program's own, or start.exe's for a bare name such as "cmd"."""
    try:
        maps = Path(f"/proc/{process.pid}/maps").read_text(errors="replace").lower().splitlines()
    except OSError:
        return True
    return any(line.endswith(".exe") for line in maps) or process.poll() is not None


def expect_loaded(process, timeout=START_S):
    """A program of start_wine that Wine has not even loaded after timeout
    hung at its start."""
    if not wait_until(lambda: loaded(process), timeout=timeout):
        raise WineStartHang(f"{process.args[1]} was not loaded within {timeout} s")


def wait_wine(process, timeout):
    """Waits for a program of start_wine to end and returns its exit status."""
    try:
        expect_loaded(process, min(START_S, timeout))
        return process.wait(timeout=timeout)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def wine(exe, *args, timeout=60, **kwargs):
    """Runs a Windows program to its end."""
    with start_wine(exe, *args, **kwargs) as process:
        return subprocess.CompletedProcess(process.args, wait_wine(process, timeout))


def wine_captured(exe, *args, **kwargs):
    """Runs a Windows program to its end and keeps what it printed, through
    files for the reason above. Its error output goes to the test's captured
    output as well, where a lost server shows."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = wine(exe, *args, stdout=out, stderr=err, **kwargs).returncode
        out.seek(0)
        err.seek(0)
        result = subprocess.CompletedProcess([str(exe), *args], status, out.read(), err.read())
    sys.stderr.write(result.stderr.decode("cp1252", "replace"))
    return result


# Lines that Wine's background services print when they crash under qemu's
# user mode; they are not the program's own output.
EMULATION_NOISE = (b"qemu:", b"qemu-i386", b"wine:", b"wine client error", b"*** stack smashing", b"err:", b"fixme:")


def own_output(data):
    """A program's output without the emulation's noise."""
    lines = data.splitlines(keepends=True)
    return b"".join(line for line in lines if not line.lstrip().startswith(EMULATION_NOISE))


def wait_until(condition, timeout=30.0, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def of_kind(lines, kind):
    """The driver's printed lines of one kind ("rows", "labels", "box"...)."""
    return [line[1:] for line in lines if line[0] == kind]


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def boot_prefix(prefix, dpi=None):
    """Boots a prefix after the display is there: the desktop process its
    boot starts draws every window of the prefix, and one started without a
    display shows none. Its server is started first and stays up: a server
    that quits after each program costs seconds per start, and a program
    starting while it quits loses its connection. Wine's own fonts go into
    the prefix, where this Wine finds them, so that dialogs are drawn with MS
    Sans Serif as on Windows. A screen's dots per inch, when given, take
    effect once the server has started again."""
    env = wine_env(prefix)
    prefix.mkdir(parents=True, exist_ok=True)
    subprocess.run(["wineserver", "-k"], env=env, timeout=60, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "--persistent"], env=env, check=True, timeout=60)
    subprocess.run(["wineboot", "--init"], env=env, check=True, timeout=600,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if dpi is not None:
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", str(dpi), "/f"], env=env, check=True, timeout=600,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=env, timeout=60)
        subprocess.run(["wineserver", "--persistent"], env=env, check=True, timeout=60)
    for font in WINE_FONTS.glob("*"):
        shutil.copy(font, prefix / "drive_c" / "windows" / "Fonts")


def end_prefix(prefix):
    subprocess.run(["wineserver", "-k"], env=wine_env(prefix), timeout=60)


@pytest.fixture(scope="session", autouse=True)
def wine_prefix(display):
    """One prefix for the whole run, booted once."""
    boot_prefix(PREFIX)
    yield PREFIX
    end_prefix(PREFIX)


@pytest.fixture
def prefix(wine_prefix):
    """The prefix the runner and the driver run in: the shared one, unless a
    test module has one of its own."""
    return wine_prefix


@pytest.fixture(scope="session")
def display():
    """An X display for dialogs: the one given, or an Xvfb of our own."""
    if os.environ.get("DISPLAY"):
        yield os.environ["DISPLAY"]
        return
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    os.environ["DISPLAY"] = f":{number}"
    yield os.environ["DISPLAY"]
    del os.environ["DISPLAY"]
    xvfb.terminate()
    xvfb.wait(timeout=30)


@pytest.fixture
def make_folder(tmp_path):
    """A tool folder with the recorder in place as vando.exe; the name may
    hold spaces, parentheses and the like."""
    def make(name="tool"):
        folder = tmp_path / name
        folder.mkdir()
        shutil.copy(BIN / "batchrecorder.exe", folder / "vando.exe")
        return folder
    return make


@pytest.fixture
def folder(make_folder):
    return make_folder()


@pytest.fixture
def tool(tmp_path, make_folder):
    """A tool folder as a user has it: the recorder as vando.exe, the tool
    (our stand-in) as vando_original.exe and the runner beside them, at a
    path below the test's folder that may run several folders deep; with
    vando.ini holding the settings, when given."""
    def make(name="tool", settings=None):
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        folder = make_folder(name)
        shutil.copy(BIN / "standin.exe", folder / "vando_original.exe")
        shutil.copy(BIN / "vando_batchrunner.exe", folder / "vando_batchrunner.exe")
        if settings is not None:
            (folder / "vando.ini").write_bytes(settings)
        return folder
    return make


@pytest.fixture
def driver(display, tmp_path, prefix):
    """Runs rundriver.exe with the given steps. Returns whether every step
    went well, the lines it printed and the steps it began (from its trace)."""
    numbers = itertools.count()

    def run(*steps):
        number = next(numbers)
        out, trace = tmp_path / f"driver{number}.jsonl", tmp_path / f"driver{number}.trace"
        with out.open("wb") as stdout, trace.open("wb") as stderr:
            try:
                status = wine(BIN / "rundriver.exe", f"timeout={WAIT_S}", *steps, timeout=DRIVER_TIMEOUT_S,
                              prefix=prefix, stdout=stdout, stderr=stderr).returncode
            except subprocess.TimeoutExpired:
                status = None
        lines = [json.loads(line) for line in out.read_text("utf-8").splitlines() if line.startswith("[")]
        begun = [line for line in trace.read_text("utf-8", "replace").splitlines() if "rundriver:" in line]
        return status == 0, lines, begun
    return run


@pytest.fixture
def drive(driver):
    """Runs rundriver.exe with the given steps, which must all go well;
    returns the lines it printed."""
    def run(*steps):
        ok, lines, begun = driver(*steps)
        assert ok, (lines, begun)
        return lines
    return run


@pytest.fixture
def open_runner(tmp_path, driver, prefix):
    """Starts the runner in a tool folder and waits for its dialog."""
    started = []

    def open_(folder):
        with (tmp_path / f"runner{len(started)}.log").open("wb") as log:
            started.append(start_wine(folder / "vando_batchrunner.exe", prefix=prefix, stdout=log,
                                      stderr=subprocess.STDOUT))
        found, lines, begun = driver(f"timeout={START_S}", "find")
        if not found and started[-1].poll() is None:
            raise WineStartHang(f"the runner's dialog did not appear within {START_S} s: {lines}")
        assert found, (lines, begun, f"the runner ended with {started[-1].returncode}")
        return started[-1]
    yield open_
    for runner in started:
        if runner.poll() is None:
            runner.kill()
        runner.wait(timeout=60)


@pytest.fixture
def hold(tmp_path):
    """Holds a file open from another Windows program while the block runs:
    with no sharing at all, or with "read" letting others only read it."""
    numbers = itertools.count()

    @contextlib.contextmanager
    def hold_(path, *share):
        ready = tmp_path / f"held{next(numbers)}"
        holder = start_wine(BIN / "holdfile.exe", windows_path(path), windows_path(ready), "600", *share)
        try:
            if not wait_until(ready.exists, timeout=WAIT_S):
                if holder.poll() is None:
                    raise WineStartHang(f"holdfile.exe did not take {path.name} within {WAIT_S} s")
                raise AssertionError(f"holdfile.exe could not take {path.name}: status {holder.returncode}")
            yield
        finally:
            holder.kill()
            holder.wait()
    return hold_


def server_lost(item, report):
    """The first line of Wine's output in a test that tells of a lost server:
    in its captured output or in the logs of its programs (*.log, *.trace)."""
    tmp_path = item.funcargs.get("tmp_path")
    logs = [path.read_bytes() for path in tmp_path.iterdir() if path.suffix in (".log", ".trace")] if tmp_path else []
    for output in [report.capstdout.encode(), report.capstderr.encode(), *logs]:
        for line in output.splitlines():
            if any(marker in line for marker in SERVER_LOST):
                return line.decode("utf-8", "replace").strip()
    return None


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A test that failed while a Wine program of it lost Wine's server fails
    as WineServerLost, with its own failure as the cause."""
    outcome = yield
    report = outcome.get_result()
    if not report.failed or call.excinfo is None or call.excinfo.errisinstance((WineStartHang, WineServerLost)):
        return
    line = server_lost(item, report)
    if line is None:
        return
    failure = call.excinfo.value

    def fail_as_lost():
        raise WineServerLost(line) from failure
    lost = pytest.TestReport.from_item_and_call(item, pytest.CallInfo.from_call(fail_as_lost, call.when))
    lost.duration = report.duration
    outcome.force_result(lost)


def pytest_terminal_summary(terminalreporter):
    """The suite's own closing line, in the form every runner here prints."""
    stats = terminalreporter.stats
    passed, failed = len(stats.get("passed", [])), len(stats.get("failed", [])) + len(stats.get("error", []))
    terminalreporter.write_line(f"e2e: {passed} passed, {failed} failed ({len(stats.get('rerun', []))} reruns)")

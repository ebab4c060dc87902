"""The setup program and its uninstaller under Wine, used silently as scripts
do: they put the recorder in place or refuse, changing nothing, as
install.cmd does, and keep the user's uninstall entry and Start-menu entry."""

import getpass
import re
import shutil
import struct
import subprocess

import pytest

from conftest import BIN, PREFIX, REMOVE_TOOL, ROOT, WAIT_S, of_kind, wait_until, windows_path, wine
from test_install import LONGEST, TOOL, folder_path, folder_state, small_folder

QUEUE = {"vandobatch.txt": b"N;17;8.5;50.1;3000;9000;-ft\r\n", "vandobatch_failed.txt": b"M;16;8.6;50.2;;;-ft\r\n"}
# What a tool folder holds before the setup: the tool and its settings.
TOOL_FOLDER = {"vando.exe": TOOL, "vando.ini": b"zoom_level=17\r\n"}


def nsis_defines():
    """The script's !define values, with the ones they name filled in (those
    it reads from elsewhere stay as they are)."""
    text = (ROOT / "installer" / "vando-batch.nsi").read_text("utf-8")
    defines = dict(re.findall(r'^!define (\w+) "(.*)"$', text, re.MULTILINE))

    def filled(value):
        return re.sub(r"\$\{(\w+)\}", lambda name: filled(defines[name[1]]) if name[1] in defines else name[0], value)
    return {name: filled(value) for name, value in defines.items()}


DEFINES = nsis_defines()
UNINSTALLER = DEFINES["UNINSTALLER"]
UNINSTALL_KEY = "HKCU\\" + DEFINES["UNINSTALL_KEY"]
# Wine names the user's folder after the Linux user.
START_MENU = PREFIX / "drive_c" / "users" / getpass.getuser() / "AppData" / "Roaming" / "Microsoft" / "Windows"
SHORTCUT = START_MENU / "Start Menu" / "Programs" / DEFINES["SHORTCUT"].removeprefix("$SMPROGRAMS\\")
# The programs as the setup and the zip carry them (stripped).
PACKAGED = BIN.parent / "setup-programs"


@pytest.fixture(scope="module")
def setup_exe():
    setups = sorted(BIN.parent.glob("vando-batch-*-setup.exe"))
    assert setups, "build the setup first: cmake --build --preset windows --target setup"
    return setups[-1]


def switch_with_path(switch, folder):
    """NSIS takes /D= and _?= only unquoted and last on the command line,
    and Wine quotes every argument with a space in it: the path goes in
    pieces, which Wine joins with single spaces."""
    return f"{switch}{windows_path(folder)}".split(" ")


def install(setup_exe, folder):
    return wine(setup_exe, "/S", *switch_with_path("/D=", folder), timeout=WAIT_S).returncode


def uninstall(folder, scratch):
    """Runs the folder's uninstaller as NSIS runs it, from a copy elsewhere
    with the folder given, so that its end is the uninstall's end."""
    copy = scratch / "uninstaller-copy.exe"
    shutil.copy(folder / UNINSTALLER, copy)
    return wine(copy, "/S", *switch_with_path("_?=", folder), timeout=WAIT_S).returncode


def uninstall_entry(scratch):
    """The values of the uninstall entry in Wine's registry, or None. They
    are exported to a file, which keeps every character (reg query prints
    them in the code page); a DWORD is given as its number."""
    exported = scratch / "entry.reg"
    if wine("reg", "export", UNINSTALL_KEY, windows_path(exported), "/y", timeout=WAIT_S).returncode != 0:
        return None
    lines = exported.read_text("utf-16").splitlines()
    values = {}
    for name, text, number in (re.fullmatch(r'"(\w+)"=(?:"(.*)"|dword:(\w+))', line).groups()
                               for line in lines if line.startswith('"')):
        values[name] = int(number, 16) if number else re.sub(r'\\(.)', r"\1", text)
    return values


@pytest.fixture
def entry_removed():
    """No uninstall entry before the test, nor after it."""
    def remove():
        wine("reg", "delete", UNINSTALL_KEY, "/f", timeout=WAIT_S)
        SHORTCUT.unlink(missing_ok=True)
    remove()
    yield
    remove()


def make_tool_folder(tmp_path, name, files=TOOL_FOLDER):
    folder = folder_path(tmp_path, name)
    folder.mkdir(parents=True)
    for file, data in files.items():
        (folder / file).write_bytes(data)
    return folder


def installed_files(folder):
    return {**TOOL_FOLDER, "vando.exe": (PACKAGED / "batchrecorder.exe").read_bytes(), "vando_original.exe": TOOL,
            "vando_batchrunner.exe": (PACKAGED / "vando_batchrunner.exe").read_bytes(),
            UNINSTALLER: (folder / UNINSTALLER).read_bytes()}


def test_installs_and_uninstalls_in_folders_of_any_name(setup_exe, tmp_path, entry_removed):
    names = ["Program Files (x86) & Co", "Москва", "50%OS%x !a! ^b", LONGEST]
    folders = [make_tool_folder(tmp_path, name) for name in names]
    for folder in folders:
        assert install(setup_exe, folder) == 0, folder
        assert folder_state(folder) == installed_files(folder)
        entry = uninstall_entry(tmp_path)
        assert entry["InstallLocation"] == windows_path(folder)
        assert entry["QuietUninstallString"] == f'"{windows_path(folder / UNINSTALLER)}" /S'
        assert SHORTCUT.exists()

    for folder in folders:
        for name, data in QUEUE.items():
            (folder / name).write_bytes(data)
        assert uninstall(folder, tmp_path) == 0, folder
        assert folder_state(folder) == {**TOOL_FOLDER, **QUEUE}
        # The entries are the last installation's: only its uninstall
        # removes them.
        last = folder == folders[-1]
        assert (uninstall_entry(tmp_path) is None, SHORTCUT.exists()) == (last, not last)


def test_uninstall_entry_names_the_folder_the_version_and_the_uninstaller(setup_exe, tmp_path, entry_removed):
    folder = make_tool_folder(tmp_path, "tool")
    assert install(setup_exe, folder) == 0

    entry = uninstall_entry(tmp_path)
    assert entry is not None and shortcut_working_folder(SHORTCUT) == windows_path(folder)
    # Without /D= the setup takes the last installation's folder, which
    # holds the batch tool now.
    assert wine(setup_exe, "/S", timeout=WAIT_S).returncode == 4
    assert {name: entry[name] for name in ("DisplayName", "DisplayVersion", "Publisher", "InstallLocation",
                                          "UninstallString")} == {
        "DisplayName": "vando batch", "DisplayVersion": version_in_name(setup_exe), "Publisher": "vando batch",
        "InstallLocation": windows_path(folder), "UninstallString": f'"{windows_path(folder / UNINSTALLER)}"'}
    assert entry["EstimatedSize"] * 1024 >= sum(
        (folder / name).stat().st_size for name in ("vando.exe", "vando_batchrunner.exe"))

    # As Windows' list of installed programs starts it: the uninstaller
    # hands itself over to a copy elsewhere and returns at once.
    path, switches = re.fullmatch(r'"([^"]+)" (.*)', entry["QuietUninstallString"]).groups()
    assert wine(folder / UNINSTALLER, switches, timeout=WAIT_S).returncode == 0
    assert wait_until(lambda: folder_state(folder) == TOOL_FOLDER, timeout=WAIT_S), folder_state(folder).keys()
    assert path == windows_path(folder / UNINSTALLER)
    assert uninstall_entry(tmp_path) is None and not SHORTCUT.exists()


@pytest.mark.parametrize("folder, files, status", [
    ("tool", {"vando.ini": b""}, 5),
    ("tool", {**TOOL_FOLDER, "vando_original.exe": b"older"}, 4),
    ("tool", {"vando_original.exe": TOOL}, 11),
    (LONGEST + 1, TOOL_FOLDER, 12),
    (300, TOOL_FOLDER, 12),
], ids=["no tool", "original already there", "original without the tool", "folder a character too long",
        "folder longer than a path may be"])
def test_refuses_changing_nothing(setup_exe, tmp_path, entry_removed, folder, files, status):
    folder = make_tool_folder(tmp_path, folder, files)
    assert install(setup_exe, folder) == status
    assert folder_state(folder) == files
    assert uninstall_entry(tmp_path) is None and not SHORTCUT.exists()


def test_missing_folder_is_refused(setup_exe, tmp_path, entry_removed):
    assert install(setup_exe, tmp_path / "nowhere") == 3
    assert not (tmp_path / "nowhere").exists() and uninstall_entry(tmp_path) is None


def test_folder_that_cannot_be_written_is_refused(setup_exe, tmp_path, entry_removed):
    with small_folder(tmp_path / "read-only tool", "1m") as folder:
        (folder / "vando.exe").write_bytes(TOOL)
        subprocess.run(["mount", "-o", "remount,ro", str(folder)], check=True)
        assert install(setup_exe, folder) == 6
        assert folder_state(folder) == {"vando.exe": TOOL}
    assert uninstall_entry(tmp_path) is None


def test_full_disk_gives_the_tool_its_name_back(setup_exe, tmp_path, entry_removed):
    """The disk fills while the recorder is copied, after the tool was
    renamed: every step is taken back."""
    measured = make_tool_folder(tmp_path, "measured")
    assert install(setup_exe, measured) == 0
    # Room for the uninstaller, the runner and half the recorder.
    pages = sum(-(-(measured / name).stat().st_size // 4096) for name in (UNINSTALLER, "vando_batchrunner.exe"))
    room = (pages + 4) * 4096 + (measured / "vando.exe").stat().st_size // 2
    with small_folder(tmp_path / "full tool", str(room)) as folder:
        (folder / "vando.exe").write_bytes(TOOL)
        assert install(setup_exe, folder) == 8
        assert folder_state(folder) == {"vando.exe": TOOL}


def test_runner_of_before_in_use_is_reported_and_the_uninstaller_taken_back(setup_exe, tmp_path, entry_removed,
                                                                            hold):
    files = {**TOOL_FOLDER, "vando_batchrunner.exe": b"the runner of before"}
    folder = make_tool_folder(tmp_path, "tool", files)
    with hold(folder / "vando_batchrunner.exe"):
        assert install(setup_exe, folder) == 8
    assert folder_state(folder) == files
    assert uninstall_entry(tmp_path) is None


def test_uninstall_after_remove_tool_removes_the_rest(setup_exe, tmp_path, entry_removed, open_runner, drive):
    folder = make_tool_folder(tmp_path, "tool")
    assert install(setup_exe, folder) == 0
    runner = open_runner(folder)
    assert of_kind(drive("find", f"click={REMOVE_TOOL}", "box", "ok", "close"), "box") == [["Batch tool removed"]]
    assert runner.wait(timeout=WAIT_S) == 0

    assert uninstall(folder, tmp_path) == 0
    assert folder_state(folder) == TOOL_FOLDER
    assert uninstall_entry(tmp_path) is None


@pytest.mark.parametrize("held, status, tool_back", [
    ("vando.exe", 3, False),
    ("vando_batchrunner.exe", 4, True),
], ids=["recorder held: nothing changes", "runner held: the tool gets its name, the rest stays"])
def test_uninstall_with_a_file_in_use_stops_and_can_be_run_again(setup_exe, tmp_path, entry_removed, hold,
                                                                 held, status, tool_back):
    folder = make_tool_folder(tmp_path, "tool")
    assert install(setup_exe, folder) == 0
    installed = folder_state(folder)

    with hold(folder / held):
        assert uninstall(folder, tmp_path) == status
        if tool_back:
            del installed["vando_original.exe"]
            installed["vando.exe"] = TOOL
        assert folder_state(folder) == installed
        assert uninstall_entry(tmp_path) is not None and SHORTCUT.exists()
    assert uninstall(folder, tmp_path) == 0
    assert folder_state(folder) == TOOL_FOLDER


def shortcut_working_folder(path):
    """The working folder a shell link (.lnk) starts its program in: the
    link's fixed header, its optional item list and location block, then its
    counted strings, of which the working folder is the third."""
    data = path.read_bytes()
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & 0x1:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x2:
        at += struct.unpack_from("<I", data, at)[0]
    width = 2 if flags & 0x80 else 1
    for present in (0x4, 0x8, 0x10):
        if flags & present:
            length = struct.unpack_from("<H", data, at)[0]
            text = data[at + 2:at + 2 + length * width].decode("utf-16-le" if width == 2 else "cp1252")
            at += 2 + length * width
            if present == 0x10:
                # Wine counts the terminating zero as well.
                return text.rstrip("\0")
    return None


def version_in_name(setup_exe):
    return re.fullmatch(r"vando-batch-(.+)-setup\.exe", setup_exe.name)[1]


def file_version(path):
    """The file and product version of a program's version resource, as
    dotted texts; the fixed part of the resource starts with its signature."""
    data = path.read_bytes()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    assert at >= 0, f"{path.name} has no version resource"
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls)


def test_setup_uninstaller_and_programs_carry_one_version(setup_exe, tmp_path, entry_removed):
    folder = make_tool_folder(tmp_path, "tool")
    assert install(setup_exe, folder) == 0
    version = version_in_name(setup_exe)
    programs = [setup_exe, folder / UNINSTALLER, BIN / "batchrecorder.exe", BIN / "vando_batchrunner.exe"]
    assert {path.name: file_version(path) for path in programs} == {path.name: (version, version) for path in programs}

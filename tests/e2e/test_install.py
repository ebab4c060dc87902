"""install.cmd under Wine's command interpreter: it puts the recorder in place
or refuses, changing nothing."""

import contextlib
import os
import re
import shutil
import subprocess
import zipfile

import pytest

from conftest import BIN, PREFIX, ROOT, WAIT_S, own_output, wait_until, windows_path, wine_captured, wine_env

TOOL = b"the real scenery tool"
# The longest folder the programs can work in: the runner's path there has
# 259 characters, all that Windows allows.
LONGEST = 259 - len("\\vando_batchrunner.exe")


@pytest.fixture(scope="module")
def release_zip():
    zips = sorted(BIN.parent.glob("vando-batch-*-win32.zip"))
    assert zips, "build the package first: cmake --build --preset windows --target package"
    return zips[-1]


def test_package_holds_the_programs_the_script_and_the_guide(release_zip):
    top = release_zip.name[:-len(".zip")]
    names = set(zipfile.ZipFile(release_zip).namelist())
    assert names == {f"{top}/{name}" for name in
                     ("batchrecorder.exe", "vando_batchrunner.exe", "install.cmd", "vando-batch-guide.txt")}


@pytest.fixture
def package(tmp_path, release_zip):
    """The unpacked release package. Its path has no spaces: cmd /c would
    strip the quotes of a quoted script path given with a quoted folder."""
    with zipfile.ZipFile(release_zip) as archive:
        archive.extractall(tmp_path / "unpacked")
    return tmp_path / "unpacked" / release_zip.name[:-len(".zip")]


def folder_path(base, name):
    """A tool folder under base: "vando" in a folder of that name, or, for a
    number, a folder whose path has that many characters as Windows sees it."""
    if isinstance(name, str):
        return base / name / "vando"
    path = base / "long"
    rest = name - len(windows_path(path))
    while rest > 0:
        # A step adds a backslash and a name, and leaves no single character
        # over: no step could add it.
        length = min(100, rest - 1)
        if rest - (length + 1) == 1:
            length -= 1
        path = path / ("d" * length)
        rest -= length + 1
    assert len(windows_path(path)) == name
    return path


@pytest.fixture
def tool_folder(tmp_path, request):
    folder = folder_path(tmp_path, getattr(request, "param", "Program Files (x86) & Co"))
    folder.mkdir(parents=True)
    (folder / "vando.exe").write_bytes(TOOL)
    return folder


def run_cmd(*args, cwd=None):
    result = wine_captured("cmd", "/c", *args, cwd=cwd)
    return result.returncode, own_output(result.stdout) + own_output(result.stderr)


def install(package, *args, cwd=None):
    return run_cmd(windows_path(package / "install.cmd"), *args, cwd=cwd)


def copy_package_into(package, folder):
    for name in ("install.cmd", "batchrecorder.exe", "vando_batchrunner.exe"):
        shutil.copy(package / name, folder / name)


@pytest.fixture
def second_drive():
    """Gives a folder a drive letter of its own, as Wine keeps drives: a link
    in the prefix's dosdevices."""
    links = []

    def add(folder):
        devices = PREFIX / "dosdevices"
        letter = next(letter for letter in "yxwvutsrqponmlkjih" if not os.path.lexists(devices / f"{letter}:"))
        links.append(devices / f"{letter}:")
        links[-1].symlink_to(folder)
        return f"{letter.upper()}:"
    yield add
    for link in links:
        link.unlink()


def short_name(folder, scratch):
    """The folder's 8.3 name, as the command interpreter gives it."""
    script = scratch / "short.cmd"
    script.write_bytes(f'@for %%I in ("{windows_path(folder)}") do @echo %%~sI\r\n'.encode("ascii"))
    status, output = run_cmd(windows_path(script))
    short = output.decode("ascii").strip()
    assert status == 0 and short != windows_path(folder), output
    return short


def folder_state(folder):
    return {path.name: path.read_bytes() for path in sorted(folder.iterdir())}


@pytest.mark.parametrize("where, tool_folder", [
    ("folder given", "Program Files (x86) & Co"),
    ("folder given, a probe of an interrupted run left beside the script", "Program Files (x86) & Co"),
    ("run in the folder", "Program Files (x86) & Co"),
    ("copied into the folder", "Program Files (x86) & Co"),
    ("folder given", "Москва"),
    ("run in the folder", "Москва"),
    # Given as an argument, %OS% would be expanded by the caller's prompt.
    ("run in the folder", "50%OS%x !a! ^b"),
    ("copied into the folder", "50%OS%x !a! ^b"),
    ("folder given", LONGEST - 1),
    ("folder given", LONGEST),
    ("copied into the folder", LONGEST),
    ("copied, started through a second drive letter", "Program Files (x86) & Co"),
    ("copied, started through its short name", "Program Files (x86) & Co"),
], indirect=["tool_folder"])
def test_installs_recorder_in_place_of_the_tool(package, tool_folder, tmp_path, second_drive, where):
    if where.startswith("copied"):
        copy_package_into(package, tool_folder)
    if "probe" in where:
        # The file the script makes in the tool's folder to see whether that
        # is its own folder under another name.
        (package / "vando_install.tmp").write_bytes(b"")
    if where.startswith("folder given"):
        status, output = install(package, windows_path(tool_folder))
    elif where == "run in the folder":
        status, output = install(package, cwd=tool_folder)
    elif where == "copied into the folder":
        # As typed at a prompt in that folder.
        status, output = run_cmd("install.cmd", cwd=tool_folder)
    else:
        # The script's folder is the tool's one under another name: the
        # runner is in place already.
        other = second_drive(tool_folder) if "drive" in where else short_name(tool_folder, tmp_path)
        status, output = run_cmd(other + "\\install.cmd", windows_path(tool_folder))
    assert status == 0, output
    assert (tool_folder / "vando_original.exe").read_bytes() == TOOL
    assert (tool_folder / "vando.exe").read_bytes() == (package / "batchrecorder.exe").read_bytes()
    assert (tool_folder / "vando_batchrunner.exe").read_bytes() == (package / "vando_batchrunner.exe").read_bytes()


def test_runner_that_cannot_be_copied_is_reported(package, tool_folder, hold):
    """A runner still open from before keeps its file; the recorder goes in
    all the same, and the script says what is missing."""
    (tool_folder / "vando_batchrunner.exe").write_bytes(b"the runner of before")
    with hold(tool_folder / "vando_batchrunner.exe"):
        status, output = install(package, windows_path(tool_folder))
    assert status == 10 and b"vando_batchrunner.exe could not be copied" in output, output
    assert (tool_folder / "vando_original.exe").read_bytes() == TOOL
    assert (tool_folder / "vando.exe").read_bytes() == (package / "batchrecorder.exe").read_bytes()


def test_second_run_refuses_and_keeps_the_real_tool(package, tool_folder):
    assert install(package, windows_path(tool_folder))[0] == 0
    before = folder_state(tool_folder)
    status, output = install(package, windows_path(tool_folder))
    assert status == 4
    assert b"vando_original.exe\" already exists" in output
    assert folder_state(tool_folder) == before


@pytest.mark.parametrize("folder, files, message, status", [
    ("tool", {}, b"there is no vando.exe", 5),
    ("tool", {"vando.exe": TOOL, "vando_original.exe": b"older"}, b"already exists", 4),
    ("tool", {"vando_original.exe": TOOL}, b"vando.exe is missing", 11),
    (LONGEST + 1, {"vando.exe": TOOL}, b"is longer than 237 characters", 12),
    (259, {"vando.exe": TOOL}, b"is longer than 237 characters", 12),
    (300, {"vando.exe": TOOL}, b"is longer than 237 characters", 12),
], ids=["no tool", "original already there", "original without the tool", "folder a character too long",
        "folder as long as a path may be", "folder longer than a path may be"])
def test_refuses_changing_nothing(package, tmp_path, folder, files, message, status):
    folder = folder_path(tmp_path, folder)
    folder.mkdir(parents=True)
    for name, data in files.items():
        (folder / name).write_bytes(data)
    refused, output = install(package, windows_path(folder))
    assert refused == status and message in output, output
    assert folder_state(folder) == files


@pytest.mark.parametrize("missing", ["batchrecorder.exe", "vando_batchrunner.exe"])
def test_incomplete_package_is_refused(package, tool_folder, missing):
    (package / missing).unlink()
    status, output = install(package, windows_path(tool_folder))
    assert status == 2 and f"{missing} is missing beside install.cmd".encode() in output, output
    assert folder_state(tool_folder) == {"vando.exe": TOOL}


def test_missing_folder_is_refused(package, tmp_path):
    status, output = install(package, windows_path(tmp_path / "nowhere"))
    assert status == 3 and b"does not exist" in output


@contextlib.contextmanager
def small_folder(path, size):
    """A folder on a tmpfs of its own: a full or read-only disk in small."""
    path.mkdir()
    if subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(path)]).returncode != 0:
        pytest.skip("mounting a folder of its own needs root")
    try:
        yield path
    finally:
        subprocess.run(["umount", str(path)])


def test_folder_that_cannot_be_written_is_refused(package, tmp_path):
    with small_folder(tmp_path / "read-only tool", "1m") as folder:
        (folder / "vando.exe").write_bytes(TOOL)
        subprocess.run(["mount", "-o", "remount,ro", str(folder)], check=True)
        status, output = install(package, windows_path(folder))
        assert status == 6 and b"cannot be written" in output, output
        assert folder_state(folder) == {"vando.exe": TOOL}


def test_full_disk_gives_the_tool_its_name_back(package, tmp_path):
    with small_folder(tmp_path / "full tool", "64k") as folder:
        (folder / "vando.exe").write_bytes(TOOL)
        status, output = install(package, windows_path(folder))
        assert status == 8 and b"vando.exe was given back its name" in output, output
        assert folder_state(folder) == {"vando.exe": TOOL}


# The command lines Windows' cmd keeps in CMDCMDLINE (Wine's has none): the
# one of a script that Explorer starts for a double-click or a drop, and the
# one of a prompt.
EXPLORER = 'C:\\windows\\system32\\cmd.exe /c ""{}" {}"'
PROMPT = '"C:\\windows\\system32\\cmd.exe" '
# How long a window that waits for a key is watched before the key is given;
# a script that does not wait has ended long before.
KEY_AFTER_S = 5


@pytest.mark.parametrize("started, waits, status, message", [
    ("double-clicked in the tool's folder", True, 0, b"Batch tool installed"),
    ("a folder without the tool dropped onto it", True, 5, b"there is no vando.exe"),
    ("typed at a prompt", False, 0, b"Batch tool installed"),
    ("called by a double-clicked script", False, 0, b"Batch tool installed"),
])
def test_waits_for_a_key_only_where_its_window_would_close(package, tool_folder, tmp_path,
                                                            started, waits, status, message):
    script, folder = windows_path(package / "install.cmd"), windows_path(tool_folder)
    command, cwd = ["cmd", "/c", script, folder], None
    if started == "double-clicked in the tool's folder":
        copy_package_into(package, tool_folder)
        command, cwd = ["cmd", "/c", "install.cmd"], tool_folder
        line = EXPLORER.format(windows_path(tool_folder / "install.cmd"), "")
    elif started == "a folder without the tool dropped onto it":
        command[-1] = windows_path(tmp_path)
        line = EXPLORER.format(script, f'"{windows_path(tmp_path)}"')
    elif started == "typed at a prompt":
        command, line = ["cmd"], PROMPT
    else:
        line = EXPLORER.format(windows_path(tmp_path / "setup.cmd"), "")
    window = tmp_path / "window.txt"
    with window.open("wb") as out:
        # stdin stays open: a script that waits where it should not never ends.
        process = subprocess.Popen(["wine", *command], env={**wine_env(), "CMDCMDLINE": line}, cwd=cwd,
                                   stdin=subprocess.PIPE, stdout=out, stderr=subprocess.STDOUT)

    def type_line(text):
        process.stdin.write(text.encode("ascii") + b"\r\n")
        process.stdin.flush()
    try:
        if started == "typed at a prompt":
            type_line(f'{script} "{folder}"')
        assert wait_until(lambda: message in window.read_bytes() or process.poll() is not None, WAIT_S)
        if waits:
            with pytest.raises(subprocess.TimeoutExpired):
                process.wait(timeout=KEY_AFTER_S)
            type_line("")
        elif started == "typed at a prompt":
            # Wine's cmd reads a pipe line by line only when each line comes
            # after the last command has run.
            type_line("exit %ERRORLEVEL%")
        assert process.wait(timeout=WAIT_S) == status
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        process.stdin.close()
    assert message in own_output(window.read_bytes())


def guide_text(release_zip):
    top = release_zip.name[:-len(".zip")]
    return zipfile.ZipFile(release_zip).read(f"{top}/vando-batch-guide.txt").decode("utf-8").replace("\r\n", "\n")


def test_guide_tells_every_message_of_the_readme(release_zip):
    """The README's table of messages holds their texts; the guide in the
    package copies each, with ... for the parts that vary."""
    readme = (ROOT / "README.md").read_text("utf-8")
    table = readme.split("## When something goes wrong", 1)[1].split("\n## ", 1)[0]
    cells = [row.split("|")[1] for row in table.splitlines() if row.startswith('| "')]
    messages = [" ".join(text.replace("…", "...").split()) for cell in cells for text in re.findall(r'"([^"]+)"', cell)]
    guide = " ".join(guide_text(release_zip).split())
    assert messages and [text for text in messages if text not in guide] == []


def test_guide_tells_every_exit_status_of_the_script(release_zip, package):
    statuses = set(re.findall(r'set "STATUS=(\d+)"', (package / "install.cmd").read_text("ascii")))
    section = guide_text(release_zip).split("Exit statuses of install.cmd", 1)[1].split("\n\n", 1)[0]
    assert statuses and statuses <= set(re.findall(r"^ *(\d+) ", section, re.MULTILINE)), section

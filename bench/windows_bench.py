#!/usr/bin/env python3
"""One recording of the Windows recorder against its Windows floor, inside
one Wine session.

For each queue size, interleave_timer.exe, run once under Wine, starts the
recorder, record_floor_win32.exe (the least a recorder must do with the same
system calls) and exit3.exe (a program that only exits: Wine's own start-up)
itself, round after round, and lays the same batch list before every run.
The table gives the medians and the median of the recorder's ratio to the
floor within each round, with the smallest and largest of those ratios as a
measure of how noisy the run was.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from process_bench import (ARGUMENT, EXIT_STATUS, LIST_FILE, NEW_LINE, RECORDER_NAME, SETTINGS, SETTINGS_FILE,
                           check_recorded, queued_list, size_text)

TIME_TARGET = 1.10


def windows_path(path):
    """Wine's name for a Linux path: drive Z: is the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def quoted(*words):
    return " ".join(f'"{word}"' for word in words)


class Folder:
    """A tool folder of its own for one program, with the program in it."""

    def __init__(self, work_dir, name, executable, file_name):
        self.path = os.path.join(work_dir, name)
        os.makedirs(self.path)
        self.program = shutil.copy2(executable, os.path.join(self.path, file_name))
        with open(os.path.join(self.path, SETTINGS_FILE), "wb") as f:
            f.write(SETTINGS)

    def list_path(self):
        return os.path.join(self.path, LIST_FILE)

    def check_recorded(self, batch, name):
        check_recorded(self.list_path(), batch, name)


def parse_timer(output):
    """{"program 1": median, ..., "ratio": (median, min, max)} from the timer's lines."""
    results = {}
    for line in output.splitlines():
        words = line.split()
        if words[0] == "program":
            results[int(words[1])] = float(words[3])
        elif words[0] == "ratio":
            results["ratio"] = (float(words[2]), float(words[4]), float(words[6]))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--timer", required=True, help="interleave_timer.exe")
    parser.add_argument("--recorder", required=True, help="the Windows recorder")
    parser.add_argument("--floor", required=True, help="record_floor_win32.exe")
    parser.add_argument("--exit3", required=True, help="exit3.exe")
    parser.add_argument("--sizes", type=int, nargs="+", default=[0, 100, 1000, 10000, 100000])
    parser.add_argument("--runs", type=int, default=41)
    args = parser.parse_args()
    if "WINEPREFIX" not in os.environ:
        parser.error("runs in the Wine environment it is given: set WINEPREFIX (scripts/wine.env)")

    # One server for all runs, so that no run pays for starting one; it may
    # be running already.
    subprocess.run(["wineserver", "-p"], stderr=subprocess.DEVNULL)
    rows = []
    try:
        for count in args.sizes:
            batch = queued_list(count)
            with tempfile.TemporaryDirectory(prefix="vando-bench-") as work_dir:
                recorder = Folder(work_dir, "recorder", args.recorder, RECORDER_NAME)
                floor = Folder(work_dir, "floor", args.floor, "record_floor_win32.exe")
                exit3 = Folder(work_dir, "exit3", args.exit3, "exit3.exe")
                queued = os.path.join(work_dir, "queued.txt")
                with open(queued, "wb") as f:
                    f.write(batch)
                command = [
                    "wine", args.timer, str(args.runs), str(EXIT_STATUS), windows_path(queued),
                    windows_path(recorder.list_path()), quoted(windows_path(recorder.program)) + " " + ARGUMENT,
                    windows_path(floor.list_path()), quoted(windows_path(floor.program), windows_path(floor.path), NEW_LINE),
                    windows_path(exit3.list_path()), quoted(windows_path(exit3.program)),
                ]
                results = parse_timer(subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True).stdout)
                recorder.check_recorded(batch, "the recorder")
                floor.check_recorded(batch, "the floor")
            ratio, lowest, highest = results["ratio"]
            verdict = "✓" if ratio < TIME_TARGET else "**✗**"
            rows.append(f"| {count:,} | {size_text(len(batch) / 1024)} | {results[1]:.2f} | {results[2]:.2f} "
                        f"| {ratio:.3f} {verdict} | {lowest:.2f}–{highest:.2f} | {results[3]:.2f} |")
            print(f"measured {count:,} queued", file=sys.stderr, flush=True)
    finally:
        subprocess.run(["wineserver", "-k"])

    print(f"Wall time in ms inside one Wine session, medians of {args.runs} interleaved runs each; the ratio is "
          f"the median of the recorder's time over the floor's within each round, with the smallest and largest "
          f"of them.\n")
    print(f"| queued | list | recorder | Windows floor | ratio, target < {TIME_TARGET:.2f} | ratio min–max "
          f"| exit-3 program (Wine's start-up) |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    print("\n".join(rows))


if __name__ == "__main__":
    main()

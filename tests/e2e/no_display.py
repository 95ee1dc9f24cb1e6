#!/usr/bin/python3
"""Programs with nothing to show them on end at once, and say why.

Usage: no_display.py FISHING [EXAMPLE ...]

Each program runs with no DISPLAY, standard input from /dev/null and its
output to pipes, so neither a window nor the terminal can open. It must end
within 2 s, non-zero, with one line on standard error naming the ways out.
With TESSELINK_DISPLAY=null, no display is the player's choice: the game runs
and says nothing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LIMIT = 2.0
failures = []
folders = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def start(command, extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "TESSELINK_DISPLAY")}
    env.update(extra)
    work = tempfile.mkdtemp(prefix="tq-no-display-")
    folders.append(work)
    process = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return process, work


def ends_with_the_line(command, extra, name):
    began = time.monotonic()
    process, _ = start(command, extra)
    try:
        _, err = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        check(False, f"{name}: still running after 10 s")
        return
    took = time.monotonic() - began
    lines = err.decode(errors="replace").splitlines()
    check(process.returncode not in (0, None), f"{name}: exit status {process.returncode}")
    check(took < LIMIT, f"{name}: took {took:.2f} s")
    check(len(lines) == 1, f"{name}: standard error is {lines!r}, not one line")
    said = lines[0] if lines else ""
    for way in ("DISPLAY", "terminal", "TESSELINK_DISPLAY"):
        check(way in said, f"{name}: the line does not name {way}: {said!r}")
    print(f"{name}: status {process.returncode} after {took:.2f} s: {said}")


def runs_quietly_with_null(command, name):
    process, _ = start(command, {"TESSELINK_DISPLAY": "null"})
    time.sleep(LIMIT)
    check(process.poll() is None, f"{name}: ended with TESSELINK_DISPLAY=null")
    process.send_signal(signal.SIGTERM)
    try:
        _, err = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        check(False, f"{name}: did not stop on SIGTERM")
        return
    check(b"TESSELINK_DISPLAY" not in err, f"{name}: complained with the null display: {err!r}")


def main():
    fishing = os.path.abspath(sys.argv[1])
    examples = [os.path.abspath(path) for path in sys.argv[2:]]
    ends_with_the_line([fishing], {}, "fishing")
    ends_with_the_line([fishing, "--terminal"], {}, "fishing --terminal")
    ends_with_the_line([fishing], {"TESSELINK_DISPLAY": "terminal"}, "fishing, terminal named")
    for example in examples:
        name = os.path.basename(example)
        ends_with_the_line([example], {}, name)
        ends_with_the_line([example], {"TESSELINK_DISPLAY": "terminal"}, name + ", terminal named")
    runs_quietly_with_null([fishing], "fishing, null display")
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

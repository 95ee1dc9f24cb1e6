#!/usr/bin/python3
"""Holds a key in the key repeat scene and reads the frames of its presses,
repeats and release from the scene's log.

    key_repeat_e2e.py SCENE window|terminal

window: the scene's window under X, the key held with xdotool keydown and
keyup. terminal: the scene in a pseudo-terminal that speaks the kitty
keyboard protocol and sends its own repeats while the key is held, which
the engine drops. Either way the repeats must come exactly DELAY frames
after the press and then every INTERVAL frames, flagged, until the release.
Exit status 0 when every check passed.
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

from pty_harness import Failure, check, open_pty, start, stop

DELAY, INTERVAL = 5, 3
KEY_B, KEY_Q = 32, 47
HOLD = 1.5  # seconds the key is held
LINE = re.compile(r"KeyRepeatScene: frame (\d+) key (-?\d+) (pressed|repeated|released)$")


def wait_for(what, predicate, seconds=15.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def key_events(folder):
    """(frame, key, action) of every key event the scene logged."""
    try:
        with open(os.path.join(folder, "tesselink.log"), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    found = []
    for line in lines:
        match = LINE.search(line)
        if match:
            found.append((int(match.group(1)), int(match.group(2)), match.group(3)))
    return found


def check_schedule(events):
    """The held key's press, its repeats on the game's frames, its release."""
    held = [e for e in events if e[1] == KEY_B]
    check(held and held[0][2] == "pressed", "no first press of B: %s" % events)
    check(held[-1][2] == "released", "B was not released last: %s" % held)
    pressed, released = held[0][0], held[-1][0]
    repeats = [frame for frame, _, action in held[1:-1]]
    check(all(action == "repeated" for _, _, action in held[1:-1]),
          "something other than repeats while B was held: %s" % held)
    expected = list(range(pressed + DELAY, released + 1, INTERVAL))
    # A repeat due on the release's frame is not made: the release comes first.
    if expected and expected[-1] == released:
        expected.pop()
    check(repeats == expected, "repeats at frames %s, expected %s (pressed at %d, released at %d)"
          % (repeats, expected, pressed, released))
    check(len(repeats) >= 2, "too few repeats to judge the rate: %s" % held)
    return "B pressed at frame %d, %d repeats, released at frame %d" % (
        pressed, len(repeats), released)


def run_window(scene, folder):
    env = dict(os.environ, TESSELINK_DISPLAY="window", ALSOFT_DRIVERS="null")
    process = subprocess.Popen([scene, str(DELAY), str(INTERVAL)], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def xdo(*args):
            return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)

        window = ""
        end = time.monotonic() + 20
        while not window and time.monotonic() < end:
            check(process.poll() is None, "the scene ended at once")
            found = xdo("search", "--onlyvisible", "--name", "Key repeat scene")
            window = found.stdout.split()[0] if found.stdout.split() else ""
            time.sleep(0.1)
        check(window, "the scene's window never showed")
        wait_for("the focus", lambda: xdo("windowfocus", "--sync", window).returncode == 0)
        wait_for("the first frames", lambda: os.path.exists(os.path.join(folder, "tesselink.log")))
        xdo("keydown", "b")
        time.sleep(HOLD)
        xdo("keyup", "b")
        wait_for("the release", lambda: any(e[1] == KEY_B and e[2] == "released"
                                            for e in key_events(folder)))
        xdo("key", "q")
        process.wait(timeout=15)
        check(process.returncode == 0, "exit status %s" % process.returncode)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def run_terminal(scene, folder):
    master, slave = open_pty(80, 24)
    env = dict(os.environ, TERM="xterm-256color", TESSELINK_DISPLAY="terminal",
               ALSOFT_DRIVERS="null")
    process = start([scene, str(DELAY), str(INTERVAL)], slave, env, cwd=folder)
    sent = bytearray()

    def pump(seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            ready, _, _ = select.select([master], [], [], max(0.0, left))
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    return
                sent.extend(data)
            if left <= 0:
                return

    def wait_sent(what, sequence):
        end = time.monotonic() + 15
        while sequence not in sent:
            check(process.poll() is None, "the scene ended waiting for " + what)
            check(time.monotonic() < end, "timed out waiting for " + what)
            pump(0.05)

    try:
        # Answered as kitty does: the flags in force, then the attributes.
        wait_sent("the keyboard protocol query", b"\x1b[?u\x1b[c")
        os.write(master, b"\x1b[?0u\x1b[?62;22c")
        wait_sent("the flags pushed", b"\x1b[>27u")
        pump(0.3)
        os.write(master, b"\x1b[98u")
        # The terminal's own repeats, at its own pace: the engine drops them.
        end = time.monotonic() + HOLD
        while time.monotonic() < end:
            pump(0.04)
            os.write(master, b"\x1b[98;1:2u")
        os.write(master, b"\x1b[98;1:3u")
        end = time.monotonic() + 15
        while not any(e[1] == KEY_B and e[2] == "released" for e in key_events(folder)):
            check(time.monotonic() < end, "timed out waiting for the release")
            pump(0.05)
        os.write(master, b"\x1b[113u\x1b[113;1:3u")
        end = time.monotonic() + 15
        while process.poll() is None and time.monotonic() < end:
            pump(0.05)
        check(process.poll() == 0, "exit status %s" % process.poll())
    finally:
        stop(process, master, slave)


def main():
    scene, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    folder = tempfile.mkdtemp(prefix="tesselink-repeat-")
    try:
        (run_window if mode == "window" else run_terminal)(scene, folder)
        print("%s: %s" % (mode, check_schedule(key_events(folder))))
        return 0
    except Failure as failure:
        print("%s: FAILED: %s" % (mode, failure))
        try:
            with open(os.path.join(folder, "tesselink.log"), encoding="utf-8") as f:
                print(f.read())
        except FileNotFoundError:
            pass
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

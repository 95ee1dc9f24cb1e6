#!/usr/bin/python3
"""Plays the Dungeon in a terminal: tmux runs it at 80 x 24 and its screen is
read with capture-pane. The round is recorded, then played back by the
same binary with --replay --fast, which must reach its end with every check
passed.

    dungeon_terminal.py DUNGEON_BINARY

Exit status 0 when every check passed.
"""

import os
import subprocess
import sys
import tempfile
import time


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="tesselink-dungeon-term-")
    socket = "tq-dungeon-%d" % os.getpid()
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]

    def screen():
        return subprocess.run(tmux + ["capture-pane", "-p", "-t", "d"], check=True,
                              capture_output=True, text=True).stdout

    def wait_for(condition, what, limit=15.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            text = screen()
            if condition(text):
                return text
            time.sleep(0.1)
        raise SystemExit("dungeon_terminal: no %s on screen:\n%s" % (what, screen()))

    def keys(*names):
        for name in names:
            subprocess.run(tmux + ["send-keys", "-t", "d", name], check=True)
            time.sleep(0.05)

    def hero(text):
        for row, line in enumerate(text.splitlines()):
            if "@" in line:
                return (line.index("@"), row)
        return None

    command = "cd %s && TESSELINK_DISPLAY=terminal ALSOFT_DRIVERS=null %s --seed 5 --record crawl.replay; echo exit=$? > status" % (
        work, binary)
    subprocess.run(tmux + ["new-session", "-d", "-s", "d", "-x", "80", "-y", "24", command],
                   check=True, env=dict(os.environ, TERM="xterm-256color"))
    try:
        wait_for(lambda t: "Who goes down into the dark?" in t, "name prompt")
        keys("b", "o", "b", "Enter")
        start = hero(wait_for(lambda t: "bob   HP 12/12   Level 1" in t and "@" in t, "status line"))
        # Seed 5 starts the hero in a room with floor to its right. Unseen
        # cells are blank: the torch lights a little of the screen.
        keys("Right", "l")
        moved = wait_for(lambda t: hero(t) == (start[0] + 2, start[1]), "hero two cells right")
        if moved.count(" ") < len(moved) // 3:
            raise SystemExit("dungeon_terminal: the whole map shows:\n" + moved)
        # Walk about, so goblins have a chance to see and chase.
        for _ in range(3):
            keys("Left", "Left", "Down", "Down", "Right", "Right", "Up", "Up")
        keys("q")
        end = time.monotonic() + 10
        while not os.path.exists(os.path.join(work, "status")) and time.monotonic() < end:
            time.sleep(0.1)
        with open(os.path.join(work, "status")) as status:
            result = status.read().strip()
        if result != "exit=0":
            raise SystemExit("dungeon_terminal: " + result)
        with open(os.path.join(work, "tesselink.log")) as log:
            text = log.read()
        if "Crawl: bob enters level 1" not in text or "LogManager shutdown" not in text:
            raise SystemExit("dungeon_terminal: log:\n" + text)
        replay = subprocess.run([binary, "--replay", "crawl.replay", "--fast"], cwd=work,
                                capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, ALSOFT_DRIVERS="null"))
        if replay.returncode != 0 or "checks passed" not in replay.stdout:
            raise SystemExit("dungeon_terminal: replay: status %d, %s%s" % (
                replay.returncode, replay.stdout, replay.stderr))
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)
        subprocess.run(["rm", "-rf", work])
    print("dungeon_terminal: passed")


if __name__ == "__main__":
    main()

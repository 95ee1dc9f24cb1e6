#!/usr/bin/python3
"""Runs the terminal colour scene in a pseudo-terminal and reads its cells'
colours through pyte.

    terminal_colours.py SCENE DEPTH

DEPTH is truecolor (xterm-256color with COLORTERM=truecolor), 256
(xterm-256color) or 8 (xterm). The exit status is 0 when every check passed.
"""

import os
import select
import sys
import time

import pyte

from pty_harness import Failure, check, environment, open_pty, run, start, stop

COLUMNS, ROWS = 20, 4

DEPTHS = {
    "truecolor": {"TERM": "xterm-256color", "COLORTERM": "truecolor"},
    "256": {"TERM": "xterm-256color", "COLORTERM": None},
    "8": {"TERM": "xterm", "COLORTERM": None},
}

# Per depth, per frame: (column, character, foreground, background) of row 0.
# pyte names the eight ANSI colours (yellow is "brown") and writes every other
# as rrggbb.
EXPECTED = {
    "truecolor": [
        [(0, "A", "ff8000", "000040"), (1, "B", "red", "black"), (2, "C", "ffffff", "0000ff"),
         (3, "D", "0ac81e", "000000")],
        [(0, "A", "ff8000", "000041"), (1, "B", "fa0000", "000000"), (2, "C", "red", "black"),
         (3, " ", None, None)],
    ],
    # The cube's nearest entries: 208, 17, 231 on 21, 40; then 196.
    "256": [
        [(0, "A", "ff8700", "00005f"), (1, "B", "red", "black"), (2, "C", "ffffff", "0000ff"),
         (3, "D", "00d700", "000000")],
        [(0, "A", "ff8700", "00005f"), (1, "B", "ff0000", "000000"), (2, "C", "red", "black"),
         (3, " ", None, None)],
    ],
    "8": [
        [(0, "A", "brown", "black"), (1, "B", "red", "black"), (2, "C", "white", "blue"),
         (3, "D", "green", "black")],
        [(0, "A", "brown", "black"), (1, "B", "red", "black"), (2, "C", "red", "black"),
         (3, " ", None, None)],
    ],
}


def main(scene, depth):
    master, slave = open_pty(COLUMNS, ROWS)
    screen = pyte.Screen(COLUMNS, ROWS)
    stream = pyte.ByteStream(screen)
    process = start([scene], slave, environment({"TESSELINK_DISPLAY": None, **DEPTHS[depth]}))

    def pump_until(word):
        end = time.monotonic() + 10
        while time.monotonic() < end:
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                stream.feed(os.read(master, 65536))
            elif screen.display[1].startswith(word):
                return
        raise Failure("timed out waiting for %r; the screen:\n%s" % (word, "\n".join(screen.display)))

    try:
        for frame, word in enumerate(("one", "two")):
            pump_until(word)
            for column, ch, fg, bg in EXPECTED[depth][frame]:
                cell = screen.buffer[0][column]
                where = "frame %d column %d" % (frame + 1, column)
                check(cell.data == ch, "%s shows %r, not %r" % (where, cell.data, ch))
                if fg is not None:
                    check((cell.fg, cell.bg) == (fg, bg),
                          "%s is %s on %s, not %s on %s" % (where, cell.fg, cell.bg, fg, bg))
                    check(cell.bold, "%s is not bold" % where)
            # Nothing else on the screen: the exact cells went where they belong.
            check(screen.display[0].rstrip() == EXPECTED[depth][frame][0][1] + "BC" +
                  ("D" if frame == 0 else ""), "row 0 reads %r" % screen.display[0])
            check(screen.display[1].rstrip() == word and not screen.display[2].strip(),
                  "the rows read %r" % screen.display)
            os.write(master, b"x")
        status = process.wait(timeout=10)
        check(status == 0, "the scene ended with status %s" % status)
    finally:
        stop(process, master, slave)


if __name__ == "__main__":
    sys.exit(run(main, sys.argv[1], sys.argv[2]))

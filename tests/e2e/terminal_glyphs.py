#!/usr/bin/python3
"""Runs the glyph scene in a pseudo-terminal and reads its cells through pyte.

    terminal_glyphs.py SCENE LOCALE

LOCALE is utf8 (LANG=C.UTF-8: the code points themselves, a wide one as its
ASCII stand-in) or ascii (LC_ALL=C: ASCII stand-ins everywhere). The exit
status is 0 when every check passed.
"""

import os
import select
import sys
import time

from pty_harness import Screen, Stream, check, environment, open_pty, run, start, stop

COLUMNS, ROWS = 16, 8
# The grid of 12 x 6 sits centred: two columns in, one row down.
LEFT, TOP = 2, 1

LOCALES = {
    "utf8": {"LANG": "C.UTF-8", "LC_ALL": None, "LC_CTYPE": None},
    "ascii": {"LANG": "C", "LC_ALL": "C", "LC_CTYPE": None},
}

EXPECTED = {
    "utf8": ["┌────────┐", "│░▒▓█é♥·•│", "│?x?y   ♥│", "╚════════╝", "ready"],
    "ascii": ["+--------+", "|####ev.*|", "|?x?y   v|", "+--------+", "ready"],
}


def main(scene, locale):
    master, slave = open_pty(COLUMNS, ROWS)
    screen = Screen(COLUMNS, ROWS)
    stream = Stream(screen)
    process = start([scene], slave, environment({"TESSELINK_DISPLAY": None,
                                                 "TERM": "xterm-256color",
                                                 "COLORTERM": "truecolor", **LOCALES[locale]}))
    sent = bytearray()

    def rows():
        return [line[LEFT:].rstrip() for line in screen.display[TOP:]]

    try:
        end = time.monotonic() + 10
        while rows()[4] != "ready" or select.select([master], [], [], 0.1)[0]:
            check(time.monotonic() < end,
                  "timed out waiting for the scene; the screen:\n%s" % "\n".join(screen.display))
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                data = os.read(master, 65536)
                sent += data
                stream.feed(data)
        expected = EXPECTED[locale]
        check(rows()[:len(expected)] == expected, "the rows read %r, not %r" % (rows(), expected))
        check(not "".join(rows()[len(expected):]).strip() and not screen.display[0].strip(),
              "something else is on the screen: %r" % screen.display)
        if locale == "ascii":
            check(all(byte < 0x80 for byte in sent), "bytes beyond ASCII were sent")
        else:
            heart = screen.buffer[TOP + 2][LEFT + 8]
            check((heart.data, heart.fg, heart.bg) == ("♥", "ff4080", "000040"),
                  "the coloured heart is %r %s on %s" % (heart.data, heart.fg, heart.bg))
        os.write(master, b"x")
        status = process.wait(timeout=10)
        check(status == 0, "the scene ended with status %s" % status)
    finally:
        stop(process, master, slave)


if __name__ == "__main__":
    sys.exit(run(main, sys.argv[1], sys.argv[2]))

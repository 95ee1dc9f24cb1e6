#!/usr/bin/python3
"""Plays the real fishing binary in a pseudo-terminal and reads its screen
through pyte, a terminal emulator library.

    terminal_e2e.py RUN_DIR CASE

CASE is one of: play (80 x 24), small (60 x 20), small_quit (Q and Escape
under the notice), large (100 x 30), interrupt (Ctrl-C), sigterm, kitty (a
terminal that speaks the kitty keyboard protocol), kitty_quits (forty quits
there, nothing left for the shell), signals (each that ends the game by
default). The game runs in a private copy of RUN_DIR; the exit status is 0
when every check passed.
"""

import os
import select
import shutil
import signal
import sys
import tempfile
import termios
import time

from pty_harness import Failure, Screen, Stream, check, environment, run, set_size, start, stop

TERM = "xterm-256color"
TITLE = "Press P to play"
SHORE_ROW = 22
# At 60 columns the notice takes two lines.
SMALL_NOTICE = ("Terminal too small: needs 78 x 24, has 60 x 20. Enlarge it,\n"
                "or press Q to quit.")


class Game:
    """The game in a pseudo-terminal of the given size."""

    def __init__(self, run_dir, columns, rows, args=(), env=None):
        self.dir = tempfile.mkdtemp(prefix="tesselink-term-")
        shutil.copytree(run_dir, self.dir, dirs_exist_ok=True)
        for stale in ("tesselink.log",):
            path = os.path.join(self.dir, stale)
            if os.path.exists(path):
                os.remove(path)
        self.master, self.slave = os.openpty()
        self.set_size(columns, rows, signal_game=False)
        self.modes = termios.tcgetattr(self.slave)
        self.screen = Screen(columns, rows)
        self.stream = Stream(self.screen)
        self.sent = bytearray()
        # The game's records go to a folder of this run, not the real home.
        changes = {"TERM": TERM, "ALSOFT_DRIVERS": "null",
                   "XDG_DATA_HOME": os.path.join(self.dir, "data"), "TESSELINK_DISPLAY": None}
        changes.update(env or {})
        self.process = start([os.path.join(self.dir, "fishing"), *args], self.slave,
                             environment(changes), cwd=self.dir)

    def set_size(self, columns, rows, signal_game=True):
        set_size(self.slave, columns, rows)
        if signal_game:
            self.screen.resize(rows, columns)

    def pump(self, seconds):
        """Feeds what the game writes for up to `seconds` to the screen; with
        no time, what it has written and not yet been read."""
        end = time.monotonic() + seconds
        while True:
            left = max(0.0, end - time.monotonic())
            if left == 0.0 and seconds > 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.sent += data
            self.stream.feed(data)

    def wait_for(self, what, predicate, seconds=10.0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if predicate():
                return
            check(self.process.poll() is None,
                  "the game ended (status %s) while waiting for %s" % (self.process.returncode, what))
            self.pump(0.05)
        raise Failure("timed out waiting for %s; the screen:\n%s" % (what, self.text()))

    def drain(self):
        """Feeds what the game has written and not yet been read."""
        self.pump(0)

    def logged(self, text):
        """Whether a line of the log, written line by line, contains the text."""
        try:
            return any(text in line for line in self.log())
        except FileNotFoundError:
            return False

    def type(self, data):
        os.write(self.master, data)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def row(self, index):
        return self.screen.display[index]

    def finish(self, seconds=10.0):
        """Waits for the exit, reading what the game still writes."""
        end = time.monotonic() + seconds
        while self.process.poll() is None and time.monotonic() < end:
            self.pump(0.05)
        # Everything it wrote before it ended is in the terminal by now.
        self.drain()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
            raise Failure("the game did not end")
        return self.process.returncode

    def log(self):
        with open(os.path.join(self.dir, "tesselink.log"), encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n") for line in f]

    def messages(self):
        return [line.split("] ", 1)[-1] for line in self.log()]

    def close(self):
        stop(self.process, self.master, self.slave)
        shutil.rmtree(self.dir, ignore_errors=True)

    def check_clean_end(self, after):
        """Exit status 0, a complete log and the terminal given back."""
        status = self.finish()
        check(status == 0, "exit status %s" % status)
        log = self.log()
        check(log and log[-1].endswith("] LogManager shutdown"),
              "the log ends with %r" % (log[-1] if log else None))
        check(termios.tcgetattr(self.slave) == self.modes, "the terminal modes were not restored")
        tail = bytes(self.sent[after:])
        for sequence, name in ((b"\x1b[?1003l", "mouse reporting off"),
                               (b"\x1b[?1049l", "the shell's screen back"),
                               (b"\x1b[?25h", "the cursor back")):
            check(sequence in tail, "no %s at the end" % name)


def move(game, column, row):
    game.type(b"\x1b[<35;%d;%dM" % (column + 1, row + 1))


def click(game, column, row):
    game.type(b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (column + 1, row + 1, column + 1, row + 1))


def case_play(run_dir):
    game = Game(run_dir, 80, 24, env={"DISPLAY": None})
    try:
        game.wait_for("the title", lambda: TITLE in game.text())
        # The 78-column grid sits one column in from the 80-column edge.
        check(game.row(1).startswith("  |    _____"), "the title is not centred")
        game.type(b"p")
        game.wait_for("play to start", lambda: TITLE not in game.text())
        for column in (30, 50):
            move(game, column, 10)
            game.wait_for("the reticle at column %d" % column,
                          lambda: game.row(SHORE_ROW)[column] == "+"
                          and game.row(SHORE_ROW).count("+") == 1)
        click(game, 50, 10)
        game.wait_for("the cast bar", lambda: "+" not in game.row(SHORE_ROW))
        # The bar above the reticle fills with '=' as it charges.
        game.wait_for("the cast bar to charge", lambda: "=" in game.row(SHORE_ROW - 2)[44:57])
        click(game, 50, 10)
        game.wait_for("the cast", lambda: game.logged("Lure target y: "))
        game.wait_for("the reticle back", lambda: "+" in game.row(SHORE_ROW))
        before = len(game.sent)
        game.type(b"q")
        game.check_clean_end(before)
        messages = game.messages()
        check("BackendFactory: No display available, running in the terminal." in messages,
              "no log line naming the terminal")
        check(any(m.startswith("Cast strength: ") for m in messages), "no cast strength logged")
        check(any(m.startswith("Lure target y: ") for m in messages), "no lure target logged")
    finally:
        game.close()


def case_small(run_dir):
    game = Game(run_dir, 60, 20, args=("--terminal",))
    try:
        notice = "Terminal too small: needs 78 x 24, has 60 x 20"
        game.wait_for("the notice", lambda: game.row(0).startswith(notice))
        check(game.text().strip() == SMALL_NOTICE, "not just the notice on screen:\n" + game.text())
        # The game holds under the notice: a key typed now starts nothing.
        game.type(b"p")
        game.pump(1.0)
        check(not game.logged("Made a fish!"), "play started under the notice")
        check(game.process.poll() is None, "the game ended")
        # Grown to fit: the title shows at the next frame, and P plays.
        game.set_size(80, 24)
        game.wait_for("the title after the resize",
                      lambda: notice not in game.text() and TITLE in game.text())
        game.type(b"p")
        game.wait_for("play to start", lambda: game.logged("Made a fish!"))
        game.wait_for("play on screen", lambda: "__\\|/" in game.row(23))
        before = len(game.sent)
        game.type(b"q")
        game.check_clean_end(before)
        messages = game.messages()
        check("BackendFactory: Running in the terminal." in messages, "no log line naming the terminal")
        check("TerminalBackend: Terminal of 60 x 20 is smaller than the 78 x 24 needed." in messages,
              "the small terminal was not logged")
    finally:
        game.close()


def case_small_quit(run_dir):
    """Under the notice, the quit key still quits (Escape leaves play too)."""
    game = Game(run_dir, 60, 20, args=("--terminal",))
    try:
        game.wait_for("the notice", lambda: game.text().strip() == SMALL_NOTICE)
        game.set_size(80, 24)
        game.wait_for("the title", lambda: TITLE in game.text())
        game.type(b"p")
        game.wait_for("play to start", lambda: game.logged("Made a fish!"))
        game.set_size(60, 20)
        game.wait_for("the notice again", lambda: game.text().strip() == SMALL_NOTICE)
        # Escape leaves play for the title, unseen under the notice.
        game.type(b"\x1b")
        game.pump(0.5)
        game.set_size(80, 24)
        game.wait_for("the title after Escape", lambda: TITLE in game.text())
        game.set_size(60, 20)
        game.wait_for("the notice once more", lambda: game.text().strip() == SMALL_NOTICE)
        before = len(game.sent)
        game.type(b"q")
        game.check_clean_end(before)
    finally:
        game.close()


def case_large(run_dir):
    game = Game(run_dir, 100, 30, args=("--terminal",))
    left, top = 11, 3
    try:
        game.wait_for("the title", lambda: TITLE in game.text())
        check(game.row(top + 1).startswith(" " * (left + 1) + "|    _____"),
              "the title is not centred:\n" + game.text())
        check(game.row(top - 1).strip() == "" and game.row(top + 24).strip() == "",
              "something drawn outside the grid")
        game.type(b"p")
        game.wait_for("play to start", lambda: TITLE not in game.text())
        game.wait_for("the grass on the grid's last row", lambda: "__\\|/" in game.row(top + 23))
        shore = top + SHORE_ROW
        # The pointer over a grid column, and beyond the grid's right edge:
        # the reticle follows, kept on the grid's last column.
        for pointer, shown in ((left + 30, left + 30), (99, left + 77), (0, left)):
            move(game, pointer, top + 10)
            game.wait_for("the reticle at column %d for the pointer at %d" % (shown, pointer),
                          lambda: game.row(shore)[shown] == "+" and game.row(shore).count("+") == 1)
        before = len(game.sent)
        game.type(b"q")
        game.check_clean_end(before)
    finally:
        game.close()


def case_interrupt(run_dir):
    game = Game(run_dir, 80, 24, env={"TESSELINK_DISPLAY": "terminal"})
    try:
        game.wait_for("the title", lambda: TITLE in game.text())
        before = len(game.sent)
        game.type(b"\x03")
        game.check_clean_end(before)
        check("InputManager: Stop requested, ending the game." in game.messages(),
              "the stop was not logged")
    finally:
        game.close()


def case_sigterm(run_dir):
    game = Game(run_dir, 80, 24, env={"TESSELINK_DISPLAY": "terminal"})
    try:
        game.wait_for("the title", lambda: TITLE in game.text())
        before = len(game.sent)
        game.process.send_signal(signal.SIGTERM)
        game.check_clean_end(before)
        check("InputManager: Stop requested, ending the game." in game.messages(),
              "the stop was not logged")
    finally:
        game.close()


def answer_as_kitty(game):
    """Answers the keyboard protocol query as kitty does (the flags in force,
    then the attributes) and waits for the flags pushed and the title."""
    game.wait_for("the keyboard protocol query", lambda: b"\x1b[?u\x1b[c" in game.sent)
    game.type(b"\x1b[?0u\x1b[?62;22c")
    game.wait_for("the flags pushed", lambda: b"\x1b[>27u" in game.sent)
    game.wait_for("the title", lambda: TITLE in game.text())


def case_kitty(run_dir):
    game = Game(run_dir, 80, 24, env={"TESSELINK_DISPLAY": "terminal"})
    try:
        game.wait_for("the keyboard protocol query", lambda: b"\x1b[?u\x1b[c" in game.sent)
        # Answered as kitty does: the flags in force, then the attributes.
        game.type(b"\x1b[?0u\x1b[?62;22c")
        game.wait_for("the flags pushed", lambda: b"\x1b[>27u" in game.sent)
        game.wait_for("the title", lambda: TITLE in game.text())
        check(game.logged("TerminalBackend: The terminal reports key presses and releases."),
              "the protocol was not logged")
        # P pressed, held (repeats, which the game does not ask for), released.
        game.type(b"\x1b[112u\x1b[112;1:2u\x1b[112;1:2u")
        game.wait_for("play to start", lambda: TITLE not in game.text())
        game.type(b"\x1b[112;1:3u")
        before = len(game.sent)
        game.type(b"\x1b[113u\x1b[113;1:3u")
        game.check_clean_end(before)
        tail = bytes(game.sent[before:])
        check(b"\x1b[<u" in tail, "the flags were not popped at the end")
        check(tail.find(b"\x1b[<u") < tail.find(b"\x1b[?1003l"),
              "the flags were popped after the mouse was switched off")
    finally:
        game.close()


def unread_for_shell(game):
    """What the game left in the terminal's input, for the shell to read."""
    left = b""
    while select.select([game.slave], [], [], 0.05)[0]:
        data = os.read(game.slave, 4096)
        if not data:
            break
        left += data
    return left


def case_kitty_quits(run_dir):
    """Twenty quits by Q and twenty by Ctrl-C, in a terminal that speaks the
    kitty keyboard protocol and sends the releases as kitty does: at once, or
    only after the game popped the flags. Nothing is left for the shell."""
    quits = [(b"\x1b[113u", b"\x1b[113;1:3u", "Q")] * 20 + \
            [(b"\x1b[57442;5u\x1b[99;5u", b"\x1b[57442;5:3u\x1b[99;1:3u", "Ctrl-C")] * 20
    for index, (press, release, name) in enumerate(quits):
        late = index % 2 == 1
        game = Game(run_dir, 80, 24, env={"TESSELINK_DISPLAY": "terminal"})
        try:
            answer_as_kitty(game)
            before = len(game.sent)
            game.type(press if late else press + release)
            # The terminal takes the pop in, then answers the query after it.
            game.wait_for("the flags popped", lambda: b"\x1b[<u\x1b[c" in game.sent[before:])
            game.type((release if late else b"") + b"\x1b[?62;22c")
            game.check_clean_end(before)
            left = unread_for_shell(game)
            check(left == b"", "quit %d by %s%s left %r for the shell"
                  % (index + 1, name, " (released late)" if late else "", left))
        finally:
            game.close()


MODES = ((b"\x1b[?1049h", b"\x1b[?1049l", "the alternate screen"),
         (b"\x1b[?1003h", b"\x1b[?1003l", "any-motion mouse reporting"),
         (b"\x1b[?1006h", b"\x1b[?1006l", "SGR mouse reports"),
         (b"\x1b[?1004h", b"\x1b[?1004l", "focus reports"),
         (b"\x1b[>27u", b"\x1b[<u", "the keyboard protocol's flags"),
         (b"\x1b[?25l", b"\x1b[?25h", "the hidden cursor"))


def case_signals(run_dir):
    """Each signal that ends the game by default gives the terminal back
    first, every mode switched off, and still ends it: the exit status says
    which signal."""
    for number in (signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE, signal.SIGUSR1,
                   signal.SIGUSR2, signal.SIGALRM):
        name = signal.Signals(number).name
        game = Game(run_dir, 80, 24, env={"TESSELINK_DISPLAY": "terminal"})
        try:
            answer_as_kitty(game)
            game.process.send_signal(number)
            status = game.finish()
            check(status == -number, "%s: exit status %s" % (name, status))
            sent = bytes(game.sent)
            for on, off, what in MODES:
                check(on not in sent or sent.rfind(off) > sent.rfind(on),
                      "%s left %s on" % (name, what))
            check(termios.tcgetattr(game.slave) == game.modes,
                  "%s: the terminal modes were not restored" % name)
        finally:
            game.close()


CASES = {
    "play": case_play,
    "small": case_small,
    "small_quit": case_small_quit,
    "large": case_large,
    "interrupt": case_interrupt,
    "sigterm": case_sigterm,
    "kitty": case_kitty,
    "kitty_quits": case_kitty_quits,
    "signals": case_signals,
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    return run(CASES[sys.argv[2]], sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())

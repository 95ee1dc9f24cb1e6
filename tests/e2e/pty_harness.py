"""What the pseudo-terminal tests share: a pty of a size, a program started in
it as its controlling terminal, a pyte screen that follows REP, and the
checks' failure and exit status."""

import fcntl
import os
import struct
import subprocess
import termios

import pyte


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(test, *args):
    """Runs the test and prints its verdict; returns the exit status."""
    try:
        test(*args)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    print("passed")
    return 0


def set_size(slave, columns, rows):
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def open_pty(columns, rows):
    """(master, slave) of a new pseudo-terminal of the given size."""
    master, slave = os.openpty()
    set_size(slave, columns, rows)
    return master, slave


def environment(changes):
    """This process's environment with the changes; None removes a name."""
    result = dict(os.environ)
    for name, value in changes.items():
        if value is None:
            result.pop(name, None)
        else:
            result[name] = value
    return result


def start(command, slave, env, cwd=None):
    """Starts the command with the pty as its controlling terminal, so that
    it sees the size and gets the terminal's signals."""
    return subprocess.Popen(command, cwd=cwd, stdin=slave, stdout=slave, stderr=slave, env=env,
                            start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))


def stop(process, master, slave):
    """Kills the program if it still runs and closes the pty."""
    if process.poll() is None:
        process.kill()
        process.wait()
    os.close(master)
    os.close(slave)


class Screen(pyte.Screen):
    """pyte's screen with xterm's REP (repeat the last character), which
    ncurses sends for runs of one character where terminfo lists it."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.last = " "

    def draw(self, data):
        if data:
            self.last = data[-1]
        super().draw(data)

    def repeat_last(self, count=1, *args, **kwargs):
        super().draw(self.last * max(count, 1))


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last")

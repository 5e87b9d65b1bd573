#!/usr/bin/env python3
# Leaves the board's configuration program's menu once, as a sysop does after
# the first start: that is when it writes config.dat and config.ovr beside
# config.json.  It answers "No" to the sysop account, dismisses the note and
# quits from the main menu, each key sent when the screen asks for it (not
# after a fixed pause), so that it is quick on an idle machine and still
# right on a busy one.
#   peer_configure_board.py <board directory> <wwivconfig> [seconds per step]
import os
import pty
import select
import sys
import time

board, program = sys.argv[1], sys.argv[2]
step_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
steps = [(b"create a sysop account", b"N"), (b"Press Any Key", b"\r"), (b"Q. Quit", b"Q")]

pid, fd = pty.fork()
if pid == 0:
    os.chdir(board)
    os.environ["TERM"] = "xterm"
    os.environ["LINES"], os.environ["COLUMNS"] = "25", "80"
    os.execv(program, [program])

screen = b""


def read_until(marker, deadline):
    """Reads the program's output until `marker` shows; False when it ends first."""
    global screen
    while marker not in screen:
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        screen += data
    return True


def stop(message):
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    sys.stderr.write(message + "\n" + screen[-2000:].decode("latin-1") + "\n")
    sys.exit(1)


for marker, key in steps:
    if not read_until(marker, time.monotonic() + step_seconds):
        stop("wwivconfig never showed " + marker.decode())
    screen = b""
    os.write(fd, key)

deadline = time.monotonic() + step_seconds
while time.monotonic() < deadline:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        code = os.waitstatus_to_exitcode(status)
        print("wwivconfig exit status", code)
        sys.exit(0 if code == 0 else 1)
    read_until(b"\0never\0", time.monotonic() + 0.05)  # keep the terminal drained
stop("wwivconfig did not end after Q")

#!/usr/bin/env python3
"""Time from start to the first whole screen of a full-screen program on a
pseudo-terminal of 80 x 25: the time of the last byte of its first burst of
output, a burst ending when nothing more comes for QUIET seconds. The
program is then ended with SIGTERM. Prints the median over RUNS runs, in ms.

Usage: first_screen.py RUNS COMMAND [ARGUMENT...]
Public tools only: Python's pty, os, select, time and statistics modules.
"""
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time

QUIET = 0.3


def one_run(command):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(sys.stdout.fileno(), termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execvp(command[0], command)
    last = None
    while True:
        ready, _, _ = select.select([fd], [], [], QUIET if last else 5.0)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        last = time.perf_counter()
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    return (last - start) * 1000 if last else float("nan")


def main():
    runs = int(sys.argv[1])
    command = sys.argv[2:]
    times = [one_run(command) for _ in range(runs)]
    print(f"{statistics.median(times):.2f}")


if __name__ == "__main__":
    main()

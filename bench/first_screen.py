#!/usr/bin/env python3
"""Time from start to the first whole screen of a full-screen program on a
pseudo-terminal of 80 x 25: the time of the last byte of its first burst of
output, a burst ending when nothing more comes for QUIET seconds. The
program is then ended with SIGTERM. Prints the median over RUNS runs, in ms.

Usage: first_screen.py RUNS COMMAND [ARGUMENT...]
       first_screen.py --pairs ROUNDS PAIRS A... -- B...
       first_screen.py --dump FILE COMMAND [ARGUMENT...]
--pairs runs A and B in turn (A then B, then B then A) and prints, as
bench/pair_timer.c does, the median over rounds of each round's median
ratio A / B, the lowest and highest round, and each side's median in ms.
--dump saves the bytes of the first screen of one run in FILE.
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


def one_run(command, dump=None):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(sys.stdout.fileno(), termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execvp(command[0], command)
    last = None
    shown = b""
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
        shown += data
        last = time.perf_counter()
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    if dump:
        with open(dump, "wb") as out:
            out.write(shown)
    return (last - start) * 1000 if last else float("nan")


def pairs(rounds, count, a, b):
    medians, times_a, times_b = [], [], []
    for _ in range(rounds):
        ratios = []
        for i in range(count):
            if i % 2 == 0:
                ta, tb = one_run(a), one_run(b)
            else:
                tb, ta = one_run(b), one_run(a)
            ratios.append(ta / tb)
            times_a.append(ta)
            times_b.append(tb)
        medians.append(statistics.median(ratios))
    print(f"{statistics.median(medians):.3f} {min(medians):.3f} {max(medians):.3f} "
          f"{statistics.median(times_a):.2f} {statistics.median(times_b):.2f}")


def main():
    if sys.argv[1] == "--pairs":
        split = sys.argv.index("--")
        pairs(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:split], sys.argv[split + 1:])
        return
    if sys.argv[1] == "--dump":
        one_run(sys.argv[3:], sys.argv[2])
        return
    runs = int(sys.argv[1])
    command = sys.argv[2:]
    times = [one_run(command) for _ in range(runs)]
    print(f"{statistics.median(times):.2f}")


if __name__ == "__main__":
    main()

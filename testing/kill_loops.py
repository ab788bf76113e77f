#!/usr/bin/env python3
"""The four programs ended at random moments, and run two at a time in one
folder, with what each run leaves checked after it.

  kill_loops.py signals RUNS BINARIES EXAMPLES   SIGHUP, SIGINT and SIGTERM
  kill_loops.py kill9 RUNS BINARIES EXAMPLES     SIGKILL to decompile
  kill_loops.py pairs ROUNDS BINARIES EXAMPLES   two programs at once

BINARIES is the folder of the built convert, setup, decompile and check.
After every run: no ORBIT.LCK and no file that was not there before (a
temporary file), ORBIT.CNF and ORBIT.BAK each one whole image, the three
sources all of one set. Each loop counts where its kills landed (the lock
file seen just before the kill: a look, not a trace) and draws its moments
near the ones that landed in a phase still short of kills, so that every
phase it claims gets its share; it fails when one does not.
"""
import itertools
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCES = ("HOST.TXT", "MENU.TXT", "BBS.TXT")
OURS = set(SOURCES) | {"ORBIT.CNF", "ORBIT.BAK"}
ENV = dict(os.environ, LC_ALL="C")
# setup through the raw face: menu 3 gets return menu 2, then save and leave.
SETUP_KEYS = b"2\r\x0a\x0a\r5\r2\r\x1b\x1b\x1b1\r1\r"
# The words of a refusal for the lock, in CP932.
IN_USE = "が使用中です".encode("cp932")

failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


class Programs:
    def __init__(self, folder):
        self.convert, self.setup, self.decompile, self.check = (
            os.path.join(folder, name) for name in ("convert", "setup", "decompile", "check"))

    def command(self, name):
        """The command line and the standard input of one run of `name`."""
        if name == "convert":
            return [self.convert], b""
        if name == "setup":
            return [self.setup], SETUP_KEYS
        if name == "decompile":
            return [self.decompile, "--force"], b""
        return [self.check], b""


def last_line(output):
    lines = output.decode("cp932", "replace").strip().splitlines()
    return lines[-1] if lines else "(nothing)"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def folder_files(folder):
    files = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        files[name] = read(path) if os.path.isfile(path) else None
    return files


def sources_of(files):
    return tuple(files.get(name) for name in SOURCES)


def start(programs, name, folder):
    """Starts `name` in `folder`, its keys written; input and output are
    pipes (what a run prints fits into one)."""
    argv, keys = programs.command(name)
    process = subprocess.Popen(argv, cwd=folder, env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    try:
        if keys:
            process.stdin.write(keys)
        process.stdin.close()
    except BrokenPipeError:
        pass  # it ended (was refused) before it read them
    return process


def finish(process):
    """Waits for the end of a run: its exit status and what it printed."""
    out = process.stdout.read()
    process.stdout.close()
    return process.wait(), out


def run(programs, name, folder):
    """Runs `name` to its end: its exit status and what it printed."""
    return finish(start(programs, name, folder))


def pending_renames(lock_path):
    """The rename sets that a lock file's log holds as still to be done."""
    try:
        text = read(lock_path)
    except OSError:
        return 0
    at = text.find(b"\n") + 1
    pending = []
    while 0 < at < len(text):
        end = text.find(b"=", at)
        if end < 0 or len(text) < end + 18:
            break
        entry = text[at:end]
        at = end + 18
        if entry.startswith(b"-R"):
            key = entry[2:].split(b"\0")[0]
            pending = [p for p in pending if p != key]
        elif entry.startswith(b"R"):
            pending.append(entry[1:].split(b"\0")[0])
    return len(pending)


class Moments:
    """Random delays before the kill, up to `span` seconds; for a phase that
    has fewer kills than its share, near a delay that landed in it."""

    def __init__(self, span, phases, share):
        self.span = span
        self.hits = {phase: [] for phase in phases}
        self.share = share
        self.runs = 0

    def next(self):
        short = [p for p, h in self.hits.items() if h and len(h) < self.share * (self.runs + 1)]
        if short and random.random() < 0.7:
            hit = random.choice(self.hits[random.choice(short)])
            return max(0.0, random.gauss(hit, self.span / 20))
        return random.uniform(0, self.span)

    def note(self, delay, phases):
        self.runs += 1
        for phase in phases:
            self.hits[phase].append(delay)

    def counts(self):
        return {phase: len(h) for phase, h in self.hits.items()}


def kill_at(process, delay, number, lock_path):
    """Sends signal `number` after `delay` seconds; whether the lock file
    was there just before."""
    time.sleep(delay)
    locked = os.path.exists(lock_path)
    try:
        os.kill(process.pid, number)
    except ProcessLookupError:
        pass
    return locked


def span_of(programs, name, folder, prepare):
    """A little more than the longest of a few whole runs."""
    longest = 0.0
    for _ in range(5):
        prepare()
        begun = time.monotonic()
        run(programs, name, folder)
        longest = max(longest, time.monotonic() - begun)
    return longest * 1.3


class Bbs:
    """Four configurations and their sources: A converted from the samples,
    B from the samples with one more menu, and what setup's keys make of
    each (edited A, edited B); each image's sources are what decompile
    writes of it, and convert makes the image back of them."""

    def __init__(self, programs, examples, work):
        self.folder = os.path.join(work, "make")
        os.mkdir(self.folder)
        for name in SOURCES:
            shutil.copy(os.path.join(examples, name), self.folder)
        self.images = []
        for extra in (b"", "MENU41 [追加] [EXTRA] F1\r\n".encode("cp932")):
            write(os.path.join(self.folder, "MENU.TXT"), read(os.path.join(examples, "MENU.TXT")) + extra)
            status, out = run(programs, "convert", self.folder)
            assert status == 0, out
            self.images.append(read(os.path.join(self.folder, "ORBIT.CNF")))
        for image in self.images[:2]:
            write(os.path.join(self.folder, "ORBIT.CNF"), image)
            status, out = run(programs, "setup", self.folder)
            assert status == 0, out
            self.images.append(read(os.path.join(self.folder, "ORBIT.CNF")))
        assert len(set(self.images)) == 4
        self.sources = []
        for image in self.images:
            write(os.path.join(self.folder, "ORBIT.CNF"), image)
            status, out = run(programs, "decompile", self.folder)
            assert status == 0, out
            self.sources.append(sources_of(folder_files(self.folder)))

    def image_of(self, data):
        return self.images.index(data) if data in self.images else None

    def set_of(self, sources):
        """The image whose sources these are, None for any other set."""
        for i, known in enumerate(self.sources):
            if sources == known:
                return i
        return None

    def lay_out(self, folder, image, sources):
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        if image is not None:
            write(os.path.join(folder, "ORBIT.CNF"), self.images[image])
        if sources is not None:
            for name, text in zip(SOURCES, self.sources[sources]):
                write(os.path.join(folder, name), text)


# What setup's keys make of each image.
EDITED = {0: 2, 1: 3, 2: 2, 3: 3}


def check_left(bbs, folder, before, what):
    """What a run left: nothing of its own, every file whole. The files."""
    files = folder_files(folder)
    for name in files:
        if name not in before and name not in OURS:
            fail(f"{what}: left {name}")
    for name in ("ORBIT.CNF", "ORBIT.BAK"):
        if name in files and bbs.image_of(files[name]) is None:
            fail(f"{what}: {name} is not whole")
    sources = sources_of(files)
    if any(s is not None for s in sources) and bbs.set_of(sources) is None:
        fail(f"{what}: the sources are a mixture")
    return files


def signal_loop(programs, bbs, work, runs):
    """Every program ended by HUP, INT and TERM at random moments."""
    folder = os.path.join(work, "signals")
    os.mkdir(folder)
    lock = os.path.join(folder, "ORBIT.LCK")
    for name in ("convert", "setup", "decompile", "check"):
        # convert and decompile change what is there, so each run has a
        # new whole set to make; setup and check start from image A.
        state = {"image": 0, "sources": 1}

        def prepare():
            if name == "convert":
                bbs.lay_out(folder, state["image"], 1 - state["image"])
            elif name == "decompile":
                bbs.lay_out(folder, 1 - state["sources"], state["sources"])
            else:
                bbs.lay_out(folder, 0, None)

        span = span_of(programs, name, folder, prepare)
        phases = ["lock held", "ended by the signal", "ran to the end"]
        if name != "check":
            phases.append("ended by the signal after its work")
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
            moments = Moments(span, phases, 0.05)
            done = 0
            for i in range(runs):
                what = f"{name} {signal.Signals(number).name} run {i}"
                prepare()
                before = set(os.listdir(folder))
                delay = moments.next()
                process = start(programs, name, folder)
                locked = kill_at(process, delay, number, lock)
                status, out = finish(process)
                if status >= 0 and status != 0:
                    fail(f"{what}: exit status {status}: {last_line(out)}")
                files = check_left(bbs, folder, before, what)
                if "ORBIT.LCK" in files:
                    fail(f"{what}: left ORBIT.LCK")
                ended = status == -number
                # Whether the run's work is there: the new ORBIT.CNF, the
                # new set of sources.
                worked = False
                if name == "convert":
                    worked = files.get("ORBIT.CNF") == bbs.images[1 - state["image"]]
                    state["image"] = bbs.image_of(files.get("ORBIT.CNF")) or 0
                elif name == "decompile":
                    made = bbs.set_of(sources_of(files))
                    worked = made is not None and made != state["sources"]
                    state["sources"] = made if made is not None else 1
                elif name == "setup":
                    worked = bbs.image_of(files.get("ORBIT.CNF")) == EDITED[0]
                done += worked
                moments.note(delay, [p for p, hit in (("lock held", locked and ended), ("ended by the signal", ended),
                                                      ("ran to the end", not ended),
                                                      ("ended by the signal after its work", ended and worked))
                                     if hit and p in phases])
            report(f"{name} {signal.Signals(number).name}", runs, moments, f"{done} with their work done")


def report(what, runs, moments, extra, unclaimed=()):
    """The counts of each phase; a phase claimed (not in `unclaimed`) must
    have had a share of the kills."""
    counts = moments.counts()
    print(f"{what}: {runs} runs, " + ", ".join(f"{n} {p}" for p, n in counts.items()) + f", {extra}")
    for phase, n in counts.items():
        if phase not in unclaimed and n < max(1, runs // 100):
            fail(f"{what}: only {n} of {runs} runs {phase}")


def kill9_loop(programs, bbs, work, runs):
    """decompile killed with SIGKILL; the next check or convert finishes or
    undoes what it left."""
    folder = os.path.join(work, "kill9")
    os.mkdir(folder)
    lock = os.path.join(folder, "ORBIT.LCK")
    sources = 0

    def prepare():
        bbs.lay_out(folder, 1 - sources, sources)

    span = span_of(programs, "decompile", folder, prepare)
    moments = Moments(span, ("lock held", "renaming", "mixed until the next run", "ran to the end"), 0.05)
    completed = 0
    for i in range(runs):
        what = f"decompile SIGKILL run {i}"
        prepare()
        before = set(os.listdir(folder))
        delay = moments.next()
        process = start(programs, "decompile", folder)
        locked = kill_at(process, delay, signal.SIGKILL, lock)
        status, _ = finish(process)
        renaming = pending_renames(lock) > 0
        mixed = bbs.set_of(sources_of(folder_files(folder))) is None
        # The next run: check, or convert, which must read a whole set.
        next_program = "check" if i % 2 else "convert"
        next_status, out = run(programs, next_program, folder)
        files = check_left(bbs, folder, before, f"{what}, then {next_program}")
        if "ORBIT.LCK" in files:
            fail(f"{what}, then {next_program}: left ORBIT.LCK")
        made = bbs.set_of(sources_of(files))
        if renaming and made != 1 - sources:
            fail(f"{what}: the renames under way were not completed")
        if next_program == "convert":
            if next_status != 0 or made is None or files.get("ORBIT.CNF") != bbs.images[made]:
                fail(f"{what}: convert after it: status {next_status}, {last_line(out)}")
        completed += renaming and "完了".encode("cp932") in out
        if made is not None:
            sources = made
        ended = status == -signal.SIGKILL
        moments.note(delay, [p for p, hit in (("lock held", locked and ended), ("renaming", renaming),
                                              ("mixed until the next run", mixed), ("ran to the end", not ended))
                             if hit])
    report("decompile SIGKILL", runs, moments, f"{completed} completed by the next run, which said so",
           ("mixed until the next run",))


def effect(name, state):
    """What a run of `name` that succeeded makes of `state` (the image of
    ORBIT.CNF, the image whose sources are there)."""
    image, sources = state
    if name == "convert":
        return (sources, sources)
    if name == "setup":
        return (EDITED[image], sources)
    if name == "decompile":
        return (image, image)
    return state


def pairs_loop(programs, bbs, work, rounds):
    """Two programs at once in one folder, every pair, each started at a
    random moment of the other's run."""
    folder = os.path.join(work, "pairs")
    os.mkdir(folder)
    names = ("convert", "setup", "decompile", "check")
    refused = {name: 0 for name in names}
    for first, second in itertools.combinations_with_replacement(names, 2):
        for r in range(rounds):
            what = f"{first} with {second} round {r}"
            bbs.lay_out(folder, 0, 1)
            before = set(os.listdir(folder))
            a = start(programs, first, folder)
            time.sleep(random.uniform(0, 0.004))
            b = start(programs, second, folder)
            (status_a, text_a), (status_b, text_b) = finish(a), finish(b)
            statuses, texts = (status_a, status_b), (text_a, text_b)
            files = check_left(bbs, folder, before, what)
            if "ORBIT.LCK" in files:
                fail(f"{what}: left ORBIT.LCK")
            succeeded = []
            for name, status, text in zip((first, second), statuses, texts):
                if IN_USE in text and status != 0:
                    refused[name] += 1
                elif status == 0:
                    succeeded.append(name)
                else:
                    fail(f"{what}: {name} exit status {status}: {last_line(text)}")
            # What is there must be the work of the runs that said they
            # succeeded, in one order or the other.
            found = (bbs.image_of(files.get("ORBIT.CNF")), bbs.set_of(sources_of(files)))
            finals = set()
            for order in itertools.permutations(succeeded):
                state = (0, 1)
                for name in order:
                    state = effect(name, state)
                finals.add(state)
            if found not in finals:
                fail(f"{what}: left {found}, the runs that succeeded ({succeeded}) give {finals}")
    print("pairs: " + f"{rounds} rounds of each of 10 pairs; refused for the lock: " +
          ", ".join(f"{name} {n}" for name, n in refused.items()))
    if sum(refused.values()) == 0:
        fail("pairs: no run was refused: the runs never met")


def main():
    mode, count, binaries, examples = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    programs = Programs(os.path.abspath(binaries))
    random.seed(int(os.environ.get("KILL_LOOP_SEED", "15")))
    work = tempfile.mkdtemp()
    try:
        bbs = Bbs(programs, os.path.abspath(examples), work)
        {"signals": signal_loop, "kill9": kill9_loop, "pairs": pairs_loop}[mode](programs, bbs, work, count)
    finally:
        shutil.rmtree(work)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()

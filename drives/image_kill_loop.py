#!/usr/bin/env python3
"""convert killed with SIGKILL at random moments of a save into a disk image.

  image_kill_loop.py RUNS BINARIES IMAGE OFFSET SOURCES_A SOURCES_B CNF_A CNF_B

Each run puts the other set of sources into the image's BBS folder (with
mtools, no program running), starts convert on it and kills it after a
random delay. After every run the image's ORBIT.CNF is the old or the new
configuration, its ORBIT.BAK a whole one, and fsck.fat finds nothing wrong
in the volume; check, which takes the lock for a moment, leaves no lock file
and no copy of the image beside it. Where each kill landed is looked at
just before it (the copy beside the image there: in the save); the delays
are drawn near those that landed in a phase still short of kills, and the
loop fails when a phase has too few.
"""
import glob
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

runs, binaries, image, offset = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
sources = (sys.argv[5], sys.argv[6])
configurations = (open(sys.argv[7], "rb").read(), open(sys.argv[8], "rb").read())
ENV = dict(os.environ, LC_ALL="C", PATH=os.environ["PATH"] + ":/usr/sbin:/sbin")
DOS = ["--drive", "C:=" + image, "--dir", "C:\\BBS"]
work = tempfile.mkdtemp()
rc = os.path.join(work, "mtoolsrc")
with open(rc, "w") as f:
    f.write('drive o: file="%s" offset=%d\n' % (image, offset))
TOOLS = dict(ENV, MTOOLSRC=rc, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")
failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


def mtools(*arguments):
    return subprocess.run(list(arguments), env=TOOLS, capture_output=True)


def from_image(name):
    target = os.path.join(work, name)
    if os.path.exists(target):
        os.remove(target)
    if mtools("mcopy", "-n", "o:/BBS/" + name, target).returncode != 0:
        return None
    return open(target, "rb").read()


def volume_clean():
    volume = os.path.join(work, "volume")
    with open(image, "rb") as f:
        f.seek(offset)
        open(volume, "wb").write(f.read())
    done = subprocess.run(["fsck.fat", "-n", volume], env=ENV, capture_output=True)
    os.remove(volume)
    return done.returncode == 0, done.stdout.decode(errors="replace")


def copies_beside():
    return [p for p in glob.glob(glob.escape(image) + ".*") if not p.endswith(".lck")]


PHASES = ("before the save", "in the save", "after the save")


def main():
    convert = os.path.join(binaries, "convert")
    check = os.path.join(binaries, "check")
    # One run to the end gives the span the delays are drawn from.
    mtools("mcopy", "-o", *[os.path.join(sources[0], n) for n in ("HOST.TXT", "MENU.TXT", "BBS.TXT")], "o:/BBS/")
    start = time.monotonic()
    subprocess.run([convert] + DOS, env=ENV, capture_output=True, check=True)
    span = (time.monotonic() - start) * 1.2
    which = 0
    had_backup = False
    hits = {phase: [] for phase in PHASES}
    for number in range(runs):
        which = 1 - which
        mtools("mcopy", "-o", *[os.path.join(sources[which], n) for n in ("HOST.TXT", "MENU.TXT", "BBS.TXT")], "o:/BBS/")
        short = [p for p in PHASES if len(hits[p]) < max(1, runs // 10) and hits[p]]
        if short and random.random() < 0.6:
            delay = max(0.0, random.choice(hits[random.choice(short)]) + random.uniform(-0.003, 0.003))
        else:
            delay = random.uniform(0, span)
        inode = os.stat(image).st_ino
        process = subprocess.Popen([convert] + DOS, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        in_save = bool(copies_beside())
        ended = process.poll() is not None
        process.send_signal(signal.SIGKILL)
        process.wait()
        replaced = os.stat(image).st_ino != inode
        phase = "after the save" if ended or (replaced and not in_save) else "in the save" if in_save else "before the save"
        hits[phase].append(delay)

        what = "run %d (killed %s, %.3f s)" % (number, phase, delay)
        cnf = from_image("ORBIT.CNF")
        if cnf not in configurations:
            fail(what + ": ORBIT.CNF is neither configuration")
        backup = from_image("ORBIT.BAK")
        if backup not in configurations and (backup is not None or had_backup):
            fail(what + ": ORBIT.BAK is not a whole configuration")
        had_backup = backup is not None
        clean, said = volume_clean()
        if not clean:
            fail(what + ": fsck.fat: " + said)
        # The next run that takes the lock removes what the killed one left.
        subprocess.run([check] + DOS, env=ENV, capture_output=True)
        left = copies_beside() + glob.glob(glob.escape(image) + ".lck")
        if left:
            fail(what + ": left " + ", ".join(left))
    counts = {phase: len(h) for phase, h in hits.items()}
    print("kills:", ", ".join("%s %d" % item for item in counts.items()))
    for phase in ("before the save", "in the save"):
        if counts[phase] < max(1, runs // 10):
            fail("only %d kills landed %s" % (counts[phase], phase))
    return 1 if failures else 0


sys.exit(main())

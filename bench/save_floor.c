/* save_floor: the least a program can do for convert's safe save, as the
 * floor that convert is measured against (bench/run_bench.sh). Run in a
 * folder with HOST.TXT, MENU.TXT, BBS.TXT and ORBIT.CNF, it does what
 * convert does there, in as few system calls as it can, and nothing else:
 *
 *  - handlers for the ending signals (HUP, INT, TERM, QUIT) that remove
 *    the run's temporary file and lock file, the signals held back while
 *    the lock is taken and given back;
 *  - the lock: ORBIT.LCK opened (created, no link followed), checked to be
 *    the entry of that name, locked (flock), ORBIT.CNF locked too, the
 *    record of a killed run read from the lock file, the journal of an
 *    interrupted save in place looked for in the state folder, this run's
 *    process id written as the record's first line;
 *  - the three sources read whole, 16 KiB at a time (no conversion: the
 *    image written is the first 49706 bytes read);
 *  - the save: ORBIT.CNF's mode taken, a temporary name drawn and recorded
 *    in the lock file before the file is made (exclusive, mode of the old
 *    file), the image written, synced and closed, the backup made as a
 *    second name of the old file renamed over ORBIT.BAK (recorded first),
 *    the new file renamed over ORBIT.CNF, each step marked done in the
 *    record, the folder synced;
 *  - the lock given back: the lock file checked to be this run's, removed;
 *  - the five lines of convert's messages, written in one write.
 *
 * Built static (gcc -O2 -static), as convert is. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#define IMAGE_SIZE 49706
#define CHUNK 16384

static char temporary[64];
static volatile sig_atomic_t temporary_made = 0;
static volatile sig_atomic_t locked = 0;

static void on_signal(int number) {
    if (temporary_made) unlink(temporary);
    if (locked) unlink("ORBIT.LCK");
    signal(number, SIG_DFL);
    raise(number);
}

static void fail(const char* what) {
    fprintf(stderr, "save_floor: %s: %s\n", what, strerror(errno));
    if (temporary_made) unlink(temporary);
    if (locked) unlink("ORBIT.LCK");
    exit(1);
}

static off_t record_length;

static void record(int lock, const char* mark, const char* name) {
    char entry[128];
    int length = snprintf(entry, sizeof entry, "%s%s%c=%016llx\n", mark, name, 0, 0ull);
    if (pwrite(lock, entry, (size_t)length, record_length) != length) fail("record");
    record_length += length;
}

static void draw_name(char* out, size_t size, const char* base) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) fail("getrandom");
    snprintf(out, size, "%s.%02x%02x%02x%02x%02x%02x", base, random[0], random[1], random[2], random[3],
             random[4], random[5]);
    struct stat st;
    if (lstat(out, &st) == 0) {
        errno = EEXIST;
        fail(out);
    }
}

int main(void) {
    static char image[IMAGE_SIZE + CHUNK];
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigset_t ending;
    sigemptyset(&ending);
    int numbers[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT};
    for (int i = 0; i < 4; ++i) sigaddset(&ending, numbers[i]);
    action.sa_mask = ending;
    for (int i = 0; i < 4; ++i) sigaction(numbers[i], &action, NULL);
    signal(SIGPIPE, SIG_IGN);

    /* The lock, the signals held back meanwhile. */
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    int lock = open("ORBIT.LCK", O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (lock < 0) fail("ORBIT.LCK");
    struct stat opened, named;
    if (fstat(lock, &opened) != 0 || lstat("ORBIT.LCK", &named) != 0 || opened.st_ino != named.st_ino ||
        !S_ISREG(opened.st_mode))
        fail("ORBIT.LCK is not the lock file");
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) fail("flock ORBIT.LCK");
    locked = 1;
    int old = open("ORBIT.CNF", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (old < 0 || flock(old, LOCK_EX | LOCK_NB) != 0) fail("flock ORBIT.CNF");
    char killed[4096];
    if (pread(lock, killed, sizeof killed, 0) < 0) fail("read ORBIT.LCK");
    const char* home = getenv("HOME");
    char journal[512];
    snprintf(journal, sizeof journal, "%s/.local/state/orbit/%lu-%lu.journal", home ? home : "/",
             (unsigned long)opened.st_dev, (unsigned long)opened.st_ino);
    int hot = open(journal, O_RDONLY | O_CLOEXEC);
    if (hot >= 0) close(hot);
    char line[32];
    int length = snprintf(line, sizeof line, "%ld\n", (long)getpid());
    if (pwrite(lock, line, (size_t)length, 0) != length || ftruncate(lock, length) != 0) fail("write ORBIT.LCK");
    record_length = length;
    sigprocmask(SIG_SETMASK, &before, NULL);

    /* The sources. */
    size_t have = 0;
    const char* sources[] = {"HOST.TXT", "MENU.TXT", "BBS.TXT"};
    for (int i = 0; i < 3; ++i) {
        int fd = open(sources[i], O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fail(sources[i]);
        char chunk[CHUNK];
        ssize_t got;
        while ((got = read(fd, have < IMAGE_SIZE ? image + have : chunk, CHUNK)) > 0)
            if (have < IMAGE_SIZE) have += (size_t)got;
        if (got < 0) fail(sources[i]);
        close(fd);
    }
    if (have < IMAGE_SIZE) memset(image + have, 0, IMAGE_SIZE - have);

    /* The save. */
    struct stat cnf;
    if (lstat("ORBIT.CNF", &cnf) != 0) fail("ORBIT.CNF");
    draw_name(temporary, sizeof temporary, "ORBIT.CNF");
    record(lock, "T", temporary);
    int fd = open(temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) fail(temporary);
    temporary_made = 1;
    if (fchmod(fd, cnf.st_mode & 07777) != 0 || write(fd, image, IMAGE_SIZE) != IMAGE_SIZE || fsync(fd) != 0 ||
        close(fd) != 0)
        fail(temporary);
    char backup[64];
    draw_name(backup, sizeof backup, "ORBIT.BAK");
    record(lock, "T", backup);
    if (link("ORBIT.CNF", backup) != 0 || rename(backup, "ORBIT.BAK") != 0) fail("ORBIT.BAK");
    record(lock, "-T", backup);
    if (rename(temporary, "ORBIT.CNF") != 0) fail("ORBIT.CNF");
    temporary_made = 0;
    record(lock, "-T", temporary);
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || fsync(folder) != 0) fail("sync the folder");
    close(folder);
    close(old);

    /* The lock given back. */
    sigprocmask(SIG_BLOCK, &ending, &before);
    char first[32];
    ssize_t got = pread(lock, first, sizeof first - 1, 0);
    if (got < length || memcmp(first, line, (size_t)length) != 0 || lstat("ORBIT.LCK", &named) != 0 ||
        named.st_ino != opened.st_ino)
        fail("ORBIT.LCK is no longer this run's");
    unlink("ORBIT.LCK");
    locked = 0;
    close(lock);
    sigprocmask(SIG_SETMASK, &before, NULL);

    static const char messages[] =
        "\x83z\x83X\x83g\x83v\x83\x8d\x83O\x83\x89\x83\x80\x81u\x8bO\x93\xb9\x81v\x90\xdd\x92\xe8\x83t\x83@\x83" "C\x83\x8b\x83R\x83\x93\x83o\x81[\x83^\x81[\n"
        "HOST.TXT\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\n"
        "MENU.TXT\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\n"
        "BBS.TXT\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\n"
        "\x83R\x83\x93\x83o\x81[\x83g\x8fI\x97\xb9\n";
    if (write(1, messages, sizeof messages - 1) != (ssize_t)(sizeof messages - 1)) return 1;
    return 0;
}

/* pair_timer: times two commands as pairs run in turn, A then B, then B
 * then A, so that a load that comes and goes on a shared machine falls on
 * both sides alike. Each run is a fresh process started with posix_spawn
 * (no shell), its standard output sent to a file, its wall time taken from
 * the spawn to the end of its wait; the ratio of a pair is A's time over
 * B's.
 *
 *   pair_timer [-i] [-r ROUNDS] [-p PAIRS] [-w WARMUP] [-o FILE] A... -- B...
 *
 * A side may begin with -C DIR (run in that folder) and NAME=VALUE words
 * (set in its environment). Prints one line:
 *   RATIO SPREAD_LOW SPREAD_HIGH A_MS B_MS A_MAXRSS_KIB B_MAXRSS_KIB
 * the median over ROUNDS (default 5) of each round's median pair ratio,
 * the lowest and highest round medians, each side's median time over all
 * runs, and each side's largest resident set. A run that cannot start or
 * ends by a signal stops it, and so does one with an exit status other
 * than 0 unless -i is given (check's 1 for a report with faults).
 * Built static, so that its own start-up costs nothing per run. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct side {
    char** argv;
    const char* folder;
    char** env;
    long maxrss;
};

static void setup_side(struct side* side, char** words, int count) {
    int at = 0;
    side->folder = NULL;
    if (at + 1 < count && strcmp(words[at], "-C") == 0) {
        side->folder = words[at + 1];
        at += 2;
    }
    int extra = 0;
    while (at + extra < count && strchr(words[at + extra], '=') != NULL && words[at + extra][0] != '=')
        ++extra;
    int inherited = 0;
    while (environ[inherited] != NULL) ++inherited;
    side->env = calloc((size_t)(inherited + extra + 1), sizeof(char*));
    int n = 0;
    for (int i = 0; i < inherited; ++i) {
        int replaced = 0;
        for (int j = 0; j < extra; ++j) {
            size_t name = (size_t)(strchr(words[at + j], '=') - words[at + j]) + 1;
            if (strncmp(environ[i], words[at + j], name) == 0) replaced = 1;
        }
        if (!replaced) side->env[n++] = environ[i];
    }
    for (int j = 0; j < extra; ++j) side->env[n++] = words[at + j];
    side->env[n] = NULL;
    at += extra;
    side->argv = calloc((size_t)(count - at + 1), sizeof(char*));
    for (int i = at; i < count; ++i) side->argv[i - at] = words[i];
    side->maxrss = 0;
    if (count - at < 1) {
        fprintf(stderr, "pair_timer: a side without a command\n");
        exit(2);
    }
}

static int any_status = 0;

static double run(struct side* side, const char* output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (side->folder != NULL) posix_spawn_file_actions_addchdir_np(&actions, side->folder);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    int failed = posix_spawnp(&pid, side->argv[0], &actions, NULL, side->argv, side->env);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        fprintf(stderr, "pair_timer: cannot start %s: %s\n", side->argv[0], strerror(failed));
        exit(1);
    }
    int status;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !any_status)) {
        fprintf(stderr, "pair_timer: %s failed (status %d)\n", side->argv[0], status);
        exit(1);
    }
    if (usage.ru_maxrss > side->maxrss) side->maxrss = usage.ru_maxrss;
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
}

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, by_value);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    int rounds = 5, pairs = 1000, warmup = 20;
    const char* output = "/dev/null";
    int optind = 1;
    while (optind < argc && strcmp(argv[optind], "-i") == 0) {
        any_status = 1;
        ++optind;
    }
    while (optind + 1 < argc && argv[optind][0] == '-' && strchr("rpwo", argv[optind][1]) != NULL &&
           argv[optind][1] != '\0' && argv[optind][2] == '\0') {
        const char* value = argv[optind + 1];
        switch (argv[optind][1]) {
        case 'r': rounds = atoi(value); break;
        case 'p': pairs = atoi(value); break;
        case 'w': warmup = atoi(value); break;
        default: output = value; break;
        }
        optind += 2;
    }
    int split = optind;
    while (split < argc && strcmp(argv[split], "--") != 0) ++split;
    if (split >= argc || rounds < 1 || pairs < 1) {
        fprintf(stderr, "usage: pair_timer [-i] [-r ROUNDS] [-p PAIRS] [-w WARMUP] [-o FILE] A... -- B...\n");
        return 2;
    }
    struct side a, b;
    setup_side(&a, argv + optind, split - optind);
    setup_side(&b, argv + split + 1, argc - split - 1);
    for (int i = 0; i < warmup; ++i) {
        run(&a, output);
        run(&b, output);
    }
    double* ratios = malloc(sizeof(double) * (size_t)pairs);
    double* round_medians = malloc(sizeof(double) * (size_t)rounds);
    double* times_a = malloc(sizeof(double) * (size_t)(rounds * pairs));
    double* times_b = malloc(sizeof(double) * (size_t)(rounds * pairs));
    for (int r = 0; r < rounds; ++r) {
        for (int p = 0; p < pairs; ++p) {
            double ta, tb;
            if (p % 2 == 0) {
                ta = run(&a, output);
                tb = run(&b, output);
            } else {
                tb = run(&b, output);
                ta = run(&a, output);
            }
            ratios[p] = ta / tb;
            times_a[r * pairs + p] = ta;
            times_b[r * pairs + p] = tb;
        }
        round_medians[r] = median(ratios, pairs);
    }
    double ratio = median(round_medians, rounds);
    printf("%.3f %.3f %.3f %.3f %.3f %ld %ld\n", ratio, round_medians[0], round_medians[rounds - 1],
           median(times_a, rounds * pairs) * 1000, median(times_b, rounds * pairs) * 1000, a.maxrss, b.maxrss);
    return 0;
}

/* first_screen_floor: the least a full-screen program can do to show a
 * first screen, as the floor that setup's first screen is measured against
 * (bench/run_bench.sh). It reads the bytes of the screen from the file
 * named by its argument (setup's own first burst on the same terminal, as
 * first_screen.py --dump saved it), puts the terminal in raw mode as setup
 * does, writes them in one write and waits for a signal, which puts the
 * terminal back and ends it. Built static (gcc -O2 -static). */
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

static struct termios saved;

static void on_signal(int number) {
    tcsetattr(0, TCSAFLUSH, &saved);
    signal(number, SIG_DFL);
    raise(number);
}

int main(int argc, char** argv) {
    static char screen[65536];
    if (argc != 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    ssize_t length = read(fd, screen, sizeof screen);
    close(fd);
    if (length <= 0) return 1;
    signal(SIGTERM, on_signal);
    signal(SIGHUP, on_signal);
    if (tcgetattr(0, &saved) != 0) return 1;
    struct termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSAFLUSH, &raw);
    if (write(1, screen, (size_t)length) != length) return 1;
    for (;;) pause();
}

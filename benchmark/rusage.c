/* Runs a program with an empty environment and writes, to standard error,
   its peak resident memory in KiB and its minor page faults. It is started
   with posix_spawn, not fork, so the counts hold the program's own start and
   run and no copy-on-write faults of a forked parent; and the parent is this
   small program, not Python, whose memory a fork would carry into the peak. */
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    char* no_environment[] = {NULL};
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], NULL, NULL, argv + 1, no_environment) != 0) {
        return 2;
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        return 2;
    }
    fprintf(stderr, "%ld %ld\n", usage.ru_maxrss, usage.ru_minflt);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

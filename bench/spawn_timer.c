// SPDX-License-Identifier: MIT
/* Times whole processes: each command is started with standard input from a
   file and standard output to /dev/null, the commands taking turns, and the
   median wall time of each is printed with its ratio to the last command.
     spawn_timer INPUT RUNS NAME=PROGRAM...                                  */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s INPUT RUNS NAME=PROGRAM...\n", argv[0]);
        return 2;
    }
    const char* input = argv[1];
    int runs = atoi(argv[2]);
    int count = argc - 3;
    double* times = calloc((size_t)count * (size_t)runs, sizeof *times);
    for (int r = -runs / 10; r < runs; ++r) {  /* the first tenth warms up */
        for (int c = 0; c < count; ++c) {
            char* program = strchr(argv[3 + c], '=') + 1;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            char* args[] = {program, NULL};
            struct timespec t0, t1;
            clock_gettime(CLOCK_MONOTONIC, &t0);
            pid_t pid;
            if (posix_spawn(&pid, program, &actions, NULL, args, environ) != 0) return 1;
            int status;
            waitpid(pid, &status, 0);
            clock_gettime(CLOCK_MONOTONIC, &t1);
            posix_spawn_file_actions_destroy(&actions);
            if (r < 0) continue;
            times[c * runs + r] = (double)(t1.tv_sec - t0.tv_sec) * 1e3 + (double)(t1.tv_nsec - t0.tv_nsec) / 1e6;
        }
    }
    double reference = 0;
    printf("%-18s %10s %14s\n", "command", "median ms", "ratio to last");
    double* medians = calloc((size_t)count, sizeof *medians);
    for (int c = 0; c < count; ++c) {
        qsort(times + c * runs, (size_t)runs, sizeof *times, by_value);
        medians[c] = times[c * runs + runs / 2];
    }
    reference = medians[count - 1];
    for (int c = 0; c < count; ++c) {
        int name_length = (int)(strchr(argv[3 + c], '=') - argv[3 + c]);
        printf("%-18.*s %10.3f %14.2f\n", name_length, argv[3 + c], medians[c], medians[c] / reference);
    }
    return 0;
}

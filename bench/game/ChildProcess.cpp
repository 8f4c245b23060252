/*
 * Spawns a program, blocks until it ends, and takes its exit status and peak memory from one wait4
 * call.
 */
#include "bench/game/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

ChildRun RunChild(const std::vector<std::string>& argv) {
    ChildRun run;
    if (argv.empty()) return run;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // No PATH search happens here, so args[0] must be a path; failure comes back as the return
    // value, not through errno.
    const int failed = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return run;
    int status = 0;
    rusage usage{};
    // The usage is this child's own; getrusage with RUSAGE_CHILDREN would carry over the largest
    // peak of earlier runs.
    const bool waited = wait4(child, &status, 0, &usage) == child;
    run.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // An exit status of 2 leaves ok false, yet time and memory are still filled in.
    run.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts it in kilobytes
    return run;
}

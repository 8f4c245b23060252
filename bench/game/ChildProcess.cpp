/*
 * Starts a program with fork and exec; a second thread then empties the pipe from its standard
 * output while the calling thread waits for its end. When memory is measured, that wait also
 * serves ptrace: the stop at the exec asks for another at the exit, where the peak is read from
 * /proc. If the pipe or the fork fails, the caller gets a default ChildRun, its ok false.
 */
#include "bench/game/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// VmHWM of a process, in kibibytes; 0 when it cannot be read.
long PeakKibibytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // From "VmHWM:   5120 kB" this gives 5120: strtol skips the blanks after the six-character
        // label and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Reads the pipe to its end into out.
void Drain(int fd, std::string* out) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out->append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, bool measureMemory) {
    ChildRun run;
    if (argv.empty()) return run;
    // Built before the fork, as allocating is not async-signal-safe. The pointers borrow argv's
    // strings, and execv needs the closing null.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here to the exec.
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        if (measureMemory) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);  // stops at the exec
        execv(args[0], args.data());
        _exit(127);
    }
    // While this copy of the write end stayed open, the reader would never see the pipe's end and
    // the join would hang.
    close(pipeEnds[1]);
    std::thread reader(Drain, pipeEnds[0], &run.output);

    int status = 0;
    bool ended = false;
    bool tracingExit = false;
    while (!ended) {
        if (waitpid(child, &status, 0) != child) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            ended = true;
        } else if (WIFSTOPPED(status)) {
            const int signal = WSTOPSIG(status);
            // ptrace puts its event number above the low 16 bits: an exit stop reads 0x6057f, so
            // event is 6 and signal is 5, SIGTRAP.
            const int event = status >> 16;
            int forward = 0;
            if (measureMemory && signal == SIGTRAP && event == 0 && !tracingExit) {
                tracingExit = true;
                // The stop at the exec: from now on, stop it again when it exits.
                ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            } else if (signal == SIGTRAP && event == PTRACE_EVENT_EXIT) {
                const long kib = PeakKibibytes(child);
                run.peakKnown = kib > 0;
                run.peakMebibytes = static_cast<double>(kib) / 1024.0;
            } else {
                forward = signal;  // a signal meant for the child
            }
            // A forward of 0 swallows ptrace's own SIGTRAP, which by default would kill the child.
            ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(forward)));
        }
    }
    run.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The reader appends to run.output, so it must finish before run is returned; the wall time
    // leaves this wait out.
    reader.join();
    close(pipeEnds[0]);
    run.ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

#pragma once
// Runs the real game executable with arguments and captures what it printed.
#include <doctest/doctest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

struct GameRun {
    int exitCode;
    std::string output;  // stdout and stderr
};

// Runs a shell command line and returns its exit code and standard output.
inline GameRun RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    REQUIRE(pipe != nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

inline GameRun RunGame(const std::string& arguments) {
    return RunCommand(std::string(SCRAPWORKS_BINARY) + " " + arguments + " 2>&1");
}

// The same, with standard output and standard error kept apart.
struct GameStreams {
    int exitCode;
    std::string out;
    std::string err;
};

inline GameStreams RunGameStreams(const std::string& arguments) {
    const std::string errPath = "/tmp/scrapworks-stderr-" + std::to_string(getpid()) + ".txt";
    const GameRun run = RunCommand(std::string(SCRAPWORKS_BINARY) + " " + arguments + " 2>" + errPath);
    std::ifstream in(errPath, std::ios::binary);
    std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(errPath.c_str());
    return {run.exitCode, run.output, err};
}

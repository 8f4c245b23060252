// Runs the real executable headless, the way a player's script or CI would.
#include <doctest/doctest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

RunResult Run(const std::string& arguments) {
    const std::string command = std::string(SCRAPWORKS_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    REQUIRE(pipe != nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/scrapworks-app-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

}  // namespace

TEST_CASE("headless run: plays the scene with a script and keeps the save") {
    TempDir dir;
    const std::string script = dir.path + "/input.txt";
    std::ofstream(script) << "# tap and a key\n0.5 down 540 600\n0.6 move 700 600\n1.0 up\n1.5 key space\n";
    const std::string save = dir.path + "/save.db";

    const RunResult first = Run("--headless --seconds 3 --action Hello --input " + script + " --save " + save);
    CHECK(first.exitCode == 0);
    CHECK(first.output.find("Launch 1") != std::string::npos);
    CHECK(first.output.find("Pointer down 540 600") != std::string::npos);
    CHECK(first.output.find("Pointer up 700 600") != std::string::npos);
    CHECK(first.output.find("Key space") != std::string::npos);
    CHECK(first.output.find("Crate 1") != std::string::npos);
    CHECK(first.output.find("Hello from the debug panel") != std::string::npos);
    CHECK(first.output.find("Social initialised") != std::string::npos);

    const RunResult second = Run("--headless --seconds 0.5 --save " + save);
    CHECK(second.exitCode == 0);
    CHECK(second.output.find("Launch 2") != std::string::npos);
}

TEST_CASE("headless run: bad arguments and unreadable scripts exit 2 with one line") {
    TempDir dir;
    const std::string bad = dir.path + "/bad.txt";
    std::ofstream(bad) << "1.0 jump\n";
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"--headless --dt -1", "--dt needs"},
        {"--headless --wings", "unknown argument '--wings'"},
        {"--headless --input " + dir.path + "/missing.txt", "missing.txt"},
        {"--headless --input " + bad, "line 1"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.arguments);
        const RunResult r = Run(c.arguments + " --save " + dir.path + "/s.db");
        CHECK(r.exitCode == 2);
        CHECK(r.output.find(c.says) != std::string::npos);
        CHECK(r.output.find('\n') == r.output.size() - 1);  // exactly one line
    }
}

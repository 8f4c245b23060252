#pragma once
// Log — information and error lines.
//
//   log.Info("CarBuilt" + std::to_string(index));
//   log.Error("Coins Pool not found!");
//
// While echo is on, information lines are printed to standard output exactly as given and error
// lines to standard error as "error: <text>", one per line. While capture is on every line is
// also kept in memory (the text as given, without the level word), so tests can read what the
// game said.
#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    enum class Level {
        Info,
        Error
    };
    struct Line {
        Level level;
        std::string text;
    };

    void Info(std::string_view text);   // an information line
    void Error(std::string_view text);  // an error line

    void SetEcho(bool echo) { echo_ = echo; }                  // print lines as they come (default on)
    void SetCapture(bool capture) { capture_ = capture; }      // keep lines in memory (default off)
    const std::vector<Line>& lines() const { return lines_; }  // captured lines, oldest first
    bool Contains(std::string_view text) const;                // a captured line equals text
    int Count(std::string_view text) const;                    // how many captured lines equal text
    void Clear() { lines_.clear(); }                           // forget captured lines

private:
    void Write(Level level, std::string_view text);
    bool echo_ = true;
    bool capture_ = false;
    std::vector<Line> lines_;
};

// Text from outside (a file's bytes, a path) made fit for one log line: control bytes (line
// breaks, terminal escape sequences) and DEL are shown as \xNN, and anything past `mostBytes` is
// cut off and marked "...".
std::string ReadableLine(std::string_view text, std::size_t mostBytes = 80);

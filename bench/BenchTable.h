#pragma once
// What every benchmark shares: its options, medians, and the rows of the table that `make bench`
// gathers into docs/performance.md.
//
//   BenchOptions options;
//   if (!ParseBenchOptions(argc, argv, "bench_nav", options)) return 2;
//   std::vector<double> ms;  for (int run = 0; run < options.runs; ++run) ms.push_back(...);
//   PrintRow(options, "Navigation, 100 agents", Format("%.3f ms a frame", Median(ms)));
//
//   --runs N   each figure is the median of N runs (default 5)
//   --table    rows of a Markdown table (measure | figure | goal | met) instead of prose
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct BenchOptions {
    int runs = 5;
    bool table = false;
};

// False (and the usage printed) on an argument it does not know.
inline bool ParseBenchOptions(int argc, char** argv, const char* name, BenchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            options.table = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--table]\n", name);
            return false;
        }
    }
    return true;
}

// The value at `fraction` (0.5: the median, 0.95: the 95th percentile) of the sorted values.
inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}
inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

inline const char* Verdict(bool met) { return met ? "met" : "**not met**"; }

// One figure: a table row, or a line of prose.
inline void PrintRow(const BenchOptions& options, const std::string& measure, const std::string& figure,
                     const std::string& goal = "", const std::string& verdict = "") {
    if (options.table) {
        std::printf("| %s | %s | %s | %s |\n", measure.c_str(), figure.c_str(), goal.c_str(), verdict.c_str());
    } else if (goal.empty()) {
        std::printf("  %s: %s\n", measure.c_str(), figure.c_str());
    } else {
        std::printf("  %s: %s (goal %s: %s)\n", measure.c_str(), figure.c_str(), goal.c_str(), verdict.c_str());
    }
}

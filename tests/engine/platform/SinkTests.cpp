/*
 * Checks the analytics sink, which appends events to a file as JSON lines, and the social sink,
 * which holds back its completion until asked to deliver it. Both report through a Log whose
 * captured lines the cases count.
 */
#include <doctest/doctest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Sinks.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing one shows up as a failed
// comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_CASE("analytics: design events are JSON lines, only after initialising") {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/scrapworks-analytics-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/analytics.jsonl";
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    Time time;
    time.Advance(1.5);
    AnalyticsSink sink(path, log, time);

    sink.DesignEvent("Early", 1);  // dropped: not initialised
    sink.Initialize();
    sink.Initialize();
    sink.DesignEvent("Car Built0", 1);
    sink.DesignEvent("Quote \" and \\ and \n", 2.5f);

    CHECK(log.Count("Analytics initialised") == 1);
    // The sink is still alive here, so events must reach the file without waiting for its
    // destructor. The newline in the name is escaped, which keeps one event to one line.
    CHECK(ReadAll(path) ==
          "{\"event\":\"design\",\"name\":\"Car Built0\",\"value\":1,\"time\":1.500}\n"
          "{\"event\":\"design\",\"name\":\"Quote \\\" and \\\\ and \\n\",\"value\":2.5,\"time\":1.500}\n");
    std::remove(path.c_str());
    // rmdir removes only an empty folder, so the file has to go first.
    rmdir(dir.c_str());
}

TEST_CASE("analytics: a file that cannot be written is reported once") {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    Time time;
    AnalyticsSink sink("/nonexistent-folder/analytics.jsonl", log, time);
    sink.Initialize();
    sink.DesignEvent("A", 1);
    sink.DesignEvent("B", 1);
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.level == Log::Level::Error ? 1 : 0;
    CHECK(errors == 1);
}

TEST_CASE("social: the completion arrives later, on the runner's call") {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    SocialSink social(log);
    int completions = 0;
    social.Initialize([&] {
        ++completions;
        // The sink must already count as initialised when it calls back, or the activation checked
        // below would be skipped.
        if (social.isInitialized()) social.ActivateApp();
    });
    CHECK_FALSE(social.isInitialized());
    CHECK(completions == 0);
    social.DeliverPending();
    // The second call finds nothing waiting, so the completion must not run twice.
    social.DeliverPending();
    CHECK(social.isInitialized());
    CHECK(completions == 1);
    CHECK(log.Count("Social app activated") == 1);

    social.Initialize([&] { ++completions; });  // already up: answers at once
    CHECK(completions == 2);
}

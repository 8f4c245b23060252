#pragma once
// Outside services the game reports to, kept local: nothing leaves the machine.
//
//   AnalyticsSink& analytics = *scene.context().analytics;
//   analytics.Initialize();
//   analytics.DesignEvent("Level Done3", 1);        // one JSON line in analytics.jsonl
//                                                   // (on the web: in the browser's console)
//
//   SocialSink& social = *scene.context().social;
//   social.Initialize([&] { social.ActivateApp(); }); // the callback arrives in a later frame
//
// Index:
//   AnalyticsSink  design events (a name and a number) appended as JSON lines to a file
//   SocialSink     initialise with a completion callback, is-initialised, activate-app
#include <functional>
#include <string>
#include <string_view>

class Log;
class Time;

class AnalyticsSink {
public:
    // path: the JSON-lines file (beside the save); empty keeps events in the log only.
    AnalyticsSink(std::string path, Log& log, const Time& time);
    void Initialize();  // logs "Analytics initialised"
    bool isInitialized() const { return initialized_; }
    // Appends {"event":"design","name":...,"value":...,"time":...}; before Initialize it is dropped.
    void DesignEvent(std::string_view name, float value);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    Log* log_;
    const Time* time_;
    bool initialized_ = false;
    bool writeFailed_ = false;
};

class SocialSink {
public:
    explicit SocialSink(Log& log);
    // Starts initialising; onInitialized runs on the main thread at the start of a later frame.
    void Initialize(std::function<void()> onInitialized);
    bool isInitialized() const { return initialized_; }
    void ActivateApp();     // records an app activation (logged)
    void DeliverPending();  // the runner: once per frame, before input

private:
    Log* log_;
    bool initialized_ = false;
    bool pending_ = false;
    std::function<void()> onInitialized_;
};

std::string JsonEscape(std::string_view text);  // a JSON string body, quotes not added

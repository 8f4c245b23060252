#pragma once
// The scripted player's run in figures, for balancing: a CSV file with a row every SampleSeconds
// of game time and a row at each milestone the player reaches.
//
//   BotReport report;
//   if (!report.Open("run.csv", error)) ...;
//   while (...) { bot.Update(runtime); runtime.Frame(dt); report.Update(runtime, bot); }
//   report.Close(error);
//
// Columns (docs/balance.md reads them):
//   seconds    game time of the row
//   gold       the wallet's gold
//   parts      the wallet's engine parts
//   cars       cars owned: parked on a track or waiting in the owned-car list
//   parked     cars parked
//   earned     gold collected from the stacks since the run began (spending does not lower it)
//   claims     viewing points claimed by customers since the run began
//   giveups    of those, given up (the point could not be reached)
//   milestone  empty on the regular rows; else "first car", "first parking", "first money" or
//              "<building> opened", at the game time it happened
#include <cstdio>
#include <string>

struct BotMilestones;
class Runtime;

class BotReport {
public:
    static constexpr double SampleSeconds = 10.0;

    BotReport() = default;
    BotReport(const BotReport&) = delete;
    BotReport& operator=(const BotReport&) = delete;
    ~BotReport();

    bool Open(const std::string& path, std::string& error);   // creates the file, writes the header
    void Update(Runtime& runtime, const BotMilestones& bot);  // after each frame
    bool Close(std::string& error);                           // false when the file could not be written

private:
    void Row(Runtime& runtime, double seconds, const std::string& milestone);

    std::FILE* file_ = nullptr;
    std::string path_;
    double nextSampleSeconds_ = 0.0;
    long long earned_ = 0;
    int lastGold_ = -1;
    bool firstCar_ = false;
    bool firstParking_ = false;
    bool firstMoney_ = false;
    std::size_t buildings_ = 0;
};

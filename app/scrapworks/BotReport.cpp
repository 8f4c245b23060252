/*
 * Writes a run's progress as CSV rows while the game is played. Update does nothing until Open has
 * succeeded; after that it adds up gold, writes new milestones and then the regular sample, all
 * through Row. Close reports write errors, while the destructor only releases the file.
 */
#include "app/scrapworks/BotReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "engine/core/RegularFile.h"
#include "engine/platform/Runtime.h"
#include "game/economy/CustomerManager.h"
#include "game/garage/CarInventory.h"
#include "game/player/PlayerController.h"
#include "game/shell/Inventory.h"
#include "game/tracks/TrackBase.h"

BotReport::~BotReport() {
    if (file_ != nullptr) std::fclose(file_);
}

bool BotReport::Open(const std::string& path, std::string& error) {
    // A regular file only, opened without blocking (a FIFO named as the report never hangs the run).
    std::string why;
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, why);
    // On success the stream owns the descriptor. On failure it must be closed here, after errno
    // has been read, because close may change it.
    file_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (file_ == nullptr) {
        if (fd >= 0) {
            why = std::strerror(errno);
            close(fd);
        }
        error = "cannot write " + path + ": " + why;
        return false;
    }
    path_ = path;
    std::fputs("seconds,gold,parts,cars,parked,earned,claims,giveups,milestone\n", file_);
    return true;
}

void BotReport::Update(Runtime& runtime, const BotMilestones& bot) {
    if (file_ == nullptr || runtime.scenes.currentIndex() != 1 || PlayerController::instance == nullptr) return;
    const int gold = Inventory::gold();
    // The first reading is only a baseline. Gold going 100, 150, 120, 140 earns 50 + 20 = 70.
    if (lastGold_ >= 0 && gold > lastGold_) earned_ += gold - lastGold_;
    lastGold_ = gold;
    // A milestone the save had already (an earlier run) is no news of this one.
    const auto reached = [&](bool& seen, double seconds, const char* name) {
        if (seen || seconds == Bot::NotYet) return;
        seen = true;
        // The row carries the milestone's own time, but its other columns show the state when it
        // is written.
        if (seconds != Bot::EarlierRun) Row(runtime, seconds, name);
    };
    reached(firstCar_, bot.firstCarSeconds, "first car");
    reached(firstParking_, bot.firstParkingSeconds, "first parking");
    reached(firstMoney_, bot.firstMoneySeconds, "first money");
    // buildings_ marks how far the list has been written, so each opening gives one row.
    for (; buildings_ < bot.buildingsOpened.size(); ++buildings_) {
        const auto& [name, seconds] = bot.buildingsOpened[buildings_];
        Row(runtime, seconds, name + " opened");
    }
    const double now = runtime.context.time.timeAsDouble();
    // The small tolerance absorbs rounding in the clock. After a long frame from 9 to 31 seconds
    // one row is written, and the next is due at 40.
    if (now + 1e-6 >= nextSampleSeconds_) {
        Row(runtime, now, "");
        while (nextSampleSeconds_ <= now + 1e-6) nextSampleSeconds_ += SampleSeconds;
    }
}

void BotReport::Row(Runtime& runtime, double seconds, const std::string& milestone) {
    std::vector<TrackBase*> tracks;
    runtime.scene().FindComponents(tracks);
    int parked = 0;
    for (const TrackBase* track : tracks) {
        // A negative index is a slot without a car.
        for (const int model : track->carIndexes) parked += model >= 0 ? 1 : 0;
    }
    const CarInventory* owned = CarInventory::instance;
    const int waiting = owned != nullptr ? static_cast<int>(owned->cars.size()) : 0;
    const CustomerManager* customers = CustomerManager::instance;
    std::fprintf(file_, "%.1f,%d,%d,%d,%d,%lld,%lld,%lld,%s\n", seconds, Inventory::gold(), Inventory::enginePartCount(),
                 parked + waiting, parked, earned_, customers != nullptr ? customers->claimCount : 0LL,
                 customers != nullptr ? customers->giveUpCount : 0LL, milestone.c_str());
}

bool BotReport::Close(std::string& error) {
    if (file_ == nullptr) return true;
    // Both checks are needed: fclose flushes buffered rows and can fail even when no earlier write
    // did.
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (written && closed) return true;
    error = "cannot write " + path_;
    return false;
}

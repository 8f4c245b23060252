// The mix streamed into a WAV file as it is made (see Audio.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/audio/detail/WavFormat.h"

namespace {

using wav::HeaderBytes;
using wav::PutLittleEndian;
constexpr std::size_t MaxMarkerName = 31;  // longer names are cut
// What the markers can add at most: the cue chunk (12 + 24 each) and the label list (12 + 12 +
// the name, padded, each).
constexpr std::uint64_t MaxMarkerBytes = 24 + static_cast<std::uint64_t>(WavFileOutput::MaxMarkers) * (24 + 12 + MaxMarkerName + 1);
// The RIFF size field has 32 bits; the limit is kept in 64 so that sums compared with it don't
// wrap first.
constexpr std::uint64_t MaxRiffBytes = 0xffffffffu;

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

double WavFileOutput::LongestSeconds(int sampleRate) {
    // Sets aside the header and the largest possible marker chunks, then counts two bytes a
    // sample: at 44100 Hz each second takes 88200 bytes of what is left.
    const std::uint64_t room = MaxRiffBytes - 8 - HeaderBytes - MaxMarkerBytes;
    // A second of slack: the last frame may end past the run's length.
    return static_cast<double>(room / 2) / std::max(sampleRate, 1) - 1.0;
}

std::unique_ptr<WavFileOutput> WavFileOutput::Open(const std::string& path, int sampleRate, bool markers, std::string& error,
                                                   bool& refused) {
    // Tells the caller why opening failed: true when the path names something that isn't a regular
    // file, false for other errors such as a missing folder.
    refused = false;
    // Only a new file or a regular one is written; anything else is left exactly as it is. The
    // open never waits (a FIFO without a reader would hold it forever) and never truncates
    // before the file is known to be a regular one.
    struct stat info {};
    // A failing stat is no error here: the file may simply not exist yet, and open reports
    // anything worse.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        refused = true;
        error = path + " is " + KindOf(info.st_mode) + ", not a sound file: give the path of a new or a regular file";
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // ENXIO is a FIFO without a reader, EISDIR a folder: both can still turn up if the path
        // changed after the stat.
        refused = errno == ENXIO || errno == EISDIR;
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Checks the descriptor itself, since the path may name something else by now than it did at
    // the stat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refused = true;
        error = path + " is " + KindOf(info.st_mode) + ", not a sound file: give the path of a new or a regular file";
        return nullptr;
    }
    // Only now is the old content dropped. Clearing the flags takes O_NONBLOCK off again, so later
    // writes wait as usual.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        // The message is built before close, which may change errno.
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // The object owns the descriptor from here on, so the early return below closes it through the
    // destructor.
    auto output = std::unique_ptr<WavFileOutput>(new WavFileOutput(path, fd, std::max(sampleRate, 1), markers));
    // Holds the header's place at the front: its sizes aren't known until Close, which writes over
    // these zeros.
    const unsigned char placeholder[HeaderBytes] = {};
    output->Put(placeholder, sizeof placeholder);
    if (!output->error_.empty()) {
        error = output->error_;
        return nullptr;
    }
    return output;
}

WavFileOutput::WavFileOutput(std::string path, int fd, int sampleRate, bool markers)
    : path_(std::move(path)), fd_(fd), sampleRate_(sampleRate), markers_(markers) {
    pending_.reserve(PendingBytes);
    if (markers_) marks_.reserve(1024);
}

WavFileOutput::~WavFileOutput() {
    // Only closes the descriptor. Without a call to Close first, pending samples are lost and the
    // header stays zero.
    if (fd_ >= 0) ::close(fd_);
}

int WavFileOutput::SamplesWanted(double frameSeconds) {
    // The fraction carries over to the next frame: with 551.25 samples owed a frame, four frames
    // give 551, 551, 551 and 552.
    owed_ += std::max(frameSeconds, 0.0) * sampleRate_;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    return static_cast<int>(whole);
}

void WavFileOutput::Put(const unsigned char* bytes, std::size_t count) {
    // A write may take only part of the bytes, so the rest is tried again. The first error stays
    // in error_ and turns every later Put into a no-op.
    while (error_.empty() && count > 0) {
        const ssize_t done = ::write(fd_, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            error_ = path_ + ": " + (done < 0 ? std::strerror(errno) : "nothing more could be written");
            return;
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
}

void WavFileOutput::Flush() {
    Put(pending_.data(), pending_.size());
    pending_.clear();
}

void WavFileOutput::Write(std::span<const float> samples) {
    if (!error_.empty()) return;
    for (const float x : samples) {
        const auto value = wav::Pcm16(x);
        // Low byte first, as WAV wants: 0x1234 is stored as 34 12.
        pending_.push_back(static_cast<unsigned char>(value & 0xff));
        pending_.push_back(static_cast<unsigned char>(value >> 8));
        if (pending_.size() >= PendingBytes) Flush();
    }
    // Moves on after the whole block, so it is also the sample position that OnStarted gives its
    // markers.
    written_ += static_cast<long long>(samples.size());
}

void WavFileOutput::OnStarted(const AudioEvent& event) {
    if (!markers_ || marks_.size() >= MaxMarkers) return;
    // The marker sits at the samples written so far: an event reported before its block is written
    // marks that block's first sample.
    marks_.push_back({static_cast<std::uint32_t>(written_), event.sound.substr(0, MaxMarkerName)});
}

bool WavFileOutput::Close(std::string& error) {
    if (fd_ < 0) {
        error = path_ + ": already closed";
        return false;
    }
    // The last samples must be in the file before the marker chunks, which follow the data.
    Flush();
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(written_) * 2;
    std::uint64_t markerBytes = 0;
    if (error_.empty() && !marks_.empty()) {
        // The cue points, then their labels: where each sound started, by name.
        std::vector<unsigned char> chunk(12 + 24 * marks_.size());
        // The size field leaves out the chunk's first 8 bytes: two markers make a chunk of 60
        // bytes with a size of 52.
        std::memcpy(chunk.data(), "cue ", 4);
        PutLittleEndian(chunk.data() + 4, static_cast<std::uint32_t>(4 + 24 * marks_.size()), 4);
        PutLittleEndian(chunk.data() + 8, static_cast<std::uint32_t>(marks_.size()), 4);
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            unsigned char* at = chunk.data() + 12 + 24 * i;
            // Ids count from 1, and the labels below use the same ids to find their cue point.
            PutLittleEndian(at, static_cast<std::uint32_t>(i + 1), 4);
            PutLittleEndian(at + 4, marks_[i].sample, 4);
            std::memcpy(at + 8, "data", 4);
            // Bytes 12 to 19 of the entry keep the vector's zeros.
            PutLittleEndian(at + 20, marks_[i].sample, 4);
        }
        std::vector<unsigned char> labels(12);
        std::memcpy(labels.data(), "LIST", 4);
        std::memcpy(labels.data() + 8, "adtl", 4);
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            const std::string_view name = marks_[i].name;
            const std::size_t text = name.size() + 1;  // with its terminating zero
            const std::size_t at = labels.size();
            // Chunks start on even offsets. A name of 4 letters has 5 bytes of text and one of
            // padding, 18 in all, while its size field says 9: the padding isn't counted.
            labels.resize(at + 12 + text + (text & 1), 0);
            std::memcpy(labels.data() + at, "labl", 4);
            PutLittleEndian(labels.data() + at + 4, static_cast<std::uint32_t>(4 + text), 4);
            PutLittleEndian(labels.data() + at + 8, static_cast<std::uint32_t>(i + 1), 4);
            std::memcpy(labels.data() + at + 12, name.data(), name.size());
        }
        // Filled in last, when the length of all labels is known.
        PutLittleEndian(labels.data() + 4, static_cast<std::uint32_t>(labels.size() - 8), 4);
        Put(chunk.data(), chunk.size());
        Put(labels.data(), labels.size());
        markerBytes = chunk.size() + labels.size();
    }
    // Checked in 64 bits before the casts below could cut the sizes short. On failure the header
    // keeps its zeros and Close returns false.
    if (error_.empty() && HeaderBytes - 8 + dataBytes + markerBytes > MaxRiffBytes) {
        error_ = path_ + ": the sound is too long for a WAV file's header";
    }
    if (error_.empty()) {
        unsigned char header[HeaderBytes];
        wav::WriteHeader(header, sampleRate_, static_cast<std::uint32_t>(dataBytes),
                         static_cast<std::uint32_t>(HeaderBytes - 8 + dataBytes + markerBytes));
        // The header goes in last, so it gets its sizes only after all earlier writes have worked.
        if (::lseek(fd_, 0, SEEK_SET) != 0) {
            error_ = path_ + ": " + std::strerror(errno);
        } else {
            Put(header, sizeof header);
        }
    }
    // Closing can report a late write error, but an earlier error is the one kept.
    if (::close(fd_) != 0 && error_.empty()) error_ = path_ + ": " + std::strerror(errno);
    // Keeps the destructor from closing the descriptor twice and makes a second Close fail.
    fd_ = -1;
    error = error_;
    return error_.empty();
}

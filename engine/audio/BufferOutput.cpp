/*
 * Two ways of keeping a mix without a sound device. BufferOutput holds samples and start events in
 * memory up to capacities fixed at construction, so a long run stops recording instead of growing.
 * WriteWav puts a finished run of samples into a 16-bit WAV file in one call.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/audio/detail/WavFormat.h"

BufferOutput::BufferOutput(int sampleRate, double recordSeconds, int eventCapacity)
    : sampleRate_(std::max(sampleRate, 1)),
      recordCapacity_(static_cast<std::size_t>(std::max(recordSeconds, 0.0) * sampleRate_)),
      eventCapacity_(static_cast<std::size_t>(std::max(eventCapacity, 0))) {
    // Reserved up front: Write and OnStarted stop at these capacities, so neither reallocates.
    samples_.reserve(recordCapacity_);
    events_.reserve(eventCapacity_);
}

int BufferOutput::SamplesWanted(double frameSeconds) {
    // The fraction is carried between calls so rounding never drifts: 12.5 samples owed gives 12
    // and leaves 0.5, and the next 12.5 gives 13.
    owed_ += std::max(frameSeconds, 0.0) * sampleRate_;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    return static_cast<int>(whole);
}

void BufferOutput::Write(std::span<const float> samples) {
    // Counts every sample offered, including those dropped below once the recording is full.
    written_ += static_cast<long long>(samples.size());
    const std::size_t room = recordCapacity_ - samples_.size();
    const std::size_t kept = std::min(room, samples.size());
    samples_.insert(samples_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(kept));
}

void BufferOutput::OnStarted(const AudioEvent& event) {
    if (events_.size() < eventCapacity_) events_.push_back(event);
}

int BufferOutput::Count(std::string_view sound) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [sound](const AudioEvent& e) { return e.sound == sound; }));
}

void BufferOutput::Clear() {
    samples_.clear();
    events_.clear();
}

bool WriteWav(const std::string& path, std::span<const float> samples, int sampleRate, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    unsigned char header[wav::HeaderBytes];
    wav::WriteHeader(header, sampleRate, dataBytes, 36 + dataBytes);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    unsigned char chunk[2048];
    std::size_t filled = 0;
    for (std::size_t i = 0; ok && i < samples.size(); ++i) {
        const std::uint16_t value = wav::Pcm16(samples[i]);
        wav::PutLittleEndian(chunk + filled, value, 2);
        filled += 2;
        // Flushes a full chunk of 1024 samples, or the shorter last one.
        if (filled == sizeof chunk || i + 1 == samples.size()) {
            ok = std::fwrite(chunk, 1, filled, file) == filled;
            filled = 0;
        }
    }
    // Buffered bytes may only reach the disk here, so a failed close is a failed write.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) error = path + ": could not write the file";
    return ok;
}

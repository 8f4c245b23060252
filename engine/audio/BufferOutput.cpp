#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/audio/Audio.h"

BufferOutput::BufferOutput(int sampleRate, double recordSeconds, int eventCapacity)
    : sampleRate_(std::max(sampleRate, 1)),
      recordCapacity_(static_cast<std::size_t>(std::max(recordSeconds, 0.0) * sampleRate_)),
      eventCapacity_(static_cast<std::size_t>(std::max(eventCapacity, 0))) {
    samples_.reserve(recordCapacity_);
    events_.reserve(eventCapacity_);
}

int BufferOutput::SamplesWanted(double frameSeconds) {
    owed_ += std::max(frameSeconds, 0.0) * sampleRate_;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    return static_cast<int>(whole);
}

void BufferOutput::Write(std::span<const float> samples) {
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

namespace {

void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

bool WriteWav(const std::string& path, std::span<const float> samples, int sampleRate, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutLittleEndian(header + 4, 36 + dataBytes, 4);
    PutLittleEndian(header + 16, 16, 4);  // fmt chunk size
    PutLittleEndian(header + 20, 1, 2);   // PCM
    PutLittleEndian(header + 22, 1, 2);   // mono
    PutLittleEndian(header + 24, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(header + 28, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes a second
    PutLittleEndian(header + 32, 2, 2);                                           // bytes a sample
    PutLittleEndian(header + 34, 16, 2);                                          // bits a sample
    std::memcpy(header + 36, "data", 4);
    PutLittleEndian(header + 40, dataBytes, 4);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    unsigned char chunk[2048];
    std::size_t filled = 0;
    for (std::size_t i = 0; ok && i < samples.size(); ++i) {
        const float x = std::clamp(samples[i], -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::lround(x * 32767.0f));
        PutLittleEndian(chunk + filled, static_cast<std::uint16_t>(value), 2);
        filled += 2;
        if (filled == sizeof chunk || i + 1 == samples.size()) {
            ok = std::fwrite(chunk, 1, filled, file) == filled;
            filled = 0;
        }
    }
    if (std::fclose(file) != 0) ok = false;
    if (!ok) error = path + ": could not write the file";
    return ok;
}

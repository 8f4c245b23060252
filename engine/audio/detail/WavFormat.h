#pragma once
// The 16-bit mono PCM WAV file as both writers make it (WriteWav for a recording in memory,
// WavFileOutput for a mix streamed to its file): the 44-byte header and a sample's bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wav {

inline constexpr std::size_t HeaderBytes = 44;

inline void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// riffBytes: what the RIFF chunk holds after its own 8 bytes (the header's other 36, the data and
// any chunks after it).
inline void WriteHeader(unsigned char (&header)[HeaderBytes], int sampleRate, std::uint32_t dataBytes, std::uint32_t riffBytes) {
    std::memcpy(header, "RIFF\0\0\0\0WAVEfmt ", 16);
    PutLittleEndian(header + 4, riffBytes, 4);
    PutLittleEndian(header + 16, 16, 4);  // fmt chunk size
    PutLittleEndian(header + 20, 1, 2);   // PCM
    PutLittleEndian(header + 22, 1, 2);   // mono
    PutLittleEndian(header + 24, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(header + 28, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes a second
    PutLittleEndian(header + 32, 2, 2);                                           // bytes a sample
    PutLittleEndian(header + 34, 16, 2);                                          // bits a sample
    std::memcpy(header + 36, "data", 4);
    PutLittleEndian(header + 40, dataBytes, 4);
}

// A sample in [-1, 1] (clamped) as the file's 16 bits.
inline std::uint16_t Pcm16(float x) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)));
}

}  // namespace wav

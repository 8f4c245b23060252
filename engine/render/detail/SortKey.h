#pragma once
// Sort keys shared by the draw list and the particle pass.
#include <cstdint>
#include <cstring>

namespace detail {

// A float's bits as an unsigned that sorts in the same order as the float.
inline std::uint32_t SortableBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

}  // namespace detail

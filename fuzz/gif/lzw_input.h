// The input of the LZW fuzz target: four bytes of settings, then the
// compressed data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::fuzz {

struct LzwInput {
    int codeSize; // 0 to 11: the invalid ones test the check
    int width;    // 0 to 255
    int height;   // 0 to 255
    bool interlaced;
    const uint8_t* data;
    size_t size;
};

constexpr size_t kLzwHeader = 4;

inline bool ParseLzwInput(const uint8_t* bytes, size_t size, LzwInput& in) {
    if (size < kLzwHeader)
        return false;
    in = {bytes[0] % 12,       bytes[1],           bytes[2],
          (bytes[3] & 1) != 0, bytes + kLzwHeader, size - kLzwHeader};
    return true;
}

} // namespace kv::fuzz

/*
 * Bounds-checked reads over the in-memory GIF bytes. Each reader calls Need first, so a failed
 * read throws before the position moves.
 */
#include "imaging/rn_gif_stream.h"

#include "toolkit/errors.h"

#include <cstring>

namespace kv {

void TGIFStream::Need(size_t count) const {
    // The first test catches a position set past the end; the second compares against the
    // remainder so position plus count cannot overflow.
    if (FPosition > FBytes.size() || count > FBytes.size() - FPosition)
        throw EReadError();
}

uint8_t TGIFStream::ReadByte() {
    Need(1);
    return FBytes[FPosition++];
}

uint16_t TGIFStream::ReadWord() {
    Need(2);
    // Example: bytes 0x34 0x12 give 0x1234.
    const uint16_t value = static_cast<uint16_t>(FBytes[FPosition] | FBytes[FPosition + 1] << 8);
    FPosition += 2;
    return value;
}

void TGIFStream::Read(uint8_t* buffer, size_t count) {
    Need(count);
    // An empty vector may have a null data(), so a zero-length read skips memcpy.
    if (count > 0)
        std::memcpy(buffer, FBytes.data() + FPosition, count);
    FPosition += count;
}

void TGIFStream::Skip(size_t count) {
    Need(count);
    FPosition += count;
}

void TGIFStream::AppendTo(std::vector<uint8_t>& target, size_t count) {
    Need(count);
    const auto from = FBytes.begin() + static_cast<std::ptrdiff_t>(FPosition);
    target.insert(target.end(), from, from + static_cast<std::ptrdiff_t>(count));
    FPosition += count;
}

} // namespace kv

/*
 * Provides the generic stream helpers built on Read, Write and Seek, and the memory stream over a
 * byte vector. The memory stream's position may lie past the end of its bytes: reads there return
 * nothing, and a write fills the gap.
 */
#include "toolkit/stream.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kv {

// For example, position 10 in a 50-byte stream: seeking to the end returns 50, then the position
// goes back to 10.
std::int64_t TStream::Size() {
    const std::int64_t position = Position();
    const std::int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, size_t count) {
    // A zero count never calls Read. A short read raises the error even though some bytes were
    // consumed.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError();
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // The position can exceed the size after a Seek, so the subtraction is guarded to avoid
    // wrapping around.
    const size_t n = position_ < bytes_.size() ? std::min(count, bytes_.size() - position_) : 0;
    if (n != 0)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0)
        return 0;
    // Writing past the end grows the buffer; resize fills any gap between the old end and the
    // position with zeros.
    if (bytes_.size() < position_ + count)
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == soBeginning ? 0
                              : origin == soCurrent ? static_cast<std::int64_t>(position_)
                                                    : static_cast<std::int64_t>(bytes_.size());
    const std::int64_t target = base + offset;
    // Only positions before the start are refused; positions past the end are accepted.
    if (target < 0)
        throw EReadError("Stream seek error");
    position_ = static_cast<size_t>(target);
    return target;
}

std::vector<std::uint8_t> TMemoryStream::TakeBytes() {
    position_ = 0;
    // Leaves the stream empty at position 0, handing the buffer over without copying it.
    return std::exchange(bytes_, {});
}

void TMemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

} // namespace kv

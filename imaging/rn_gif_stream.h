// The bytes of a GIF file in memory with a read position. Every read stops at
// the end of the data: asking for more than is left raises the stream read
// error and reads nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

class TGIFStream {
public:
    explicit TGIFStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    size_t Size() const { return FBytes.size(); }
    size_t Position() const { return FPosition; }
    void SetPosition(size_t position) { FPosition = position; }
    bool AtEnd() const { return FPosition >= FBytes.size(); }

    uint8_t ReadByte();
    uint16_t ReadWord(); // little-endian
    void Read(uint8_t* buffer, size_t count);
    void Skip(size_t count);
    void AppendTo(std::vector<uint8_t>& target, size_t count);

private:
    void Need(size_t count) const;

    std::vector<uint8_t> FBytes;
    size_t FPosition = 0;
};

} // namespace kv

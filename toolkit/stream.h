// Streams: a byte source and sink with a position. Graphics load from and
// save to them; the memory stream holds a whole file while it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Up to `count` bytes; returns how many were read (0 at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Returns how many bytes were written.
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // The new position; a position before the start raises EReadError.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
    std::int64_t Size();

    // Exactly `count` bytes, or EReadError ("Stream read error").
    void ReadBuffer(void* buffer, size_t count);
    // Exactly `count` bytes, or EWriteError ("Stream write error").
    void WriteBuffer(const void* buffer, size_t count);
};

// A stream over a growable byte buffer.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    explicit TMemoryStream(std::span<const std::uint8_t> bytes)
        : bytes_(bytes.begin(), bytes.end()) {}

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes();
    void Clear();

    // The whole file (EFOpenError, EReadError), position 0.
    void LoadFromFile(const std::string& path);
    // Replaces the file whole (EFCreateError, EWriteError).
    void SaveToFile(const std::string& path) const;

private:
    std::vector<std::uint8_t> bytes_;
    size_t position_ = 0;
};

} // namespace kv

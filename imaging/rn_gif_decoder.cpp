#include "imaging/rn_gif_decoder.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace kv {

namespace {

constexpr int kMaxCodeWidth = 12;
constexpr int kTableSize = 1 << kMaxCodeWidth;

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t r = 0;
        for (int i = 0; i < 8; ++i)
            r |= ((v >> (8 * i)) & 0xFF) << (8 * (7 - i));
        v = r;
    }
    return v;
}

// Copies a string of more than 16 bytes from earlier output in 16-byte moves,
// which may write up to 15 bytes past dst + n. The source starts at least 16
// bytes before the target (a string that repeats itself starts its own length
// less one before), so each move reads only bytes already in place.
inline void CopyLongString(uint8_t* dst, const uint8_t* src, size_t n) {
    for (size_t i = 0; i < n; i += 16)
        std::memcpy(dst + i, src + i, 16);
}

// The byte of each literal code (code size 9 has literals up to 511), with
// room behind the last for a 16-byte move.
constexpr auto kLiteralBytes = [] {
    std::array<uint8_t, 512 + 16> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}();

} // namespace

TDecoder::TDecoder(int codeSize, std::span<const uint8_t> data) : FCodeSize(codeSize), FData(data) {
    if (codeSize < 2 || codeSize > 9)
        throw EInvalidGraphicOperation(Format("Invalid LZW Code Size: %d", codeSize));
    FClearCode = 1 << codeSize;
    FEndCode = FClearCode + 1;
    FMaxLiteral = FClearCode - 1;
}

int TDecoder::NextRow(int row, int height, int& pass) {
    static constexpr int kFirst[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    if (pass < 4)
        row += kStep[pass];
    while (row >= height) {
        ++pass;
        if (pass > 3)
            break;
        row = kFirst[pass];
    }
    return row;
}

void TDecoder::Decode(uint8_t* pixels, int width, int height, bool interlaced) {
    const uint64_t total =
        static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
    FWritten = 0;
    // Interlaced rows arrive in pass order: they are decoded in arrival order,
    // then each is moved to its place, also when the decoding fails part way.
    std::vector<uint8_t> arrival(interlaced ? static_cast<size_t>(total) : 0);
    uint8_t* const out = interlaced ? arrival.data() : pixels;
    struct Finish {
        TDecoder& decoder;
        uint8_t* out;
        uint64_t total;
        uint8_t* pixels;
        int width, height;
        bool interlaced;
        ~Finish() {
            // The copying of strings may run a few bytes ahead of the output;
            // what the data did not reach is index 0.
            const uint64_t written = std::min(decoder.FWritten, total);
            if (total == 0)
                return;
            std::memset(out + written, 0, static_cast<size_t>(total - written));
            if (!interlaced)
                return;
            const uint8_t* from = out;
            for (int row = 0, pass = 0; row < height; row = NextRow(row, height, pass)) {
                std::memcpy(pixels + static_cast<size_t>(row) * static_cast<size_t>(width), from,
                            static_cast<size_t>(width));
                from += width;
            }
        }
    } finish{*this, out, total, pixels, width, height, interlaced};
    Run(out, total);
}

// Each code's string is known by its length and by where it was written
// before: the string of a new entry is the previous code's string followed by
// the first byte of the current one, which is exactly what the output holds at
// the previous code's position. Strings are therefore copied from the output
// itself (literals from a table of their bytes), and the string table holds
// no bytes at all. Output past `total` is dropped; such positions are never
// copied from, since every later string starts there or further on.
void TDecoder::Run(uint8_t* out, uint64_t total) {
    const uint8_t* source[kTableSize];
    uint16_t length[kTableSize];
    for (int c = 0; c <= FMaxLiteral; ++c) {
        source[c] = &kLiteralBytes[c];
        length[c] = 1;
    }

    const uint8_t* p = FData.data();
    const uint8_t* const end = p + FData.size();
    uint64_t bits = 0; // unread bits, least significant first
    int bitCount = 0;
    int width = 0, freeCode = 0, maxCode = 0;
    int oldCode = 0;
    uint64_t oldPos = 0;
    uint64_t pos = 0;

    auto reset = [&] {
        width = FCodeSize + 1;
        freeCode = FEndCode + 1;
        maxCode = 1 << width;
    };
    // False when the data end before the code does.
    auto next = [&](int& code) {
        if (bitCount < width) {
            if (end - p >= 8) {
                bits |= Load64(p) << bitCount;
                p += (63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                while (bitCount <= 56 && p < end) {
                    bits |= static_cast<uint64_t>(*p++) << bitCount;
                    bitCount += 8;
                }
                if (bitCount < width)
                    return false;
            }
        }
        code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        return true;
    };
    // `definedNow`: the code is the entry defined for it just now, whose last
    // byte is its own first.
    auto emit = [&](int code, bool definedNow) {
        const uint8_t* const from = source[code];
        const size_t n = length[code];
        if (n <= 16 && pos + 16 <= total) {
            // Most strings are short: one 16-byte move, loaded before it is stored.
            uint8_t chunk[16];
            std::memcpy(chunk, from, 16);
            std::memcpy(out + pos, chunk, 16);
            // The entry defined just now ends with its own first byte, which
            // the move could not see yet.
            if (definedNow)
                out[pos + n - 1] = out[pos];
        } else if (pos + n + 16 <= total) {
            CopyLongString(out + pos, from, n);
        } else if (pos < total) {
            const size_t fit = static_cast<size_t>(std::min<uint64_t>(n, total - pos));
            for (size_t i = 0; i < fit; ++i)
                out[pos + i] = from[i];
        }
        oldPos = pos;
        pos += n;
        oldCode = code;
    };
    auto fail = [&](auto&& error) {
        FWritten = pos;
        throw error;
    };

    auto decode = [&] {
        reset();
        bool afterClear = false; // only clear codes since the last clear
        int code;
        if (!next(code))
            return;
        for (;;) {
            // The first code of a table: at the start of the data or after a clear.
            if (code == FClearCode) {
                reset(); // clears in a row act as one
                afterClear = true;
                if (!next(code))
                    return;
                continue;
            }
            if (code == FEndCode) {
                if (afterClear)
                    fail(EReadError("Invalid stream format"));
                return;
            }
            afterClear = false;
            // Taken as a literal, and no entry is made; one beyond the defined
            // codes counts as 0.
            emit(code >= freeCode ? 0 : code, false);

            // The rest of the table, up to a clear or the end code.
            for (;;) {
                if (!next(code))
                    return;
                if (static_cast<unsigned>(code - FClearCode) <= 1u)
                    break;
                if (code > freeCode)
                    fail(EReadError("Invalid stream format"));
                source[freeCode] = out + std::min(oldPos, total);
                length[freeCode] = static_cast<uint16_t>(length[oldCode] + 1);
                if (++freeCode >= maxCode) {
                    if (width < kMaxCodeWidth) {
                        maxCode <<= 1;
                        ++width;
                    } else {
                        // The table is full. An encoder may defer the clear
                        // code: 12-bit codes go on against the full table,
                        // defining nothing, until a clear or the end code.
                        emit(code, code == freeCode - 1);
                        for (;;) {
                            if (!next(code))
                                return;
                            if (static_cast<unsigned>(code - FClearCode) <= 1u)
                                break;
                            emit(code, false);
                        }
                        break;
                    }
                }
                emit(code, code == freeCode - 1);
            }
            if (code == FEndCode)
                return;
        }
    };
    decode();
    FWritten = pos;
}

} // namespace kv

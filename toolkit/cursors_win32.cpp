#include "toolkit/cursors.h"

#include <cstdint>

namespace kv {

namespace {

// The drag cursor: the arrow with a sheet of paper below its tip's right.
// B black, W white, anything else transparent; hot spot at the tip.
const char* const kDragCursor[] = {
    "B",
    "BB",
    "BWB",
    "BWWB",
    "BWWWB",
    "BWWWWB",
    "BWWWWWB",
    "BWWWWWWB",
    "BWWWWWWWB",
    "BWWWWWWWWB",
    "BWWWWWWWWWB",
    "BWWWWWWBBBBB",
    "BWWWBWWB",
    "BWWBBWWB",
    "BWB..BWWB",
    "BB...BWWB",
    "B.....BWWB",
    "......BWWB",
    ".......BB...BBBBBBBBB",
    "............BWWWWWWWB",
    "............BWBBBBBWB",
    "............BWWWWWWWB",
    "............BWBBBBBWB",
    "............BWWWWWWWB",
    "............BBBBBBBBB",
};

HCURSOR MakeDragCursor() {
    constexpr int kSize = 32;
    std::uint8_t andMask[kSize * kSize / 8];
    std::uint8_t xorMask[kSize * kSize / 8] = {};
    for (auto& b : andMask)
        b = 0xFF;
    int y = 0;
    for (const char* row : kDragCursor) {
        for (int x = 0; row[x] && x < kSize; ++x) {
            const int byte = y * kSize / 8 + x / 8;
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            if (row[x] == 'B' || row[x] == 'W')
                andMask[byte] &= static_cast<std::uint8_t>(~bit);
            if (row[x] == 'W')
                xorMask[byte] |= bit;
        }
        ++y;
    }
    return CreateCursor(GetModuleHandleA(nullptr), 0, 0, kSize, kSize, andMask, xorMask);
}

// Made once, destroyed at the end of the program.
struct DragCursor {
    HCURSOR handle = MakeDragCursor();
    ~DragCursor() {
        if (handle)
            DestroyCursor(handle);
    }
};

} // namespace

HCURSOR CursorHandle(TCursor cursor) {
    switch (cursor) {
    case crArrow:
        return LoadCursor(nullptr, IDC_ARROW);
    case crIBeam:
        return LoadCursor(nullptr, IDC_IBEAM);
    case crHandPoint:
        return LoadCursor(nullptr, IDC_HAND);
    case crDrag: {
        static const DragCursor drag;
        return drag.handle;
    }
    default:
        return nullptr;
    }
}

} // namespace kv

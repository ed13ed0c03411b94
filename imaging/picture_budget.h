// What one picture may cost this 32-bit program in memory, all copies
// counted: its decoded data, the bitmap drawn from it and what drawing takes.
// The size caps of the decoders are set so that the worst file of each kind
// stays well under it; a file asking for more is refused as invalid.
#pragma once

#include <cstdint>

namespace kv {

constexpr uint64_t kPictureMemoryBudget = 128ull * 1024 * 1024;

} // namespace kv

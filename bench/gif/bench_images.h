// The GIF files the benchmark decodes, generated when it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::bench {

struct BenchImage {
    std::string name;
    std::vector<uint8_t> gif;
    int64_t pixels; // of all frames together
};

std::vector<BenchImage> MakeBenchImages();

} // namespace kv::bench

// Timing for the Win32 benchmarks: each runs the measured work many times
// and prints its median and its fastest run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <windows.h>

namespace kv::bench {

inline double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline void Report(const char* what, int runs, const std::function<void()>& fn) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        fn();
        ms.push_back((Now() - start) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %7.3f ms   fastest %7.3f ms   (%d runs)\n", what, ms[ms.size() / 2],
                ms.front(), runs);
    std::fflush(stdout);
}

} // namespace kv::bench

// bench_startup [--runs N] MINIMAL.exe KAVORA.exe: the time from
// CreateProcess to the main window shown, painted and waiting for input
// (WaitForInputIdle once it is visible), for the bare yardstick program and
// for Kavora, started in turn; prints both medians and their ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "tests/support/process_window.h"

namespace {

constexpr double kGoal = 1.3;

struct Program {
    const char* path;
    const char* windowClass;
    std::vector<double> times; // milliseconds
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// One start: the time until the window is up and idle; the program is then
// closed through its window and waited for.
std::optional<double> TimeOneStart(const Program& program) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string command = std::string("\"") + program.path + "\"";
    const std::string folder = FolderOf(program.path);
    LARGE_INTEGER start, shown;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(program.path, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
        std::fprintf(stderr, "bench_startup: cannot start %s (%lu)\n", program.path,
                     GetLastError());
        return std::nullopt;
    }
    HWND found = nullptr;
    const DWORD limit = GetTickCount() + 20000;
    while (!found && GetTickCount() < limit &&
           WaitForSingleObject(info.hProcess, 1) == WAIT_TIMEOUT)
        found = kv::test::FindProcessWindow(info.dwProcessId, program.windowClass, true);
    if (found)
        WaitForInputIdle(info.hProcess, 20000);
    QueryPerformanceCounter(&shown);

    if (found)
        PostMessageA(found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (!found) {
        std::fprintf(stderr, "bench_startup: %s showed no %s window\n", program.path,
                     program.windowClass);
        return std::nullopt;
    }
    return Milliseconds(start, shown);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 15;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != 2 || runs < 1) {
        std::fprintf(stderr, "usage: bench_startup [--runs N] MINIMAL.exe KAVORA.exe\n");
        return 2;
    }
    Program programs[] = {{argv[first], "MinimalWindow", {}}, {argv[first + 1], "TfJatek", {}}};
    // One unmeasured start of each first: the files are then in the cache
    // for both alike.
    for (int run = -1; run < runs; ++run)
        for (Program& program : programs) {
            const std::optional<double> ms = TimeOneStart(program);
            if (!ms)
                return 1;
            if (run >= 0)
                program.times.push_back(*ms);
        }

    const double minimal = Median(programs[0].times), kavora = Median(programs[1].times);
    const double ratio = kavora / minimal;
    std::printf("start-up to the main window, median of %d runs\n", runs);
    for (const Program& program : programs) {
        const auto [fastest, slowest] =
            std::minmax_element(program.times.begin(), program.times.end());
        std::printf("  %-40s %7.1f ms (%.1f to %.1f)\n", program.path, Median(program.times),
                    *fastest, *slowest);
    }
    std::printf("  ratio %.2f, goal at most %.1f: %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "missed");
    return 0;
}

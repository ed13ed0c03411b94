// Hands files and addresses to the shell from threads of their own. The
// shell may take long (it starts a browser, or asks a running one), and the
// window that asked goes on at once. Failures are not reported: the shell
// shows its own where it has any.
#pragma once

#include <future>
#include <string>
#include <vector>

#include <windows.h>

namespace kv {

class TShellOpener {
public:
    TShellOpener() = default;
    // Waits for the opens still running, so that none is cut off by the
    // program's end.
    ~TShellOpener() = default;
    TShellOpener(const TShellOpener&) = delete;
    TShellOpener& operator=(const TShellOpener&) = delete;

    // ShellExecuteA with the default verb, an empty directory and these
    // arguments; returns before the shell does.
    void Open(HWND owner, const std::string& file, const std::string& parameters, int show);

private:
    std::vector<std::future<void>> opens_;
};

} // namespace kv

#include "toolkit/shell_open.h"

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>

namespace kv {

void TShellOpener::Open(HWND owner, const std::string& file, const std::string& parameters,
                        int show) {
    std::erase_if(opens_, [](const std::future<void>& open) {
        return open.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    opens_.push_back(std::async(std::launch::async, [owner, file, parameters, show] {
        // The shell's own objects want a single-threaded apartment, and no
        // DDE conversation of the old kind.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        ShellExecuteA(owner, nullptr, file.c_str(), parameters.c_str(), "", show);
        if (SUCCEEDED(com))
            CoUninitialize();
    }));
}

} // namespace kv

// The main window at work, timed: Makelist over 500 play data files, and a
// link click up to the presented e-mail (the shell and the banner download
// started, not waited for). Makelist searches the program's own folder, so
// the benchmark copies itself into a scratch folder with the files and runs
// there. Prints the median and the fastest of many runs; --smoke runs each
// once.
#include "app/form_classes.h"
#include "app/jatek.h"
#include "playdata/lotto_form.h"
#include "toolkit/application.h"
#include "toolkit/string_list.h"
#include "web/httpget.h"
#include "tests/support/wait_for.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/support/timing_win32.h"

namespace kv {
namespace {

constexpr int kFiles = 500;
const char kMarker[] = "bench-folder.txt";

using bench::Report;

std::string ExeFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string PlayData(const std::string& web) {
    return web + "\r\njatekos@example.com\r\n#92#78#12#37#34#10#14#47\r\n1 2 3 4 5\r\n\r\n\r\n\r\n\r\n\r\n";
}

// In the scratch folder: the windows as at start-up, then the timings.
int RunHere(int runs) {
    TApplication app;
    app.SetTitle("Pelmora");
    RegisterFormClasses();
    auto* jatek = app.CreateForm<TfJatek>();
    auto* data = app.CreateForm<TfData>();
    jatek->SetDataWindow(data);
    data->SetHost(jatek);
    std::printf("%d play data files listed\n", jatek->EntryNames().Count());

    // The banner's host does not resolve ("127.0.0.1:9" is taken for a name):
    // each download starts and fails at once instead of running on past the
    // end of the benchmark.
    jatek->getweb1->SetURL("http://127.0.0.1:9/expad.gif");
    Report("Makelist, 500 files", runs, [&] { jatek->Makelist(); });
    // The shell is handed an address it cannot open, so that no browser
    // starts for every run; the banner download runs on in its thread.
    Report("link click to the presented e-mail", runs, [&] { jatek->Golink("Empty0000"); });
    Report("link click, a web page handed to the shell", std::min(runs, 20),
           [&] { jatek->Golink("Web"); });
    test::WaitFor([&] { return !jatek->getweb1->Busy(); });
    return 0;
}

// Copies this program into a scratch folder with 500 play data files and
// runs it there.
int RunInScratchFolder(const char* arguments) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "kavora-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string exe = folder + "\\bench_app.exe";
    CopyFileA(self, exe.c_str(), FALSE);
    WriteFile(folder + "\\" + kMarker, "");
    std::vector<std::string> files = {"Web.lot"};
    WriteFile(folder + "\\Web.lot", PlayData("http://lotto.example/"));
    for (int i = 0; i < kFiles - 1; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Empty%04d.lot", i);
        files.push_back(name);
        WriteFile(folder + "\\" + name, PlayData(""));
    }

    std::string command = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    DWORD code = 1;
    if (CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.c_str(), &startup, &info)) {
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    for (const std::string& name : files)
        DeleteFileA((folder + "\\" + name).c_str());
    for (const char* name : {kMarker, "expad.gif", "bench_app.exe"})
        DeleteFileA((folder + "\\" + name).c_str());
    RemoveDirectoryA(folder.c_str());
    return static_cast<int>(code);
}

} // namespace
} // namespace kv

int main(int argc, char** argv) {
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const std::string marker = kv::ExeFolder() + "\\" + kv::kMarker;
    if (GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES)
        return kv::RunInScratchFolder(smoke ? "--smoke" : "");
    return kv::RunHere(smoke ? 1 : 200);
}

#include "toolkit/application.h"

#include "toolkit/form.h"
#include "toolkit/graphic_control.h"
#include "toolkit/program_icon.h"
#include "toolkit/thread.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cassert>

namespace kv {

namespace {

TApplication* g_application = nullptr;

void DisplayThroughApplication(const Exception& e) {
    Application().ShowException(e);
}

const char kApplicationClass[] = "TApplication";

// How long the program's end waits for workers that were told to stop.
constexpr unsigned long kWorkerEndTimeoutMs = 5000;

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The help page that stands beside a help file: its name with ".html".
std::string HelpPageOf(const std::string& helpFile) {
    const size_t name = helpFile.find_last_of("\\/:") + 1; // npos + 1 is 0
    const size_t dot = helpFile.rfind('.');
    const size_t stem = dot == std::string::npos || dot < name ? helpFile.size() : dot;
    return helpFile.substr(0, stem) + ".html";
}

// A file: URL of a local or network path, with the topic as its fragment.
std::string FileUrl(const std::string& path, const std::string& topic) {
    std::string url = path.rfind("\\\\", 0) == 0 ? "file:" : "file:///";
    for (const char c : path) {
        switch (c) {
        case '\\':
            url += '/';
            break;
        case ' ':
            url += "%20";
            break;
        case '#':
            url += "%23";
            break;
        case '%':
            url += "%25";
            break;
        default:
            url += c;
        }
    }
    return url + "#" + topic;
}

// The program that opens web addresses, or "" when none is known.
std::string WebBrowser() {
    char path[MAX_PATH] = {};
    DWORD size = sizeof path;
    if (AssocQueryStringA(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, "http", "open", path, &size) !=
        S_OK)
        return {};
    return path;
}

// Opens the help page at the topic's anchor. The shell takes a file URL for
// a file name and loses the anchor, so the browser gets the URL itself; with
// no browser known, the shell opens the page at its top.
bool OpenHelpPage(HWND owner, const std::string& page, const std::string& topic) {
    const std::string browser = WebBrowser();
    const std::string url = "\"" + FileUrl(page, topic) + "\"";
    const HINSTANCE result =
        browser.empty()
            ? ShellExecuteA(owner, nullptr, page.c_str(), "", "", SW_SHOWNORMAL)
            : ShellExecuteA(owner, nullptr, browser.c_str(), url.c_str(), "", SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

LRESULT CALLBACK ApplicationWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Closing the taskbar button closes the main form.
    if (msg == WM_CLOSE && g_application && g_application->MainForm()) {
        try {
            g_application->MainForm()->Close();
        } catch (...) {
            HandleException();
        }
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

// The window that a message box or the help viewer belongs to: the active
// one, else the main form.
HWND OwnerWindow(const TApplication& app) {
    if (HWND active = GetActiveWindow())
        return active;
    if (app.MainForm() && app.MainForm()->HandleAllocated())
        return app.MainForm()->Handle();
    return app.Handle();
}

} // namespace

TApplication::TApplication() : TComponent(nullptr) {
    assert(!g_application);
    g_application = this;
    SetExceptionDisplay(DisplayThroughApplication);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ApplicationWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kApplicationClass;
    // The class's icon: a window made with it costs Wine less than one given
    // its icon afterwards.
    wc.hIcon = ProgramIcon(false);
    wc.hIconSm = ProgramIcon(true);
    RegisterClassExA(&wc); // fails harmlessly when a second application registers again
    // A zero-sized captioned popup: invisible itself, it gives the program
    // its taskbar button while the forms it owns have none.
    handle_ = CreateWindowExA(0, kApplicationClass, title_.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, instance, nullptr);
}

TApplication::~TApplication() {
    // The forms go while the window that owns theirs still exists.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    mainForm_ = nullptr;
    // The workers that the components told to stop (a download cut short)
    // end before the program does; one stuck where it cannot be stopped (a
    // name lookup) is left to the process's end after a while.
    TThread::WaitForThreadsThatFreeThemselves(kWorkerEndTimeoutMs);
    if (helpUsed_)
        WinHelpA(handle_, helpFile_.c_str(), HELP_QUIT, 0);
    if (handle_)
        DestroyWindow(handle_);
    SetExceptionDisplay(nullptr);
    g_application = nullptr;
}

TApplication* ApplicationInstance() {
    return g_application;
}

TApplication& Application() {
    assert(g_application);
    return *g_application;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_)
        SetWindowTextA(handle_, title_.c_str());
}

int TApplication::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags) {
    HWND owner = OwnerWindow(*this);
    TDisabledTaskWindows disabled;
    return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

void TApplication::ShowMessage(const std::string& text) {
    ShowMessageBox(text, title_, MB_OK);
}

void TApplication::ShowException(const Exception& e) {
    ShowMessageBox(e.what(), title_, MB_OK | MB_ICONSTOP);
}

bool TApplication::HelpJump(const std::string& topicId) {
    if (helpFile_.empty())
        return false;
    // Windows 10 and later have no WinHelp viewer and no one makes .hlp files
    // any more: without one, the help page beside it opens in the browser.
    if (!IsFile(helpFile_)) {
        const std::string page = HelpPageOf(helpFile_);
        if (IsFile(page))
            return OpenHelpPage(OwnerWindow(*this), page, topicId);
    }
    helpUsed_ = true;
    const std::string macro = "JumpID(\"\",\"" + topicId + "\")";
    return WinHelpA(OwnerWindow(*this), helpFile_.c_str(), HELP_COMMAND,
                    reinterpret_cast<ULONG_PTR>(macro.c_str())) != FALSE;
}

int TApplication::Run() {
    if (mainForm_) {
        ShowWindow(handle_, SW_SHOWNOACTIVATE);
        mainForm_->Show();
    }
    while (HandleMessage()) {
    }
    return exitCode_;
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

bool TApplication::HandleMessage() {
    if (terminated_)
        return false;
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        return true;
    }
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        exitCode_ = static_cast<int>(msg.wParam);
        return false;
    }
    ProcessMessage(msg);
    return true;
}

void TApplication::ProcessMessage(MSG& msg) {
    // Tab and Shift+Tab move the focus through the form's controls in tab order.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        if (TWinControl* control = TWinControl::FromHandle(msg.hwnd)) {
            if (TForm* form = control->ParentForm()) {
                if (TWinControl* next =
                        form->FindNextControl(control, GetKeyState(VK_SHIFT) >= 0)) {
                    next->SetFocus();
                    return;
                }
            }
        }
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    TControlCanvas::FreeDeviceContexts();
}

void HandleException() {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        kv::ShowException(e);
    } catch (const std::exception& e) {
        kv::ShowException(Exception(e.what()));
    } catch (...) {
        kv::ShowException(Exception("Unknown exception"));
    }
}

namespace {

struct DisableSearch {
    HWND except;
    std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableWindow(HWND wnd, LPARAM lp) {
    auto* search = reinterpret_cast<DisableSearch*>(lp);
    if (wnd != search->except && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
        search->disabled->push_back(wnd);
        EnableWindow(wnd, FALSE);
    }
    return TRUE;
}

} // namespace

TDisabledTaskWindows::TDisabledTaskWindows(HWND except) : except_(except) {
    DisableSearch search = {except_, &disabled_};
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&search));
}

TDisabledTaskWindows::~TDisabledTaskWindows() {
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
        if (IsWindow(*it))
            EnableWindow(*it, TRUE);
    }
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length);
    return file.substr(0, file.find_last_of('\\') + 1);
}

} // namespace kv

#include "toolkit/application.h"

#include <cassert>

namespace kv {

namespace {
TApplication* g_application = nullptr;

void DisplayThroughApplication(const Exception& e) { Application().ShowException(e); }
} // namespace

TApplication::TApplication() {
    assert(!g_application);
    g_application = this;
    SetExceptionDisplay(DisplayThroughApplication);
}

TApplication::~TApplication() {
    SetExceptionDisplay(nullptr);
    g_application = nullptr;
}

TApplication& Application() {
    assert(g_application);
    return *g_application;
}

void TApplication::ShowMessage(const std::string& text) const {
    MessageBoxA(GetActiveWindow(), text.c_str(), title_.c_str(), MB_OK | MB_TASKMODAL);
}

void TApplication::ShowException(const Exception& e) const {
    MessageBoxA(GetActiveWindow(), e.what(), title_.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

int TApplication::Run() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace kv

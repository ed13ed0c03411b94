#include "toolkit/timer.h"

#include "toolkit/application.h"
#include "toolkit/form_loader.h"
#include "toolkit/graphic_control.h"

#include <map>

#include <windows.h>

namespace kv {

namespace {

// Timer ids are never reused, so a tick still queued for a timer that is gone
// finds nothing.
std::map<std::uintptr_t, TIntervalTimer*> g_timers;
std::uintptr_t g_lastId = 0;

LRESULT CALLBACK TimerWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        TIntervalTimer::Tick(static_cast<std::uintptr_t>(wp));
        TControlCanvas::FreeDeviceContexts();
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

// The message-only window that receives the ticks, made on first use in the
// user-interface thread and destroyed at the end of the program.
class TimerWindow {
public:
    TimerWindow() {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TimerWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TTimerWindow";
        RegisterClassExA(&wc);
        handle_ = CreateWindowExA(0, wc.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, wc.hInstance, nullptr);
        if (!handle_)
            throw Exception("Cannot create the timer window");
    }
    ~TimerWindow() { DestroyWindow(handle_); }
    TimerWindow(const TimerWindow&) = delete;
    TimerWindow& operator=(const TimerWindow&) = delete;
    HWND Handle() const { return handle_; }

private:
    HWND handle_;
};

HWND TimerWindowHandle() {
    static const TimerWindow window;
    return window.Handle();
}

} // namespace

TIntervalTimer::TIntervalTimer(int intervalMs, std::function<void()> onTick)
    : id_(++g_lastId), onTick_(std::move(onTick)) {
    if (!SetTimer(TimerWindowHandle(), id_, static_cast<UINT>(intervalMs), nullptr))
        throw Exception("Not enough timers available");
    g_timers[id_] = this;
}

TIntervalTimer::~TIntervalTimer() {
    KillTimer(TimerWindowHandle(), id_);
    g_timers.erase(id_);
}

void TIntervalTimer::Tick(std::uintptr_t id) {
    auto it = g_timers.find(id);
    // While its function or the display of its error runs (a message box runs
    // the messages, ticks included), the timer does not tick again.
    if (it == g_timers.end() || it->second->running_)
        return;
    it->second->running_ = true;
    try {
        // A copy: the function may free the timer that holds it.
        const std::function<void()> onTick = it->second->onTick_;
        onTick();
    } catch (...) {
        HandleException();
    }
    if (auto again = g_timers.find(id); again != g_timers.end())
        again->second->running_ = false;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    UpdateTimer();
}

void TTimer::SetEnabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    UpdateTimer();
}

void TTimer::SetInterval(int value) {
    if (value == interval_)
        return;
    interval_ = value;
    UpdateTimer();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    timer_.reset();
    if (enabled_ && interval_ > 0 && !Loading())
        timer_ = std::make_unique<TIntervalTimer>(interval_, [this] { Timer(); });
}

void TTimer::Timer() {
    // A copy, and no member is touched afterwards: the handler may free this timer.
    const TNotifyEvent handler = OnTimer;
    if (handler)
        handler(this);
}

bool TTimer::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "Enabled")
        SetEnabled(p.AsBool());
    else if (p.name == "Interval")
        SetInterval(p.AsInt());
    else if (p.name == "OnTimer")
        OnTimer = reader.Handler<TNotifyEvent>(p);
    else
        return TComponent::ReadProperty(p, reader);
    return true;
}

} // namespace kv

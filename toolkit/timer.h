// Interval timers of the user-interface thread (SetTimer on a hidden window
// of the toolkit, so they tick in every message loop of that thread).
#pragma once

#include "toolkit/component.h"
#include "toolkit/control_types.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kv {

// Calls its function every `intervalMs` milliseconds until it is destroyed.
// The function may destroy or replace the timer from inside its own tick.
// Exceptions from it are shown by the standard exception display. The timer
// does not tick again before its function and the display have returned.
class TIntervalTimer {
public:
    TIntervalTimer(int intervalMs, std::function<void()> onTick);
    ~TIntervalTimer();
    TIntervalTimer(const TIntervalTimer&) = delete;
    TIntervalTimer& operator=(const TIntervalTimer&) = delete;

    // Called by the timer window with a tick of timer `id`.
    static void Tick(std::uintptr_t id);

private:
    std::uintptr_t id_;
    std::function<void()> onTick_;
    bool running_ = false;
};

// The timer component: OnTimer every Interval milliseconds while Enabled.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Milliseconds; 0 stops the timer.
    int Interval() const { return interval_; }
    void SetInterval(int value);

    // May set the timer's properties, or free the timer, from inside.
    TNotifyEvent OnTimer;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    void Loaded() override;

private:
    void UpdateTimer();
    void Timer();

    bool enabled_ = true;
    int interval_ = 1000;
    std::unique_ptr<TIntervalTimer> timer_;
};

} // namespace kv

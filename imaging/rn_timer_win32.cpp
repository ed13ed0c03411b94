/*
 * Gives the timer pool its Win32 clock and timers. The clock is GetTickCount, and each started
 * timer is a toolkit interval timer held as a member, so it lives exactly as long as the returned
 * unique_ptr.
 */
#include "imaging/rn_timer_win32.h"

#include "toolkit/timer.h"

#include <windows.h>

namespace kv {

namespace {

class TRnWin32IntervalTimer : public TRnIntervalTimer {
public:
    TRnWin32IntervalTimer(int intervalMs, std::function<void()> onTick)
        : timer_(intervalMs, std::move(onTick)) {}

private:
    TIntervalTimer timer_;
};

} // namespace

uint32_t TRnWin32TimerHost::TickCount() {
    // A 32-bit count of milliseconds, so it wraps to zero after about 49.7 days.
    return GetTickCount();
}

std::unique_ptr<TRnIntervalTimer> TRnWin32TimerHost::StartTimer(int intervalMs,
                                                                std::function<void()> onTick) {
    return std::make_unique<TRnWin32IntervalTimer>(intervalMs, std::move(onTick));
}

} // namespace kv

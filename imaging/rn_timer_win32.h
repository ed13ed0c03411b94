// The timer pool's platform on Win32: GetTickCount as its clock and the
// toolkit's interval timer of the user-interface thread.
#pragma once

#include "imaging/rn_timer.h"

namespace kv {

class TRnWin32TimerHost : public TRnTimerHost {
public:
    uint32_t TickCount() override;
    std::unique_ptr<TRnIntervalTimer> StartTimer(int intervalMs,
                                                 std::function<void()> onTick) override;
};

} // namespace kv

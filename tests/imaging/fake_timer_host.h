// A clock the test moves by hand and interval timers that tick when the test
// says so, standing in for GetTickCount and the toolkit's timer.
#pragma once

#include "imaging/rn_timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv::test {

class FakeTimerHost : public TRnTimerHost {
public:
    struct Timer {
        int interval;
        std::function<void()> onTick;
        bool alive = true;
        uint32_t nextDue;
        bool ticking = false;
    };

    uint32_t now = 1000;
    int started = 0;            // timers ever started
    int destroyedInOwnTick = 0; // a timer freed while its tick was running

    uint32_t TickCount() override { return now; }

    std::unique_ptr<TRnIntervalTimer> StartTimer(int intervalMs,
                                                 std::function<void()> onTick) override {
        ++started;
        auto timer = std::make_shared<Timer>(
            Timer{intervalMs, std::move(onTick), true, now + static_cast<uint32_t>(intervalMs)});
        timers_.push_back(timer);
        return std::make_unique<Handle>(*this, timer);
    }

    int Running() const {
        int n = 0;
        for (const auto& t : timers_)
            n += t->alive ? 1 : 0;
        return n;
    }

    // Moves the clock on by `ms`, ticking every running timer whenever it is due.
    void Advance(uint32_t ms) {
        const uint32_t end = now + ms;
        for (;;) {
            std::shared_ptr<Timer> next;
            for (const auto& t : timers_) {
                if (t->alive && static_cast<int32_t>(t->nextDue - end) <= 0 &&
                    (!next || static_cast<int32_t>(t->nextDue - next->nextDue) < 0))
                    next = t;
            }
            if (!next)
                break;
            now = next->nextDue;
            next->nextDue += static_cast<uint32_t>(next->interval);
            Tick(*next);
        }
        now = end;
    }

    // Calls the tick of every timer ever started, also stopped ones (the way a
    // timer message already queued would arrive).
    void TickAllEverStarted() {
        auto all = timers_;
        for (const auto& t : all)
            Tick(*t);
    }

private:
    struct Handle : TRnIntervalTimer {
        Handle(FakeTimerHost& h, std::shared_ptr<Timer> t) : host(h), timer(std::move(t)) {}
        ~Handle() override {
            timer->alive = false;
            if (timer->ticking)
                ++host.destroyedInOwnTick;
        }
        FakeTimerHost& host;
        std::shared_ptr<Timer> timer;
    };

    static void Tick(Timer& t) {
        t.ticking = true;
        t.onTick();
        t.ticking = false;
    }

    std::vector<std::shared_ptr<Timer>> timers_;
};

} // namespace kv::test

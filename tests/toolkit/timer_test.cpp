// Interval timers of the user-interface thread: they tick while the messages
// run, a handler may free or replace its own timer, failures are shown and
// ticking goes on, and the timer pool runs on them.
#include "tests/toolkit/ui_fixture.h"

#include "imaging/rn_timer_win32.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::UiTest;
using test::WaitFor;

std::vector<std::string> g_shown;
void RecordShown(const Exception& e) {
    g_shown.push_back(e.what());
}

TEST_F(UiTest, EnabledTimersTickAndDisabledOnesDoNot) {
    TTimer ticking(nullptr);
    TTimer stopped(nullptr);
    int ticks = 0;
    int stoppedTicks = 0;
    ticking.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &ticking);
        ++ticks;
    };
    stopped.OnTimer = [&](TObject*) { ++stoppedTicks; };
    stopped.SetInterval(10);
    stopped.SetEnabled(false);
    ticking.SetInterval(30);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
    EXPECT_EQ(stoppedTicks, 0);
}

TEST_F(UiTest, HandlerMayFreeOrReplaceItsOwnTimer) {
    auto* doomed = new TTimer(nullptr);
    doomed->SetInterval(10);
    int doomedTicks = 0;
    doomed->OnTimer = [&](TObject* sender) {
        ++doomedTicks;
        delete sender;
    };
    TTimer swapping(nullptr);
    swapping.SetInterval(10);
    std::vector<std::string> calls;
    swapping.OnTimer = [&](TObject*) {
        calls.push_back("first");
        swapping.OnTimer = [&](TObject*) { calls.push_back("second"); };
    };
    ASSERT_TRUE(WaitFor([&] { return calls.size() >= 3; }));
    EXPECT_EQ(doomedTicks, 1);
    EXPECT_EQ(calls[0], "first");
    EXPECT_EQ(calls[1], "second");
}

TEST_F(UiTest, FailingTicksAreShownAndTickingGoesOn) {
    SetExceptionDisplay(RecordShown);
    g_shown.clear();
    int ticks = 0;
    TIntervalTimer timer(10, [&] {
        ++ticks;
        if (ticks == 1)
            throw EReadError();
        if (ticks == 2)
            throw EAbort();
    });
    ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
    EXPECT_EQ(g_shown, std::vector<std::string>{"Stream read error"});
}

// The error display runs the messages, as a message box does: the failing
// timer must not tick into it and open display after display.
std::function<void()> g_modalDisplay;

TEST_F(UiTest, NoTickWhileTheErrorOfTheLastIsShown) {
    int clock = 0;
    TIntervalTimer other(10, [&] { ++clock; });
    int ticks = 0;
    int shown = 0;
    bool showing = false;
    g_modalDisplay = [&] {
        ++shown;
        if (showing)
            return;
        showing = true;
        const int before = ticks;
        const int from = clock;
        EXPECT_TRUE(WaitFor([&] { return clock >= from + 10; }));
        EXPECT_EQ(ticks, before) << "ticked into the display of its own error";
        showing = false;
    };
    SetExceptionDisplay([](const Exception&) { g_modalDisplay(); });
    TIntervalTimer failing(10, [&] {
        if (++ticks <= 2)
            throw EReadError();
    });
    // Once the display has returned, ticking goes on.
    ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
    EXPECT_EQ(shown, 2);
    SetExceptionDisplay(nullptr);
}

TEST_F(UiTest, TimerPoolRunsOnTheWin32Host) {
    TRnWin32TimerHost host;
    TRnTimerPool pool(host);
    int fired = 0;
    pool.AddTrigger(60, [&](TRnTimerPool*, int, int, int) { ++fired; });
    ASSERT_TRUE(WaitFor([&] { return fired >= 2; }));
    EXPECT_GE(pool.TimerInterval(), 55);
}

} // namespace
} // namespace kv

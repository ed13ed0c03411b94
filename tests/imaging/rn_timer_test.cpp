/*
 * Tests TRnTimerPool on a FakeTimerHost whose clock the test moves by hand. A new trigger gets the
 * lowest free handle. The pool runs one host timer at the shortest enabled interval, which has a
 * 55 ms floor, and on a tick a trigger fires once its interval less 23 ms has passed. The tests
 * also cover counted and disabled triggers and handler failures shown through the exception
 * display. They also cover handlers that remove or retune triggers, or pump ticks, while a tick
 * runs.
 */
#include "imaging/rn_timer.h"
#include "tests/imaging/fake_timer_host.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::FakeTimerHost;

std::vector<std::string> g_shown;
void RecordShown(const Exception& e) {
    g_shown.push_back(e.Message());
}

// One call of a trigger handler: the handle, the ms since the trigger last fired, and the ms since
// it was added.
struct Fired {
    int handle, interval, elapsed;
    bool operator==(const Fired&) const = default;
};

class TimerPool : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        SetExceptionDisplay(RecordShown);
    }
    void TearDown() override { SetExceptionDisplay(nullptr); }

    // Every handler made here checks that the pool passes itself as the sender.
    TRnTriggerEvent Record() {
        return [this](TRnTimerPool* sender, int handle, int interval, int elapsed) {
            EXPECT_EQ(sender, &pool);
            fired.push_back({handle, interval, elapsed});
        };
    }
    int Fires(int handle) const {
        int n = 0;
        for (const auto& f : fired)
            n += f.handle == handle ? 1 : 0;
        return n;
    }

    // Declared before pool, so the host is constructed first and destroyed last.
    FakeTimerHost host;
    TRnTimerPool pool{host};
    std::vector<Fired> fired;
};

TEST_F(TimerPool, HandlesAreReusedLowestFirst) {
    EXPECT_EQ(pool.AddTrigger(100, Record()), 0);
    EXPECT_EQ(pool.AddTrigger(100, Record()), 1);
    EXPECT_EQ(pool.AddTrigger(100, Record()), 2);
    pool.RemoveTrigger(0);
    pool.RemoveTrigger(1);
    // Handles 0 and 1 are free again and are reused first. Handle 2 is still taken, so the next
    // new handle is 3.
    EXPECT_EQ(pool.AddTrigger(100, Record()), 0);
    EXPECT_EQ(pool.AddTrigger(100, Record()), 1);
    EXPECT_EQ(pool.AddTrigger(100, Record()), 3);
    EXPECT_EQ(pool.TriggerCount(), 4);
}

TEST_F(TimerPool, IntervalHasAFloorOf55) {
    struct Case {
        int given, stored;
    };
    // Values below 55 are stored as 55 by both AddTrigger and SetTriggerInterval. With a single
    // trigger the pool's interval is that value.
    for (Case c : {Case{-5, 55}, Case{10, 55}, Case{55, 55}, Case{56, 56}, Case{300, 300}}) {
        const int h = pool.AddTrigger(c.given, Record());
        EXPECT_EQ(pool.TriggerByHandle(h).Interval(), c.stored) << c.given;
        pool.SetTriggerInterval(h, c.given);
        EXPECT_EQ(pool.TriggerByHandle(h).Interval(), c.stored) << c.given;
        EXPECT_EQ(pool.TimerInterval(), c.stored);
        pool.RemoveTrigger(h);
    }
}

TEST_F(TimerPool, FiresFrom23MillisecondsBeforeDue) {
    const int h = pool.AddTrigger(100, Record());
    TTrigger& t = pool.TriggerByHandle(h);
    const uint32_t start = host.now;
    // Check is called directly, so only the trigger's own rule applies: a trigger due every 100 ms
    // fires from 77 ms.
    t.Check(start + 76);
    EXPECT_TRUE(fired.empty());
    t.Check(start + 77);
    // The first firing reports 77 for both interval and elapsed. The second, 80 ms later, reports
    // 80 since the last firing and 157 since the start.
    EXPECT_EQ(fired, (std::vector<Fired>{{h, 77, 77}}));
    t.Check(start + 77 + 80);
    EXPECT_EQ(fired.back(), (Fired{h, 80, 157}));
    EXPECT_EQ(t.LastTick(), start + 157);
}

TEST_F(TimerPool, TickCountsWrapAround) {
    // The clock is 16 ms short of wrapping. The 55 ms to the firing cross zero, and elapsed still
    // comes out as 55.
    host.now = 0xFFFFFFF0u;
    const int h = pool.AddTrigger(55, Record());
    host.Advance(55);
    EXPECT_EQ(fired, (std::vector<Fired>{{h, 55, 55}}));
}

TEST_F(TimerPool, TicksAtTheShortestIntervalAndServesLongerOnesOnItsTicks) {
    const int fast = pool.AddTrigger(55, Record());
    const int slow = pool.AddTrigger(100, Record());
    EXPECT_EQ(pool.TimerInterval(), 55);
    host.Advance(330);
    EXPECT_EQ(Fires(fast), 6);
    // slow fires from 77 ms after its last firing. On the 55 ms ticks it skips 55, 165 and 275 and
    // fires at 110, 220 and 330, each time 110 ms after the one before.
    ASSERT_EQ(Fires(slow), 3); // at 110, 220, 330
    for (const auto& f : fired) {
        if (f.handle == slow) {
            EXPECT_EQ(f.interval, 110);
        }
    }
    // Both triggers share one host timer, started once.
    EXPECT_EQ(host.started, 1);
}

TEST_F(TimerPool, CountedTriggerDisablesItselfAndLeavesTheTimerRunning) {
    struct Case {
        int count, fires;
    };
    // A count of 0 still fires once.
    for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
        fired.clear();
        const int h = pool.AddTrigger(55, c.count, Record());
        EXPECT_EQ(pool.TriggerByHandle(h).Count(), c.count);
        host.Advance(55 * 6);
        EXPECT_EQ(Fires(h), c.fires) << c.count;
        // A spent trigger is disabled and its count reads -1. The pool's interval is not
        // recomputed until something else updates it.
        EXPECT_FALSE(pool.TriggerByHandle(h).Enabled());
        EXPECT_EQ(pool.TriggerByHandle(h).Count(), -1);
        EXPECT_EQ(pool.TimerInterval(), 55); // until the next update
        // Enabled again, the trigger has no count left, so it fires on every tick.
        pool.SetTriggerEnabled(h, true);
        host.Advance(55 * 4);
        EXPECT_EQ(Fires(h), c.fires + 4) << "enabled again it fires without end";
        pool.RemoveTrigger(h);
    }
}

TEST_F(TimerPool, SetCountZeroDisablesAtOnce) {
    for (int count : {-1, 5}) {
        const int h = pool.AddTrigger(55, count, Record());
        TTrigger& t = pool.TriggerByHandle(h);
        // SetCount(0) disables the trigger at once, whether its count was endless (-1) or 5.
        t.SetCount(0);
        EXPECT_FALSE(t.Enabled());
        EXPECT_EQ(t.Count(), -1);
        pool.RemoveTrigger(h);
    }
}

TEST_F(TimerPool, DefEnabledFalseMakesDisabledTriggersAndNoTimer) {
    // New triggers start disabled. The pool's interval follows only enabled triggers and is 0,
    // with no host timer, while none is enabled.
    pool.SetDefEnabled(false);
    const int a = pool.AddTrigger(100, Record());
    const int b = pool.AddTrigger(200, Record());
    EXPECT_EQ(pool.EnabledCount(), 0);
    EXPECT_EQ(pool.TimerInterval(), 0);
    EXPECT_EQ(pool.TriggerCount(), 2);
    pool.SetTriggerEnabled(b, true);
    EXPECT_EQ(pool.TimerInterval(), 200);
    pool.SetTriggerEnabled(a, true);
    EXPECT_EQ(pool.TimerInterval(), 100);
    EXPECT_EQ(pool.TriggerCount(), 2);
    EXPECT_EQ(pool.EnabledCount(), 2);
    pool.SetTriggerEnabled(a, false);
    pool.SetTriggerEnabled(b, false);
    EXPECT_EQ(pool.TimerInterval(), 0);
    EXPECT_EQ(host.Running(), 0);
}

TEST_F(TimerPool, RefusedEnablingStillUpdatesTheTimer) {
    const int a = pool.AddTrigger(100, Record());
    // Set after a was added, so only b starts disabled.
    pool.SetDefEnabled(false);
    const int b = pool.AddTrigger(55, Record());
    std::vector<bool> asked;
    pool.TriggerByHandle(b).SetOnEnabling([&](TRnTimerPool*, int h, bool enabled, bool& allow) {
        EXPECT_EQ(h, b);
        asked.push_back(enabled);
        allow = false;
    });
    // Changing the interval on the trigger itself leaves the pool at 100 until the next update.
    pool.TriggerByHandle(a).SetInterval(200); // no update of its own
    EXPECT_EQ(pool.TimerInterval(), 100);
    // OnEnabling is asked with true and refuses, so b stays disabled. The call still recomputes
    // the pool's interval, which now picks up a's 200.
    pool.SetTriggerEnabled(b, true);
    EXPECT_FALSE(pool.TriggerByHandle(b).Enabled());
    EXPECT_EQ(asked, (std::vector<bool>{true}));
    EXPECT_EQ(pool.TimerInterval(), 200);
}

TEST_F(TimerPool, RemovingTriggersUpdatesTheTimer) {
    const int fast = pool.AddTrigger(60, Record());
    const int slow = pool.AddTrigger(90, Record());
    // Each removal recomputes the interval from the triggers left. With none left the host timer
    // stops.
    pool.RemoveTrigger(fast);
    EXPECT_EQ(pool.TimerInterval(), 90);
    pool.RemoveTrigger(slow);
    EXPECT_EQ(pool.TimerInterval(), 0);
    EXPECT_EQ(host.Running(), 0);
}

TEST_F(TimerPool, OnAllTriggersRunsOnEveryTick) {
    std::vector<Fired> all;
    pool.SetOnAllTriggers([&](TRnTimerPool* sender, int h, int interval, int elapsed) {
        EXPECT_EQ(sender, &pool);
        all.push_back({h, interval, elapsed});
    });
    pool.AddTrigger(200, Record());
    // OnAllTriggers gets handle -1 and zeros once per tick: three times in 165 ms, even after the
    // counted trigger is spent and before the 200 ms trigger is due.
    pool.AddTrigger(55, 1, Record());
    host.Advance(55 * 3);
    EXPECT_EQ(all, (std::vector<Fired>(3, Fired{-1, 0, 0})));
}

TEST_F(TimerPool, InvalidHandleRaisesAndChangesNothing) {
    const int h = pool.AddTrigger(100, Record());
    // -1 is negative, 1 was never handed out and 7 is past the end. Each call raises EListError
    // naming the handle and leaves the pool unchanged.
    for (int bad : {-1, 1, 7}) {
        const std::string message = Format("Invalid trigger handle %d", bad);
        auto expectRaise = [&](auto&& call) {
            try {
                call();
                ADD_FAILURE() << bad;
            } catch (const EListError& e) {
                EXPECT_EQ(e.Message(), message);
            }
        };
        expectRaise([&] { pool.RemoveTrigger(bad); });
        expectRaise([&] { pool.SetTriggerEnabled(bad, false); });
        expectRaise([&] { pool.SetTriggerInterval(bad, 500); });
        expectRaise([&] { pool.TriggerByHandle(bad); });
    }
    EXPECT_EQ(pool.TriggerCount(), 1);
    EXPECT_TRUE(pool.TriggerByHandle(h).Enabled());
    EXPECT_EQ(pool.TimerInterval(), 100);
}

TEST_F(TimerPool, HandlerFailuresAreGuardedAndTheTickGoesOn) {
    // EAbort is dropped without display, yet the trigger's last tick still moves on.
    const int aborting = pool.AddTrigger(55, [](TRnTimerPool*, int, int, int) { throw EAbort(); });
    const int failing = pool.AddTrigger(
        55, 2, [](TRnTimerPool*, int, int, int) { throw EInvalidGraphic("broken frame"); });
    const int fine = pool.AddTrigger(55, Record());
    host.Advance(55 * 2);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"broken frame", "broken frame"}));
    EXPECT_EQ(Fires(fine), 2);
    EXPECT_EQ(pool.TriggerByHandle(aborting).LastTick(), host.now);
    EXPECT_FALSE(pool.TriggerByHandle(failing).Enabled()) << "its count still ran down";

    // A std::runtime_error is expected to leave the tick and reach the caller of Advance.
    pool.AddTrigger(55, [](TRnTimerPool*, int, int, int) { throw std::runtime_error("bug"); });
    EXPECT_THROW(host.Advance(55), std::runtime_error);
}

TEST_F(TimerPool, OnDestroyRunsOnRemovalButNotWhenThePoolGoes) {
    std::vector<Fired> destroyed;
    auto onDestroy = [&](TRnTimerPool*, int h, int elapsed) {
        destroyed.push_back({h, 0, elapsed});
    };
    {
        TRnTimerPool own(host);
        const int a = own.AddTrigger(100, Record());
        own.AddTrigger(100, Record());
        own.TriggerByHandle(a).SetOnDestroy(onDestroy);
        // Handle 1 is the second trigger of own.
        own.TriggerByHandle(1).SetOnDestroy(onDestroy);
        host.now += 40;
        // Removal calls OnDestroy with the ms since the trigger was added. The other trigger keeps
        // the host timer running.
        own.RemoveTrigger(a);
        EXPECT_EQ(destroyed, (std::vector<Fired>{{a, 0, 40}}));
        EXPECT_EQ(host.Running(), 1);
    }
    // Destroying the pool calls no OnDestroy for the trigger it still held, and it stops the
    // pool's host timer.
    EXPECT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(host.Running(), 0);
}

TEST_F(TimerPool, ReplacingTheTimerFromItsOwnTickIsSafe) {
    int ticks = 0;
    std::vector<int> order;
    // The handler changes the pool's timer settings from inside the host timer's own tick.
    const int a = pool.AddTrigger(55, [&](TRnTimerPool*, int h, int, int) {
        order.push_back(h);
        // Alternately moves the pool's interval away and back: a new timer each tick.
        pool.SetTriggerInterval(h, ++ticks % 2 ? 300 : 55);
    });
    const int b = pool.AddTrigger(55, Record());
    host.Advance(55);
    // The host timer is never destroyed within its own tick, and b, which comes after a, still
    // fires in that tick.
    EXPECT_EQ(host.destroyedInOwnTick, 0);
    EXPECT_EQ(order, (std::vector<int>{a}));
    EXPECT_EQ(Fires(b), 1) << "b still takes part in the tick that replaced the timer";
    EXPECT_EQ(pool.TimerInterval(), 55);
    EXPECT_EQ(host.Running(), 1);

    // A tick that was already on its way from a replaced timer does nothing.
    host.now += 1000;
    // The 1000 ms make both triggers due. Ticks arrive from every timer the host ever started, and
    // only the live timer's tick runs the triggers.
    host.TickAllEverStarted();
    EXPECT_EQ(order.size(), 2u) << "only the live timer's tick ran";
    EXPECT_EQ(Fires(b), 2);
}

TEST_F(TimerPool, HandlersMayRemoveTriggersDuringATick) {
    int victim = -1;
    // self is added before victim and is expected to fire first, so victim is removed before its
    // turn in the same tick.
    const int self = pool.AddTrigger(55, [&](TRnTimerPool* p, int h, int, int) {
        p->RemoveTrigger(victim);
        p->RemoveTrigger(h);
    });
    victim = pool.AddTrigger(55, Record());
    const int other = pool.AddTrigger(55, Record());
    host.Advance(55);
    EXPECT_EQ(Fires(victim), 0);
    EXPECT_EQ(Fires(other), 1);
    // Only other is left, and self's freed handle now raises.
    EXPECT_EQ(pool.TriggerCount(), 1);
    EXPECT_THROW(pool.TriggerByHandle(self), EListError);
}

TEST_F(TimerPool, ATickIsNeverNestedInAnother) {
    int depth = 0, deepest = 0;
    // The handler re-enters the host's tick delivery. The nested tick is expected to be skipped,
    // so depth never passes 1.
    pool.AddTrigger(55, [&](TRnTimerPool*, int, int, int) {
        ++depth;
        deepest = std::max(deepest, depth);
        host.TickAllEverStarted(); // a message box pumping the timer's messages
        --depth;
    });
    host.Advance(55);
    EXPECT_EQ(deepest, 1);
}

} // namespace
} // namespace kv

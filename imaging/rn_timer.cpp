/*
 * Runs many software triggers off one host interval timer. After every change to a trigger's
 * enabled state or interval the pool calls UpdateTimer, which restarts the host timer at the
 * shortest enabled interval or stops it when none is enabled. Each tick goes through TimerTick,
 * which drops ticks of replaced timers and nested ticks, to DoTimer, where each enabled trigger
 * checks whether it is due. Triggers and timers removed during a tick are parked and freed when
 * the tick ends. Clock and timers come from the current TRnTimerHost.
 */
#include "imaging/rn_timer.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace kv {

namespace {

// Floor for every trigger interval and for the pool's timer.
constexpr int kMinInterval = 55;
// A trigger fires on the first tick at or after this many milliseconds before it is due.
constexpr int kEarlyFiring = 23;

// A timer that never ticks; destroying it does nothing.
class TIdleTimer : public TRnIntervalTimer {};

class TIdleTimerHost : public TRnTimerHost {
public:
    uint32_t TickCount() override {
        using namespace std::chrono;
        // Cut to 32 bits, so the clock wraps like the host clock; the pool compares only
        // differences cast to signed.
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    std::unique_ptr<TRnIntervalTimer> StartTimer(int, std::function<void()>) override {
        return std::make_unique<TIdleTimer>();
    }
};

TIdleTimerHost g_idleHost;
TRnTimerHost* g_host = &g_idleHost;

} // namespace

TRnTimerHost& TimerHost() {
    return *g_host;
}

void SetTimerHost(TRnTimerHost* host) {
    g_host = host ? host : &g_idleHost;
}

// --- TTrigger ---

TTrigger::TTrigger(TRnTimerPool& pool, int handle, uint32_t now)
    : FPool(pool), FHandle(handle), FLastTick(now), FStartTick(now) {}

void TTrigger::SetEnabled(bool value) {
    // Setting the current state returns before OnEnabling, so the handler sees only real changes.
    if (value == FEnabled)
        return;
    bool allow = true;
    // The handler may clear allow to keep the current state.
    if (FOnEnabling)
        Guarded([&] { FOnEnabling(&FPool, FHandle, value, allow); });
    if (allow)
        FEnabled = value;
}

void TTrigger::SetInterval(int value) {
    // Example: 10 or any negative value becomes 55.
    FInterval = std::max(value, kMinInterval);
}

void TTrigger::SetCount(int value) {
    if (value == FCount)
        return;
    // 0 means no firings left: the trigger is disabled and the count becomes -1, which Fire never
    // counts down, so re-enabling lets it fire without limit.
    if (value == 0) {
        SetEnabled(false);
        FCount = -1;
    } else {
        FCount = value;
    }
}

void TTrigger::Check(uint32_t now) {
    // The unsigned difference cast to signed stays right across the clock wrap. Example: interval
    // 100, last fired at 1000, fires on the first check at 1077 or later.
    if (static_cast<int32_t>(now - FLastTick) >= FInterval - kEarlyFiring)
        Fire(now);
}

void TTrigger::Fire(uint32_t now) {
    if (FOnTrigger) {
        // Measured before FLastTick moves, so the handler gets the time since the previous firing.
        const int sinceLast = static_cast<int32_t>(now - FLastTick);
        const int sinceStart = static_cast<int32_t>(now - FStartTick);
        Guarded([&] { FOnTrigger(&FPool, FHandle, sinceLast, sinceStart); });
    }
    // The next interval counts from this firing, not from when it was due, so a late tick shifts
    // every later firing.
    FLastTick = now;
    // Example: count 3 fires three times, then disables the trigger and resets the count to -1.
    if (FCount > 0)
        --FCount;
    // Running out disables the trigger without touching the pool's timer; the
    // next tick simply finds nothing to fire.
    if (FCount == 0) {
        SetEnabled(false);
        FCount = -1;
    }
}

// --- TRnTimerPool ---

TRnTimerPool::TRnTimerPool(TRnTimerHost& host) : FHost(host) {}

TRnTimerPool::~TRnTimerPool() {
    // From here UpdateTimer returns at once; Clear frees the triggers without OnDestroy.
    FDestroying = true;
    FTriggers.Clear();
    FTimer.reset();
}

int TRnTimerPool::AddTrigger(int interval, int count, TRnTriggerEvent handler) {
    // The lowest unused handle, so handles of removed triggers are reused.
    const int handle = NewHandle();
    TTrigger* trigger = new TTrigger(*this, handle, Now());
    // The list owns the trigger before any setter runs; if a setter throws, it is taken out and
    // freed and the timer brought in line before the error goes on.
    FTriggers.Add(std::unique_ptr<TTrigger>(trigger));
    try {
        // The trigger starts enabled or not as DefEnabled says; a count of 0 disables it again.
        trigger->SetEnabled(FDefEnabled);
        trigger->SetInterval(interval);
        trigger->SetCount(count);
    } catch (...) {
        FTriggers.Delete(FTriggers.IndexOf(trigger));
        UpdateTimer();
        throw;
    }
    trigger->FOnTrigger = std::move(handler);
    UpdateTimer();
    return handle;
}

void TRnTimerPool::RemoveTrigger(int handle) {
    TTrigger& trigger = TriggerByHandle(handle);
    // OnDestroy runs while the trigger is still listed; the handler may remove it itself, which
    // the index check below catches.
    if (trigger.FOnDestroy) {
        const int elapsed = static_cast<int32_t>(Now() - trigger.FStartTick);
        Guarded([&] { trigger.FOnDestroy(this, handle, elapsed); });
    }
    const int index = FTriggers.IndexOf(&trigger);
    if (index < 0) // the OnDestroy handler removed it already
        return;
    // During a tick DoTimer's snapshot still points at this trigger, so it is marked removed and
    // kept in FRetiredTriggers until the tick ends.
    if (FTicking) {
        trigger.FRemoved = true;
        FRetiredTriggers.emplace_back(FTriggers.Extract(index));
    } else {
        FTriggers.Delete(index);
    }
    UpdateTimer();
}

void TRnTimerPool::SetTriggerEnabled(int handle, bool enabled) {
    TriggerByHandle(handle).SetEnabled(enabled);
    UpdateTimer();
}

void TRnTimerPool::SetTriggerInterval(int handle, int interval) {
    TriggerByHandle(handle).SetInterval(interval);
    UpdateTimer();
}

TTrigger& TRnTimerPool::TriggerByHandle(int handle) const {
    // Negative handles find nothing and go straight to the error.
    if (handle >= 0) {
        for (int i = 0; i < FTriggers.Count(); ++i) {
            if (FTriggers.Items(i)->FHandle == handle)
                return *FTriggers.Items(i);
        }
    }
    throw EListError(Format("Invalid trigger handle %d", handle));
}

int TRnTimerPool::EnabledCount() const {
    int n = 0;
    for (int i = 0; i < FTriggers.Count(); ++i)
        n += FTriggers.Items(i)->FEnabled ? 1 : 0;
    return n;
}

int TRnTimerPool::NewHandle() {
    // Example: with handles 0, 1 and 3 in use it returns 2.
    for (int handle = 0;; ++handle) {
        bool used = false;
        for (int i = 0; i < FTriggers.Count() && !used; ++i)
            used = FTriggers.Items(i)->FHandle == handle;
        if (!used)
            return handle;
    }
}

void TRnTimerPool::DoTimer() {
    // Set first, so RemoveTrigger and StopTimer defer freeing and TimerTick refuses nested ticks.
    FTicking = true;
    struct TickEnd {
        TRnTimerPool& pool;
        // Runs on every way out of DoTimer, an exception included, so the pool never stays marked
        // ticking.
        ~TickEnd() {
            pool.FTicking = false;
            pool.FRetiredTimers.clear();
            pool.FRetiredTriggers.clear();
        }
    } tickEnd{*this};

    // One clock reading for the whole tick, so all triggers are judged against the same moment.
    const uint32_t now = Now();
    // Every trigger enabled at its turn takes part once, whatever the handlers
    // before it add, remove or re-time; removed ones stay allocated until the end.
    std::vector<TTrigger*> order;
    order.reserve(static_cast<size_t>(FTriggers.Count()));
    for (int i = 0; i < FTriggers.Count(); ++i)
        order.push_back(FTriggers.Items(i));
    for (TTrigger* trigger : order) {
        // A trigger added during the tick is not in the snapshot and waits for the next tick.
        if (!trigger->FRemoved && trigger->FEnabled)
            trigger->Check(now);
    }
    // OnAllTriggers runs once per tick, after the triggers, with handle -1 and zero times.
    if (FOnAllTriggers)
        Guarded([&] { FOnAllTriggers(this, -1, 0, 0); });
}

void TRnTimerPool::TimerTick(unsigned generation) {
    // Example: once UpdateTimer restarts at a new interval the generation rises, so a tick already
    // queued by the old timer carries the old number and is dropped.
    if (generation == FTimerGeneration && !FTicking)
        DoTimer();
}

void TRnTimerPool::StopTimer() {
    // Raising the generation first makes the old timer's ticks stale even when its destruction is
    // deferred.
    ++FTimerGeneration;
    // Inside a tick the timer whose callback is running is not destroyed but parked until TickEnd
    // clears FRetiredTimers.
    if (FTimer && FTicking)
        FRetiredTimers.push_back(std::move(FTimer));
    FTimer.reset();
}

void TRnTimerPool::UpdateTimer() {
    if (FDestroying)
        return;
    if (EnabledCount() == 0) {
        StopTimer();
        return;
    }
    // Example: enabled triggers at 200 and 100 ms and a disabled one at 60 ms give a 100 ms timer.
    int interval = INT_MAX;
    for (int i = 0; i < FTriggers.Count(); ++i) {
        const TTrigger& t = *FTriggers.Items(i);
        if (t.FEnabled)
            interval = std::min(interval, t.FInterval);
    }
    interval = std::max(interval, kMinInterval);
    // An unchanged interval keeps the running timer, so its phase is not reset.
    if (FTimer && FTimerInterval == interval)
        return;
    StopTimer();
    const unsigned generation = FTimerGeneration;
    // The callback keeps the generation of this timer, which the next StopTimer makes stale.
    FTimer = FHost.StartTimer(interval, [this, generation] { TimerTick(generation); });
    FTimerInterval = interval;
}

} // namespace kv

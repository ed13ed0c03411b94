// A pool of software timers (triggers) served by one interval timer of the
// user-interface thread. Each tick fires the triggers that are due.
#pragma once

#include "imaging/rn_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

class TRnTimerPool;

// Sender, trigger handle (-1 for OnAllTriggers), milliseconds since the trigger
// last fired, milliseconds since it was created.
using TRnTriggerEvent =
    std::function<void(TRnTimerPool* Sender, int Handle, int IntervalTicks, int ElapsedTicks)>;
using TRnTriggerDestroyEvent =
    std::function<void(TRnTimerPool* Sender, int Handle, int ElapsedTicks)>;
using TRnTriggerEnablingEvent =
    std::function<void(TRnTimerPool* Sender, int Handle, bool Enabled, bool& Allow)>;

// A running interval timer; destroying it stops it.
class TRnIntervalTimer {
public:
    virtual ~TRnIntervalTimer() = default;
};

// What the pool needs of the platform: a millisecond clock (32 bits, wrapping)
// and interval timers that tick in the user-interface thread.
class TRnTimerHost {
public:
    virtual ~TRnTimerHost() = default;
    virtual uint32_t TickCount() = 0;
    virtual std::unique_ptr<TRnIntervalTimer> StartTimer(int intervalMs,
                                                         std::function<void()> onTick) = 0;
};

// The host that new pools use. The Win32 layer installs one over GetTickCount
// and the toolkit's interval timer at start-up; until a host is installed,
// pools get an idle one whose clock runs but whose timers never tick.
TRnTimerHost& TimerHost();
void SetTimerHost(TRnTimerHost* host); // nullptr restores the idle host

class TTrigger {
public:
    TTrigger(const TTrigger&) = delete;
    TTrigger& operator=(const TTrigger&) = delete;

    int Handle() const { return FHandle; }
    bool Enabled() const { return FEnabled; }
    int Interval() const { return FInterval; }
    int Count() const { return FCount; }
    uint32_t LastTick() const { return FLastTick; }
    uint32_t StartTick() const { return FStartTick; }

    void SetEnabled(bool value);
    void SetInterval(int value);
    void SetCount(int value);
    void SetOnDestroy(TRnTriggerDestroyEvent handler) { FOnDestroy = std::move(handler); }
    void SetOnEnabling(TRnTriggerEnablingEvent handler) { FOnEnabling = std::move(handler); }

    void Check(uint32_t now);
    void Fire(uint32_t now);

private:
    friend class TRnTimerPool;
    TTrigger(TRnTimerPool& pool, int handle, uint32_t now);

    TRnTimerPool& FPool;
    bool FEnabled = false;
    int FHandle;
    int FInterval = 0;
    int FCount = 0;
    uint32_t FLastTick;
    uint32_t FStartTick;
    TRnTriggerEvent FOnTrigger;
    TRnTriggerDestroyEvent FOnDestroy;
    TRnTriggerEnablingEvent FOnEnabling;
    bool FRemoved = false; // left the pool during a tick, freed after it
};

class TRnTimerPool {
public:
    explicit TRnTimerPool(TRnTimerHost& host = TimerHost());
    TRnTimerPool(const TRnTimerPool&) = delete;
    TRnTimerPool& operator=(const TRnTimerPool&) = delete;
    // Frees the triggers without their OnDestroy, and the timer.
    virtual ~TRnTimerPool();

    bool DefEnabled() const { return FDefEnabled; }
    void SetDefEnabled(bool value) { FDefEnabled = value; }
    void SetOnAllTriggers(TRnTriggerEvent handler) { FOnAllTriggers = std::move(handler); }

    int AddTrigger(int interval, int count, TRnTriggerEvent handler);
    int AddTrigger(int interval, TRnTriggerEvent handler) {
        return AddTrigger(interval, -1, std::move(handler));
    }
    void RemoveTrigger(int handle);
    void SetTriggerEnabled(int handle, bool enabled);
    void SetTriggerInterval(int handle, int interval);
    TTrigger& TriggerByHandle(int handle) const;
    int TriggerCount() const { return FTriggers.Count(); }
    int EnabledCount() const;

    // The interval of the running timer, 0 while there is none.
    int TimerInterval() const { return FTimer ? FTimerInterval : 0; }
    // True while a tick runs; the pool must not be freed then.
    bool Ticking() const { return FTicking; }

    virtual int NewHandle();
    virtual void DoTimer();

private:
    friend class TTrigger;

    uint32_t Now() { return FHost.TickCount(); }
    void TimerTick(unsigned generation);
    void UpdateTimer();
    void StopTimer();

    TRnTimerHost& FHost;
    bool FDefEnabled = true;
    TRnTriggerEvent FOnAllTriggers;
    TRnOwnedObjectList<TTrigger> FTriggers;
    std::unique_ptr<TRnIntervalTimer> FTimer;
    int FTimerInterval = 0;
    // Ticks of a timer that was replaced are ignored; a tick is never nested
    // in another (a handler's message box pumps timer messages).
    unsigned FTimerGeneration = 0;
    bool FTicking = false;
    bool FDestroying = false;
    // What a handler removes during a tick lives until the tick has ended.
    std::vector<std::unique_ptr<TRnIntervalTimer>> FRetiredTimers;
    std::vector<std::unique_ptr<TTrigger>> FRetiredTriggers;
};

} // namespace kv

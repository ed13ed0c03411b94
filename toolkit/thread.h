// Worker threads with a synchronised call into the user-interface thread.
//
// The user-interface thread is the thread that creates the first thread
// object; it gets a hidden message-only window, and Synchronize sends its
// calls there. A sent message is handled by every message loop of that thread
// (modal dialogs, DoDragDrop's loop, a hand-written pump), so a worker never
// waits on a loop that does not dispatch.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "toolkit/component.h"

namespace kv {

// A thread object can be the sender of an event (TObject).
class TThread : public TObject {
public:
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // A started thread that does not free itself is told to stop and waited
    // for here at the latest; a derived class whose Execute uses its own
    // members does that in its own destructor, before they go. A thread that
    // frees itself is never destroyed from outside.
    ~TThread() override;

    // Runs Execute in a new thread. Called once; a thread that frees itself
    // may be gone as soon as this returns to the message loop.
    void Start();

    // Asks Execute to stop; it tests Terminated at its own checkpoints.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // Waits until the thread has ended, its end notification included. In the
    // user-interface thread, synchronised calls keep running meanwhile. Not
    // for a thread that frees itself.
    void WaitFor();

    // Waits for the threads that free themselves to end, their end
    // notifications included, at most `timeoutMs` in all. For the program's
    // end, once their owners have told them to stop: a worker must not run on
    // while the program's static objects are destroyed, nor be cut off by the
    // process's end in the middle of its clean-up.
    static void WaitForThreadsThatFreeThemselves(unsigned long timeoutMs);

    bool FreeOnTerminate() const { return freeOnTerminate_; }
    // Set before Start: the object deletes itself after its end notification.
    void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }

    // The end notification, run in the user-interface thread after Execute.
    // Only that thread reads or writes it, so clearing it there before the
    // thread ends drops the notification.
    std::function<void(TThread* Sender)> OnTerminate;

protected:
    TThread();
    virtual void Execute() = 0;

    // Runs fn in the user-interface thread and returns when it has run; an
    // exception from fn is raised again here. Raises EAbort when that thread
    // can no longer run it (its window is gone). In the user-interface thread
    // itself fn runs at once.
    void Synchronize(const std::function<void()>& fn);

private:
    struct HandleCloser {
        void operator()(void* handle) const;
    };

    static unsigned __stdcall Entry(void* self);
    void Run();

    std::unique_ptr<void, HandleCloser> handle_;
    unsigned threadId_ = 0;
    std::atomic<bool> terminated_{false};
    bool freeOnTerminate_ = false;
};

} // namespace kv

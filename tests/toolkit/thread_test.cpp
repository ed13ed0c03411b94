#include "toolkit/thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <windows.h>

#include "tests/support/wait_for.h"
#include "toolkit/errors.h"

namespace kv {
namespace {

// A thread whose body is a function given by the test.
class TFnThread : public TThread {
public:
    explicit TFnThread(std::function<void(TFnThread&)> body, bool* destroyed = nullptr)
        : body_(std::move(body)), destroyed_(destroyed) {}
    ~TFnThread() override {
        // Execute uses our members: stop it before they go (a thread that
        // frees itself is here because it has ended).
        if (!FreeOnTerminate()) {
            Terminate();
            WaitFor();
        }
        if (destroyed_)
            *destroyed_ = true;
    }
    using TThread::Synchronize;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(TFnThread&)> body_;
    bool* destroyed_;
};

TEST(Thread, SynchronizeRunsInTheUserInterfaceThreadAndWaits) {
    const DWORD uiThread = GetCurrentThreadId();
    DWORD ranIn = 0;
    bool after = false;
    TFnThread thread([&](TFnThread& self) {
        self.Synchronize([&] { ranIn = GetCurrentThreadId(); });
        after = ranIn != 0; // the call had run when Synchronize returned
        // An exception of the call comes back to the worker.
        try {
            self.Synchronize([] { throw std::runtime_error("in the UI thread"); });
        } catch (const std::runtime_error&) {
            self.Terminate();
        }
    });
    thread.Start();
    thread.WaitFor(); // takes the synchronised calls while it waits
    EXPECT_EQ(ranIn, uiThread);
    EXPECT_TRUE(after);
    EXPECT_TRUE(thread.Terminated());
}

TEST(Thread, SynchronizeRunsInsideAForeignMessageLoop) {
    // A loop that looks only for a message nobody posts, as modal loops
    // filter theirs: the sent call still runs inside it.
    bool ran = false;
    TFnThread thread([&](TFnThread& self) { self.Synchronize([&] { ran = true; }); });
    thread.Start();
    MSG msg;
    const DWORD end = GetTickCount() + 20000;
    while (!ran && static_cast<int>(GetTickCount() - end) < 0) {
        PeekMessageA(&msg, nullptr, WM_APP + 77, WM_APP + 77, PM_REMOVE);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    }
    EXPECT_TRUE(ran);
    thread.WaitFor();
}

TEST(Thread, FreeOnTerminateNotifiesThenDeletesItself) {
    bool destroyed = false;
    int notified = 0;
    DWORD notifiedIn = 0;
    auto* thread = new TFnThread([](TFnThread&) {}, &destroyed);
    thread->SetFreeOnTerminate(true);
    thread->OnTerminate = [&](TThread*) {
        ++notified;
        notifiedIn = GetCurrentThreadId();
        EXPECT_FALSE(destroyed);
    };
    thread->Start();
    ASSERT_TRUE(test::WaitFor([&] { return destroyed; }));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(notifiedIn, GetCurrentThreadId());
}

TEST(Thread, ClearedEndNotificationIsDropped) {
    bool destroyed = false;
    bool release = false;
    int notified = 0;
    auto* thread = new TFnThread(
        [&](TFnThread& self) {
            while (!self.Terminated())
                self.Synchronize([&] {
                    if (release)
                        self.Terminate();
                });
        },
        &destroyed);
    thread->SetFreeOnTerminate(true);
    thread->OnTerminate = [&](TThread*) { ++notified; };
    thread->Start();
    // While the worker is still running, its notification is cleared.
    thread->OnTerminate = nullptr;
    release = true;
    ASSERT_TRUE(test::WaitFor([&] { return destroyed; }));
    EXPECT_EQ(notified, 0);
}

} // namespace
} // namespace kv

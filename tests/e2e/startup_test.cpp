// Kavora starts with its main window always on top, flush with the top-right
// corner of the screen and 130 pixels high, and ends when it is closed.
#include <gtest/gtest.h>

#include "tests/e2e/program.h"

namespace kv::e2e {
namespace {

TEST(Startup, AnsiCodePageIsCentralEuropean) {
    EXPECT_EQ(GetACP(), 1250u);
}

TEST(Startup, MainWindowSitsInTopRightCornerAndClosingEndsProgram) {
    Program kavora;
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        main = kavora.FindWindowOfClass("TfJatek");
        return main && IsWindowVisible(main);
    }));

    char caption[64] = {};
    GetWindowTextA(main, caption, sizeof caption);
    EXPECT_STREQ(caption, "Kavora");
    EXPECT_TRUE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(main, GWL_STYLE) & WS_DLGFRAME);

    RECT r;
    ASSERT_TRUE(GetWindowRect(main, &r));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, 130);

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kavora.WaitForExit());
}

} // namespace
} // namespace kv::e2e

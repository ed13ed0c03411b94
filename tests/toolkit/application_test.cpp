// The application's dialogs and help: message boxes captioned with the title
// and modal to every window of the program, the standard exception display,
// and help topics through WinHelp's JumpID macro.
#include "tests/toolkit/ui_fixture.h"

#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kv {
namespace {

using test::TTestForm;
using test::UiTest;

// Holds the first visible dialog window that MatchDialog meets; it stays null while this thread
// shows none.
struct DialogSearch {
    HWND found = nullptr;
};

// "#32770" is the system class of dialog boxes, message boxes included; returning FALSE stops the
// enumeration at the first visible one.
BOOL CALLBACK MatchDialog(HWND wnd, LPARAM lp) {
    char name[16] = {};
    GetClassNameA(wnd, name, sizeof name);
    if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(wnd)) {
        reinterpret_cast<DialogSearch*>(lp)->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// Window text longer than 255 characters comes back cut to that length.
std::string WindowText(HWND wnd) {
    char text[256] = {};
    GetWindowTextA(wnd, text, sizeof text);
    return text;
}

TEST_F(UiTest, MessageDialogsAreCaptionedWithTheTitleAndModalToTheProgram) {
    app.SetTitle("Pelmora");
    auto* form = app.CreateForm<TTestForm>("object fMain: TTestForm\nend\n");
    form->Show();
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* text;
    };
    const Case cases[] = {
        {"message", [&] { app.ShowMessage("Az adatokat nem tudom bet\xF6lteni!"); },
         "Az adatokat nem tudom bet\xF6lteni!"},
        {"exception", [&] { kv::ShowException(EReadError()); }, "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string caption, text;
        bool formDisabled = false;
        // c.show() blocks in the message box's own modal loop, so only a timer serviced by that
        // loop can inspect the box. The empty-caption guard makes it act once per case, and
        // posting IDOK ends the loop so that c.show() returns.
        TIntervalTimer timer(20, [&] {
            DialogSearch search;
            EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
            if (!search.found || !caption.empty())
                return;
            caption = WindowText(search.found);
            text = WindowText(GetDlgItem(search.found, 0xFFFF)); // the message's static
            // Read while the box is up: the form must be disabled then, and enabled again once the
            // box has closed.
            formDisabled = !IsWindowEnabled(form->Handle());
            PostMessageA(search.found, WM_COMMAND, IDOK, 0);
        });
        c.show();
        EXPECT_EQ(caption, "Pelmora");
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(formDisabled);
        EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    }
}

// A stand-in for the help viewer: WinHelp hands its requests to the window of
// class MS_WINHELP as WM_COPYDATA.
struct WinHelpRequest {
    WORD size;
    WORD command;
    LONG data;
    LONG reserved;
    // Both offsets count from the start of the copied block; zero means that string is absent.
    WORD ofsFilename;
    WORD ofsData;
};

// HelpViewerProc writes these when a request arrives, and the test reads them back.
std::string g_helpFile, g_helpData;
UINT g_helpCommand = 0;

// Records the last request it receives; returning TRUE reports the WM_COPYDATA as handled.
LRESULT CALLBACK HelpViewerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        const auto* request = static_cast<const WinHelpRequest*>(copy->lpData);
        const char* bytes = static_cast<const char*>(copy->lpData);
        g_helpCommand = request->command;
        g_helpFile = request->ofsFilename ? bytes + request->ofsFilename : "";
        g_helpData = request->ofsData ? bytes + request->ofsData : "";
        return TRUE;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

TEST_F(UiTest, HelpOpensTheTopicByItsIdThroughWinHelp) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HelpViewerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MS_WINHELP";
    RegisterClassA(&wc);
    // With a window of this class present, HelpJump's request reaches HelpViewerProc.
    HWND viewer = CreateWindowA("MS_WINHELP", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(viewer, nullptr);

    app.SetHelpFile("C:\\Prog\\Kavora.hlp");
    EXPECT_TRUE(app.HelpJump("adatok"));
    // HELP_COMMAND carries macro text: the topic id goes in as JumpID's second argument, and the
    // first argument is left empty.
    EXPECT_EQ(g_helpCommand, static_cast<UINT>(HELP_COMMAND));
    EXPECT_EQ(g_helpFile, "C:\\Prog\\Kavora.hlp");
    EXPECT_EQ(g_helpData, "JumpID(\"\",\"adatok\")");

    app.SetHelpFile("");
    // Reset so that any request would show; with no help file set, HelpJump returns false and
    // sends nothing.
    g_helpCommand = 0;
    EXPECT_FALSE(app.HelpJump("start"));
    EXPECT_EQ(g_helpCommand, 0u);
    DestroyWindow(viewer);
}

} // namespace
} // namespace kv

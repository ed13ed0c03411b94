// Forms made from descriptions: what the description sets lands on the
// windows, scaling from the design resolution, showing modally with a modal
// result, closing through the close query, and the end of the message loop
// with the main form.
#include "tests/support/kept_when_freed.h"
#include "tests/toolkit/ui_fixture.h"

#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using test::TTestForm;
using test::UiTest;
using test::WaitFor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The TabOrder values differ from the file order, and the edit with the lowest value is hidden.
// secret's text has 5 characters, so selecting all of it gives 0 to 5. keep turns AutoSelect off
// to contrast with it.
const char kDialog[] = "object fData: TTestForm\n"
                       "  BorderStyle = bsDialog\n"
                       "  FormStyle = fsStayOnTop\n"
                       "  Caption = 'Adatok'\n"
                       "  ClientWidth = 300\n"
                       "  ClientHeight = 200\n"
                       "  object first: TEdit\n"
                       "    Top = 10\n"
                       "    TabOrder = 2\n"
                       "  end\n"
                       "  object secret: TEdit\n"
                       "    Top = 40\n"
                       "    Text = 'titok'\n"
                       "    PasswordChar = '*'\n"
                       "    TabOrder = 3\n"
                       "  end\n"
                       "  object keep: TEdit\n"
                       "    Top = 70\n"
                       "    Text = 'marad'\n"
                       "    AutoSelect = False\n"
                       "    ReadOnly = True\n"
                       "    TabOrder = 1\n"
                       "  end\n"
                       "  object hidden: TEdit\n"
                       "    Visible = False\n"
                       "    TabOrder = 0\n"
                       "  end\n"
                       "end\n";

// The form is created but not shown. bsDialog gives a dialog frame without the sizing frame,
// fsStayOnTop gives WS_EX_TOPMOST, and ClientWidth and ClientHeight size the client area, not the
// whole window.
TEST_F(UiTest, DescriptionSetsTheWindows) {
    auto* form = app.CreateForm<TTestForm>(kDialog);
    HWND wnd = form->Handle();
    char caption[32] = {};
    GetWindowTextA(wnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Adatok");
    EXPECT_EQ(form->Name(), "fData");
    EXPECT_TRUE(GetWindowLongA(wnd, GWL_STYLE) & WS_DLGFRAME);
    EXPECT_FALSE(GetWindowLongA(wnd, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_FALSE(IsWindowVisible(wnd));

    auto& secret = form->Get<TEdit>("secret");
    auto& keep = form->Get<TEdit>("keep");
    EXPECT_EQ(secret.Text(), "titok");
    EXPECT_EQ(SendMessageA(secret.Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_TRUE(GetWindowLongA(keep.Handle(), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(GetParent(secret.Handle()), wnd);
}

TEST_F(UiTest, FocusMovesInTabOrderAndSelectsAllWhereAsked) {
    auto* form = app.CreateForm<TTestForm>(kDialog);
    form->Show();
    auto& first = form->Get<TEdit>("first");
    auto& secret = form->Get<TEdit>("secret");
    auto& keep = form->Get<TEdit>("keep");
    // The hidden edit is skipped; the order is the tab order, not the file's.
    EXPECT_EQ(form->FindNextControl(nullptr, true), &keep);
    EXPECT_EQ(form->FindNextControl(&keep, true), &first);
    EXPECT_EQ(form->FindNextControl(&first, true), &secret);
    EXPECT_EQ(form->FindNextControl(&secret, true), &keep);
    EXPECT_EQ(form->FindNextControl(&keep, false), &secret);

    auto selection = [](TEdit& edit) {
        DWORD start = 0, end = 0;
        SendMessageA(edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::vector<DWORD>{start, end};
    };
    // secret keeps the default AutoSelect, so focusing it selects all five characters. keep has
    // AutoSelect off, so its caret stays at 2.
    secret.SetFocus();
    EXPECT_TRUE(secret.Focused());
    EXPECT_THAT(selection(secret), ElementsAre(0u, 5u));
    SendMessageA(keep.Handle(), EM_SETSEL, 2, 2);
    keep.SetFocus();
    EXPECT_THAT(selection(keep), ElementsAre(2u, 2u));
    EXPECT_EQ(form->ActiveControl(), &keep);
}

TEST_F(UiTest, UnknownClassFailsWithTheLine) {
    const char text[] = "object fJatek: TTestForm\n"
                        "  object Panel1: TPanel\n"
                        "    object tbuttKilep: THemisphereButtonX\n"
                        "    end\n"
                        "  end\n"
                        "end\n";
    try {
        app.CreateForm<TTestForm>(text);
        ADD_FAILURE() << "loaded";
    } catch (const EFormLoadError& e) {
        EXPECT_EQ(e.Line(), 3);
        EXPECT_THAT(e.what(), HasSubstr("test.txt, line 3: unknown class THemisphereButtonX"));
    }
}

// Bounds scale by their edges, fonts through their size in points (as the
// font's resolution gives it), at 96 pixels per inch for a 120 design.
TEST(ScalingTest, DesignAt120ScalesTo96) {
    struct Case {
        RECT design, scaled; // left, top, width, height
    };
    // Scaling by edges can differ from scaling the size. In {1, 1, 60, 47}, the bottom edge 48
    // scales to 38.4, which rounds to 38, minus top 1 gives 37, whereas 47 × 0.8 = 37.6 would
    // round to 38.
    const Case cases[] = {
        {{0, 0, 481, 285}, {0, 0, 385, 228}},     {{1, 1, 60, 47}, {1, 1, 48, 37}},
        {{309, 1, 171, 47}, {247, 1, 137, 37}},   {{97, 0, 310, 31}, {78, 0, 248, 25}},
        {{96, 280, 220, 24}, {77, 224, 176, 19}},
    };
    for (const Case& c : cases) {
        TLabel label(nullptr);
        label.SetAutoSize(false);
        label.SetBounds(c.design.left, c.design.top, c.design.right, c.design.bottom);
        label.ChangeScale(96, 120);
        EXPECT_EQ(label.Left(), c.scaled.left);
        EXPECT_EQ(label.Top(), c.scaled.top);
        EXPECT_EQ(label.Width(), c.scaled.right);
        EXPECT_EQ(label.Height(), c.scaled.bottom);
    }
    // For example, -13 pixels at 96 ppi is 9.75 points, rounded to 10. Ten points scaled by 96/120
    // is 8 points, and 8 points at 96 ppi is 10.67 pixels, or -11. Scaling -13 directly would give
    // -10.
    const int fonts[][2] = {{-13, -11}, {-17, -13}, {-8, -7}, {-11, -8}};
    for (const auto& f : fonts) {
        TLabel label(nullptr);
        label.SetParentFont(false);
        label.Font().SetPixelsPerInch(96);
        label.Font().SetHeight(f[0]);
        label.ChangeScale(96, 120);
        EXPECT_EQ(label.Font().Height(), f[1]) << f[0];
    }
}

TEST_F(UiTest, FormDesignedAtTwiceTheScreenResolutionHalves) {
    // PixelsPerInch twice the screen's scales everything by one half.
    const std::string text = "object fTest: TTestForm\n"
                             "  BorderStyle = bsNone\n"
                             "  ClientWidth = 400\n"
                             "  ClientHeight = 300\n"
                             "  PixelsPerInch = " +
                             std::to_string(2 * ScreenPixelsPerInch()) +
                             "\n"
                             "  object P: TPanel\n"
                             "    Left = 11\n"
                             "    Top = 20\n"
                             "    Width = 101\n"
                             "    Height = 40\n"
                             "    Font.Height = -26\n"
                             "    object L: TLabel\n"
                             "      AutoSize = False\n"
                             "      Left = 4\n"
                             "      Width = 50\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    auto* form = app.CreateForm<TTestForm>(text);
    EXPECT_EQ(form->ClientWidth(), 200);
    EXPECT_EQ(form->ClientHeight(), 150);
    EXPECT_EQ(form->PixelsPerInch(), ScreenPixelsPerInch());
    auto& panel = form->Get<TPanel>("P");
    EXPECT_EQ(panel.Left(), 6); // MulDiv rounds halves away from zero
    EXPECT_EQ(panel.Top(), 10);
    // The right edge 11 + 101 = 112 halves to 56, and the left edge halves to 6, so the width is
    // 50, not 101 / 2 rounded to 51.
    EXPECT_EQ(panel.Width(), 56 - 6);
    EXPECT_EQ(panel.Height(), 20);
    EXPECT_EQ(panel.Font().Height(), -13);
    auto& label = form->Get<TLabel>("L");
    // Left 4 and right edge 54 become 2 and 27, so the width is 25.
    EXPECT_EQ(label.Width(), 25);
    EXPECT_EQ(label.Font().Height(), -13); // follows its parent's
}

// A form that counts its close queries and answers them as told.
class ModalTest : public UiTest {
protected:
    void SetUp() override {
        // Created before form, which makes it the main form. It stays shown so the test can see it
        // disabled during ShowModal.
        other = app.CreateForm<TTestForm>("object fOther: TTestForm\nend\n");
        other->Show();
        // The lambda fills the handler table before the description is loaded, so OnCloseQuery and
        // OnClose bind to these handlers.
        form = app.CreateForm<TTestForm>(
            "object fData: TTestForm\n"
            "  OnCloseQuery = FormCloseQuery\n"
            "  OnClose = FormClose\n"
            "end\n",
            [this](THandlerTable& h) {
                h.Add<TCloseQueryEvent>("FormCloseQuery", [this](TObject*, bool& canClose) {
                    ++queries;
                    canClose = allowClose;
                });
                h.Add<TCloseEvent>("FormClose", [this](TObject*, TCloseAction& action) {
                    ++closes;
                    action = closeAction;
                });
            });
    }

    TTestForm* other = nullptr; // the main form
    TTestForm* form = nullptr;
    int queries = 0;
    int closes = 0;
    bool allowClose = true;
    TCloseAction closeAction = caHide;
};

TEST_F(ModalTest, ModalResultEndsTheLoopThroughTheCloseQuery) {
    struct Case {
        const char* what;
        std::function<void(TTestForm&)> act; // run inside the modal loop
        TModalResult result;
    };
    const Case cases[] = {
        {"result set", [](TTestForm& f) { f.SetModalResult(mrOk); }, mrOk},
        {"closed", [](TTestForm& f) { PostMessageA(f.Handle(), WM_CLOSE, 0, 0); }, mrCancel},
        {"program ends", [](TTestForm&) { Application().Terminate(); }, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The form is reused across cases, so the counters are reset for each one.
        queries = closes = 0;
        bool otherDisabledMeanwhile = false;
        // The 10 ms timer fires while ShowModal pumps messages. The Visible guard makes it act
        // only once the form is shown, and the form is hidden once the loop ends.
        TIntervalTimer timer(10, [&] {
            if (!form->Visible())
                return;
            otherDisabledMeanwhile = !IsWindowEnabled(other->Handle());
            c.act(*form);
        });
        // Only an explicit modal result comes back as itself. A WM_CLOSE or the end of the program
        // yields mrCancel.
        EXPECT_EQ(form->ShowModal(), c.result);
        EXPECT_TRUE(otherDisabledMeanwhile);
        // Once the loop has ended, the other windows are enabled again and the form is hidden.
        EXPECT_TRUE(IsWindowEnabled(other->Handle()));
        EXPECT_FALSE(IsWindowVisible(form->Handle()));
    }
}

// A handler that runs inside the modal loop may free the form: the loop
// ends with mrCancel, touches nothing of the form, and the other windows are
// enabled again.
const char kModalText[] = "object fModal: TTestForm\n"
                          "  OnCloseQuery = FormCloseQuery\n"
                          "  OnClose = FormClose\n"
                          "end\n";

TEST_F(ModalTest, HandlerMayFreeTheModalForm) {
    using TKeptForm = test::TKeptWhenFreed<TTestForm>;
    enum Moment { InCloseQuery, InClose, InATimer };
    for (const Moment moment : {InCloseQuery, InClose, InATimer}) {
        SCOPED_TRACE(moment);
        TKeptForm* modal = nullptr;
        // The handlers capture modal by reference, so each one deletes the form of the current
        // iteration.
        const std::function<void(THandlerTable&)> handlers = [&](THandlerTable& h) {
            h.Add<TCloseQueryEvent>("FormCloseQuery", [&](TObject*, bool&) {
                if (moment == InCloseQuery)
                    delete modal;
            });
            h.Add<TCloseEvent>("FormClose", [&](TObject*, TCloseAction&) {
                if (moment == InClose)
                    delete modal;
            });
        };
        modal = new TKeptForm(&app, kModalText, handlers);
        // acted makes the timer act only once. In the close-query and close moments, setting mrOk
        // starts the close query, whose handlers then free the form.
        bool acted = false;
        TIntervalTimer timer(10, [&] {
            if (acted || !modal->Visible())
                return;
            acted = true;
            if (moment == InATimer)
                delete modal;
            else
                modal->SetModalResult(mrOk);
        });
        // Every moment yields mrCancel, even though mrOk was set before the form was freed.
        EXPECT_EQ(modal->ShowModal(), mrCancel);
        EXPECT_TRUE(TKeptForm::FreedAndUntouched(modal));
        EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    }
}

TEST_F(ModalTest, RefusedCloseQueryKeepsTheModalFormUp) {
    allowClose = false;
    int ticks = 0;
    TIntervalTimer timer(10, [&] {
        // The guard relies on a refused close query resetting ModalResult to mrNone. Without that
        // reset, the second tick would never act.
        if (!form->Visible() || form->ModalResult() != mrNone)
            return;
        if (++ticks == 1) {
            form->SetModalResult(mrOk); // refused: the form stays
        } else {
            allowClose = true;
            form->SetModalResult(mrCancel);
        }
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // OnClose runs only after a close query that allows the close, so there are two queries but
    // one close.
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closes, 1);
}

TEST_F(ModalTest, CloseOfAFormHidesItUnlessRefused) {
    struct Case {
        bool allow;
        TCloseAction action;
        bool visibleAfter;
    };
    // An allowed close with caHide hides the form. A refused query, or an OnClose answering
    // caNone, keeps it shown. Show re-shows the form before each case.
    const Case cases[] = {{true, caHide, false}, {false, caHide, true}, {true, caNone, true}};
    for (const Case& c : cases) {
        allowClose = c.allow;
        closeAction = c.action;
        form->Show();
        form->Close();
        EXPECT_EQ(form->Visible(), c.visibleAfter);
        EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, c.visibleAfter);
    }
}

TEST_F(UiTest, ClosingTheMainFormEndsTheMessageLoop) {
    auto* main = app.CreateForm<TTestForm>("object fMain: TTestForm\n  Caption = 'Fo'\nend\n");
    // The second form stays open, yet closing the main form alone ends Run.
    app.CreateForm<TTestForm>("object fSecond: TTestForm\nend\n");
    PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(IsWindowVisible(main->Handle())); // until the application frees it
}

} // namespace
} // namespace kv

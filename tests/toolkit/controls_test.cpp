// Controls under real window messages: the mouse routed to windowless
// controls with capture while a button is held, z-order for hit-testing and
// painting, hover notifications, cursors, hints, alignment.
#include "tests/support/kept_when_freed.h"
#include "tests/support/wait_for.h"
#include "tests/toolkit/ui_fixture.h"

#include "toolkit/class_registry.h"
#include "toolkit/graphic_control.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::TTestForm;
using test::UiTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each TRecorder and the panel's handler append lines of the form "<name> <event> ..."; the log is
// cleared in SetUp and before each case.
std::vector<std::string> g_log;

// A windowless control that fills itself with its colour and logs its input.
class TRecorder : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

    // Coordinates arrive relative to this control's top-left corner.
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        Log("down", b, s, x, y);
    }
    void MouseMove(TShiftState, int x, int y) override {
        g_log.push_back(Name() + " move " + Xy(x, y));
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override { Log("up", b, s, x, y); }
    void Click() override { g_log.push_back(Name() + " click"); }
    void DblClick() override { g_log.push_back(Name() + " dblclick"); }
    void MouseEnter() override { g_log.push_back(Name() + " enter"); }
    void MouseLeave() override { g_log.push_back(Name() + " leave"); }

    // Lets the form text set Color; every other property goes to the base reader.
    bool ReadProperty(const FormProperty& p, TFormReader& reader) override {
        return ReadColorProperty(p) || TGraphicControl::ReadProperty(p, reader);
    }

protected:
    // A solid fill in the control's colour lets PixelAt tell which control painted last.
    void Paint() override {
        Canvas().Brush().SetColor(Color());
        Canvas().FillRect(ClientRect());
    }

private:
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Log(const char* what, TMouseButton b, TShiftState s, int x, int y) {
        // Indexed by TMouseButton, taken in the order left, right, middle; ssDouble marks the
        // press that came with a double click.
        static const char* const buttons[] = {"left", "right", "middle"};
        g_log.push_back(Name() + " " + what + " " + buttons[b] + " " + Xy(x, y) +
                        (s.Contains(ssDouble) ? " double" : ""));
    }
};

// The log without the hover notifications.
std::vector<std::string> Presses() {
    // Hover lines depend on where the pointer was before, so the tests about presses compare this
    // filtered log.
    std::vector<std::string> log;
    for (const std::string& line : g_log) {
        if (line.find(" enter") == std::string::npos && line.find(" leave") == std::string::npos)
            log.push_back(line);
    }
    return log;
}

// A and B overlap in (40..60, 30..50) of the panel; B lies in front.
const char kForm[] = "object fTest: TTestForm\n"
                     "  Left = 100\n"
                     "  Top = 100\n"
                     "  BorderStyle = bsNone\n"
                     "  ClientWidth = 200\n"
                     "  ClientHeight = 150\n"
                     "  object Panel: TPanel\n"
                     "    Width = 200\n"
                     "    Height = 150\n"
                     "    BevelOuter = bvNone\n"
                     "    Color = clWhite\n"
                     "    OnMouseDown = PanelMouseDown\n"
                     "    object A: TRecorder\n"
                     "      Left = 10\n"
                     "      Top = 10\n"
                     "      Width = 50\n"
                     "      Height = 40\n"
                     "      Color = clRed\n"
                     "      Cursor = crHandPoint\n"
                     "      Hint = 'Kil'#233'p'\n"
                     "      ShowHint = True\n"
                     "    end\n"
                     "    object B: TRecorder\n"
                     "      Left = 40\n"
                     "      Top = 30\n"
                     "      Width = 50\n"
                     "      Height = 40\n"
                     "      Color = clBlue\n"
                     "    end\n"
                     "  end\n"
                     "end\n";

// TTestForm with the panel's mouse handler.
class TPanelForm : public TTestForm {
public:
    // Binds the handler name PanelMouseDown that kForm uses; the handler logs panel client
    // coordinates under the fixed name Panel.
    explicit TPanelForm(TComponent* owner)
        : TTestForm(owner, kForm, [](THandlerTable& h) {
              h.Add<TMouseEvent>(
                  "PanelMouseDown", [](TObject*, TMouseButton, TShiftState, int x, int y) {
                      g_log.push_back("Panel down " + std::to_string(x) + "," + std::to_string(y));
                  });
          }) {}
};

class MouseRoutingTest : public UiTest {
protected:
    void SetUp() override {
        // Registered before the form is created, so that the form reader can build the TRecorder
        // objects kForm names.
        RegisterComponentClass<TRecorder>("TRecorder");
        form = app.CreateForm<TPanelForm>();
        form->Show();
        panel = &form->Get<TPanel>("Panel");
        a = &form->Get<TRecorder>("A");
        b = &form->Get<TRecorder>("B");
        // Cleared after Show, so nothing logged while the form appears reaches a test.
        g_log.clear();
    }
    // Sends straight to the panel's window, synchronously, in panel client coordinates. The WORD
    // casts carry negative values such as -20 as 16-bit two's complement, as real mouse messages
    // do.
    void Mouse(UINT msg, int x, int y, WPARAM keys = 0) {
        SendMessageA(panel->Handle(), msg, keys,
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    COLORREF PixelAt(int x, int y) {
        // Paints whatever is pending first. The pixel comes from the window's DC, so the form must
        // be showing and uncovered.
        UpdateWindow(panel->Handle());
        HDC dc = GetDC(panel->Handle());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(panel->Handle(), dc);
        return c;
    }

    TPanelForm* form = nullptr;
    TPanel* panel = nullptr;
    TRecorder* a = nullptr;
    TRecorder* b = nullptr;
};

TEST_F(MouseRoutingTest, PressCapturesTheControlUnderItUntilTheRelease) {
    // B's origin is (40, 30), so (45, 35) reaches B as 5,5. After the press B keeps every event,
    // even (150, 140) as 110,110, (-20, 300) as -60,270 outside the window, and the release.
    // Crossing its edge still logs "B leave" while B holds the capture.
    Mouse(WM_LBUTTONDOWN, 45, 35, MK_LBUTTON); // in the overlap: B is in front
    Mouse(WM_MOUSEMOVE, 150, 140, MK_LBUTTON); // off B, on the panel
    Mouse(WM_MOUSEMOVE, -20, 300, MK_LBUTTON); // outside the window
    Mouse(WM_LBUTTONUP, -20, 300);
    // With the button released, the control under the pointer takes the move: A, with its origin
    // at (10, 10), sees 5,5.
    Mouse(WM_MOUSEMOVE, 15, 15); // free again: A is under the pointer
    EXPECT_THAT(g_log, ElementsAre("B enter", "B down left 5,5", "B leave", "B move 110,110",
                                   "B move -60,270", "B up left -60,270", "A enter", "A move 5,5"));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseRoutingTest, ClicksDoubleClicksAndOtherButtons) {
    struct Step {
        UINT msg;
        int x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> log;
    };
    // A click needs a left press and release both inside the control, and it is logged before the
    // up; (100, 100) lies outside A. The double-click message yields a dblclick and then a second
    // down marked double. A press on neither control reaches the panel's own OnMouseDown.
    const Case cases[] = {
        {"click",
         {{WM_LBUTTONDOWN, 15, 15}, {WM_LBUTTONUP, 16, 16}},
         {"A down left 5,5", "A click", "A up left 6,6"}},
        {"release outside: no click",
         {{WM_LBUTTONDOWN, 15, 15}, {WM_LBUTTONUP, 100, 100}},
         {"A down left 5,5", "A up left 90,90"}},
        {"right button: no click",
         {{WM_RBUTTONDOWN, 15, 15}, {WM_RBUTTONUP, 15, 15}},
         {"A down right 5,5", "A up right 5,5"}},
        {"double click",
         {{WM_LBUTTONDOWN, 15, 15},
          {WM_LBUTTONUP, 15, 15},
          {WM_LBUTTONDBLCLK, 15, 15},
          {WM_LBUTTONUP, 15, 15}},
         {"A down left 5,5", "A click", "A up left 5,5", "A dblclick", "A down left 5,5 double",
          "A up left 5,5"}},
        {"the panel's background",
         {{WM_LBUTTONDOWN, 150, 10}, {WM_LBUTTONUP, 150, 10}},
         {"Panel down 150,10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        for (const Step& s : c.steps)
            Mouse(s.msg, s.x, s.y);
        EXPECT_EQ(Presses(), c.log);
    }
}

TEST_F(MouseRoutingTest, FrontControlTakesTheOverlapAndPaintsOverIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* taker;
        COLORREF shown;
    };
    const Case cases[] = {
        {"B created last", [] {}, "B", RGB(0, 0, 255)},
        {"A brought to front", [&] { a->BringToFront(); }, "A", RGB(255, 0, 0)},
        {"B brought back", [&] { b->BringToFront(); }, "B", RGB(0, 0, 255)},
        {"B hidden", [&] { b->SetVisible(false); }, "A", RGB(255, 0, 0)},
        {"B shown but disabled",
         [&] {
             b->SetVisible(true);
             b->SetEnabled(false);
         },
         "A", RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The changes pile up: each case starts from the state the one before left behind.
        c.change();
        g_log.clear();
        Mouse(WM_LBUTTONDOWN, 45, 35);
        Mouse(WM_LBUTTONUP, 45, 35);
        const std::vector<std::string> log = Presses();
        ASSERT_FALSE(log.empty());
        // The first logged press names the control that took the overlap point.
        EXPECT_EQ(log.front().substr(0, 1), c.taker) << log.front();
        // A disabled B is skipped by hit-testing but still paints over A.
        EXPECT_EQ(PixelAt(45, 35), c.shown);
    }
    EXPECT_EQ(PixelAt(150, 140), RGB(255, 255, 255)); // the panel's own colour
}

TEST_F(MouseRoutingTest, LeavingTheWindowEndsTheHover) {
    Mouse(WM_MOUSEMOVE, 15, 15);
    // (80, 60) lies in B only, since A spans x 10 to 60 and y 10 to 50 with those edges excluded;
    // A leaves, and B enters at 40,30.
    Mouse(WM_MOUSEMOVE, 80, 60); // B only
    // A WM_MOUSELEAVE to the window ends the hover of the control last under the pointer.
    SendMessageA(panel->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_THAT(g_log, ElementsAre("A enter", "A move 5,5", "A leave", "B enter", "B move 40,30",
                                   "B leave"));
}

TEST_F(MouseRoutingTest, CursorOfTheControlUnderThePointer) {
    // Moves the real pointer, then asks the panel for a cursor as Windows would over its client
    // area; the control under the pointer picks the cursor.
    auto cursorAt = [&](int x, int y) {
        POINT p = panel->ClientToScreen(POINT{x, y});
        SetCursorPos(p.x, p.y);
        SendMessageA(panel->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(panel->Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(15, 15), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(cursorAt(150, 140), LoadCursor(nullptr, IDC_ARROW));
    a->SetCursor(crDrag);
    // crDrag maps to a cursor that is neither the hand nor the arrow.
    EXPECT_NE(cursorAt(15, 15), LoadCursor(nullptr, IDC_HAND));
    EXPECT_NE(cursorAt(15, 15), LoadCursor(nullptr, IDC_ARROW));
}

// The tooltip window that a form owns, and its tools.
struct TooltipSearch {
    // owner is the window to match; found receives the first tooltip it owns, or stays null.
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchTooltip(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<TooltipSearch*>(lp);
    char name[64] = {};
    GetClassNameA(wnd, name, sizeof name);
    // Window class names compare without regard to case, hence lstrcmpiA.
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && GetWindow(wnd, GW_OWNER) == s->owner) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindTooltip(HWND owner) {
    TooltipSearch search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct HintTool {
    RECT rect;
    std::string text;
    // Rects compare by value through EqualRect.
    bool operator==(const HintTool& o) const { return EqualRect(&rect, &o.rect) && text == o.text; }
};

std::vector<HintTool> HintTools(HWND tooltip) {
    std::vector<HintTool> tools;
    const int count = static_cast<int>(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        TTTOOLINFOA tool = {};
        // TTTOOLINFOA_V2_SIZE sets how much of the structure the control fills; lpszText points at
        // the 256-byte buffer that receives each tool's text.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.lpszText = text;
        SendMessageA(tooltip, TTM_ENUMTOOLSA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&tool));
        tools.push_back({tool.rect, text});
    }
    return tools;
}

TEST_F(MouseRoutingTest, WindowlessControlsWithHintsHaveToolsAtTheirBounds) {
    Mouse(WM_MOUSEMOVE, 150, 140); // the pointer comes over the form
    HWND tooltip = FindTooltip(form->Handle());
    ASSERT_NE(tooltip, nullptr);
    // A's one tool covers its bounds: left 10, top 10, right 60, bottom 50.
    EXPECT_THAT(HintTools(tooltip), ElementsAre(HintTool{{10, 10, 60, 50}, "Kil\xE9p"}));
    // New bounds move the tool: right 20 + 30 = 50 and bottom 25 + 30 = 55.
    a->SetBounds(20, 25, 30, 30);
    EXPECT_THAT(HintTools(tooltip), ElementsAre(HintTool{{20, 25, 50, 55}, "Kil\xE9p"}));
    b->SetHint("Tov\xE1"
               "bb");
    b->SetShowHint(true);
    EXPECT_EQ(HintTools(tooltip).size(), 2u);
    // A hidden control drops its tool, which leaves only B's tool at B's bounds.
    a->SetVisible(false);
    EXPECT_THAT(HintTools(tooltip), ElementsAre(HintTool{{40, 30, 90, 70},
                                                         "Tov\xE1"
                                                         "bb"}));
    b->SetShowHint(false);
    EXPECT_THAT(HintTools(tooltip), IsEmpty());
}

TEST_F(MouseRoutingTest, HintShowsWhereThePointerRests) {
    // Putting the pointer outside the form first makes the later move onto A a fresh arrival.
    const POINT outside = form->ClientToScreen(POINT{-50, -50});
    SetCursorPos(outside.x, outside.y);
    // (30, 20) lies in A only, above B's top of 30.
    const POINT onA = panel->ClientToScreen(POINT{30, 20});
    SetCursorPos(onA.x, onA.y);
    HWND tooltip = nullptr;
    // WaitFor runs this thread's messages meanwhile, which lets the form show the tooltip once the
    // pointer rests.
    ASSERT_TRUE(test::WaitFor([&] {
        tooltip = FindTooltip(form->Handle());
        return tooltip && IsWindowVisible(tooltip);
    }));
    char text[64] = {};
    GetWindowTextA(tooltip, text, sizeof text);
    EXPECT_STREQ(text, "Kil\xE9p");
}

// T2 is listed before T1, but T1's Top is smaller, so T1 takes the top edge first. C is listed
// before Bo, L and R, yet it gets only the room they leave.
const char kAlignForm[] = "object fTest: TTestForm\n"
                          "  object P: TPanel\n"
                          "    Width = 200\n"
                          "    Height = 100\n"
                          "    BevelWidth = 2\n"
                          "    BorderWidth = 1\n"
                          "    object T2: TRecorder\n"
                          "      Top = 50\n"
                          "      Height = 5\n"
                          "      Align = alTop\n"
                          "    end\n"
                          "    object T1: TRecorder\n"
                          "      Top = 40\n"
                          "      Height = 10\n"
                          "      Align = alTop\n"
                          "    end\n"
                          "    object C: TRecorder\n"
                          "      Align = alClient\n"
                          "    end\n"
                          "    object Bo: TRecorder\n"
                          "      Height = 20\n"
                          "      Align = alBottom\n"
                          "    end\n"
                          "    object L: TRecorder\n"
                          "      Width = 30\n"
                          "      Align = alLeft\n"
                          "    end\n"
                          "    object R: TRecorder\n"
                          "      Width = 40\n"
                          "      Align = alRight\n"
                          "    end\n"
                          "  end\n"
                          "end\n";

// A handler may free the control that raised its event, or the control's
// form, as a list of links rebuilt from a click on one of them does: nothing
// of either is touched afterwards.
using TKeptForm = test::TKeptWhenFreed<TTestForm>;
using TKeptLabel = test::TKeptWhenFreed<TLabel>;

// Link covers (10, 10) to (90, 30), so the messages at (15, 15) land on it.
const char kLinkForm[] = "object fTest: TTestForm\n"
                         "  Left = 100\n"
                         "  Top = 100\n"
                         "  BorderStyle = bsNone\n"
                         "  ClientWidth = 200\n"
                         "  ClientHeight = 100\n"
                         "  object Link: TKeptLabel\n"
                         "    Left = 10\n"
                         "    Top = 10\n"
                         "    Width = 80\n"
                         "    Height = 20\n"
                         "    AutoSize = False\n"
                         "    Caption = 'link'\n"
                         "  end\n"
                         "end\n";

TEST_F(UiTest, HandlerMayFreeItsControlOrItsForm) {
    // Registered so that kLinkForm's reader creates a TKeptLabel for Link.
    RegisterComponentClass<TKeptLabel>("TKeptLabel");
    using THook = void (*)(TLabel & link, const std::function<void()>& free);
    struct Case {
        const char* event;
        THook hook;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        {"OnClick",
         [](TLabel& l, const std::function<void()>& free) {
             l.OnClick = [free](TObject*) { free(); };
         },
         {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"OnDblClick",
         [](TLabel& l, const std::function<void()>& free) {
             l.OnDblClick = [free](TObject*) { free(); };
         },
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"OnMouseDown",
         [](TLabel& l, const std::function<void()>& free) {
             l.OnMouseDown = [free](TObject*, TMouseButton, TShiftState, int, int) { free(); };
         },
         {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"OnMouseUp",
         [](TLabel& l, const std::function<void()>& free) {
             l.OnMouseUp = [free](TObject*, TMouseButton, TShiftState, int, int) { free(); };
         },
         {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        for (bool freeForm : {false, true}) {
            SCOPED_TRACE(std::string(c.event) + (freeForm ? " frees the form" : " frees the link"));
            // Created with no owner: the test alone frees the form, either from the handler or
            // after the messages.
            auto* form = new TKeptForm(nullptr, kLinkForm);
            form->Show();
            auto* link = static_cast<TKeptLabel*>(&form->Get<TLabel>("Link"));
            int freed = 0;
            // freed counts the handler's runs; the handler deletes the form or the link, as
            // freeForm says.
            c.hook(*link, [&] {
                ++freed;
                if (freeForm)
                    delete form;
                else
                    delete link;
            });
            const HWND wnd = form->Handle();
            for (UINT msg : c.messages) {
                // A release carries no held button; the other messages carry MK_LBUTTON.
                const WPARAM keys = msg == WM_LBUTTONUP ? 0 : MK_LBUTTON;
                // Deleting the form destroys its window, so the rest of the sequence is skipped.
                if (IsWindow(wnd))
                    SendMessageA(wnd, msg, keys, MAKELPARAM(15, 15));
            }
            // Exactly one run: the freed control raises no further event.
            EXPECT_EQ(freed, 1);
            // The link must be freed and left untouched, whichever object the handler deleted.
            EXPECT_TRUE(TKeptLabel::FreedAndUntouched(link));
            if (freeForm)
                EXPECT_TRUE(TKeptForm::FreedAndUntouched(form));
            else
                delete form;
        }
    }
}

TEST_F(UiTest, AlignedChildrenShareTheRoomInsideThePanelsBevels) {
    RegisterComponentClass<TRecorder>("TRecorder");
    auto* form = app.CreateForm<TTestForm>(kAlignForm);
    auto bounds = [&](const char* name) {
        const RECT r = form->Get<TControl>(name).BoundsRect();
        return std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    // The outer bevel (2) and the border (1) inset the room by 3; tops by
    // their order along the edge, then bottom, left, right, and the rest.
    EXPECT_THAT(bounds("T1"), ElementsAre(3, 3, 194, 10));
    EXPECT_THAT(bounds("T2"), ElementsAre(3, 13, 194, 5));
    EXPECT_THAT(bounds("Bo"), ElementsAre(3, 77, 194, 20));
    EXPECT_THAT(bounds("L"), ElementsAre(3, 18, 30, 59));
    EXPECT_THAT(bounds("R"), ElementsAre(157, 18, 40, 59));
    EXPECT_THAT(bounds("C"), ElementsAre(33, 18, 124, 59));

    form->Get<TControl>("T1").SetVisible(false);
    form->Get<TControl>("P").SetWidth(300);
    // With T1 hidden, T2 moves up to 3 and the band starts at 8. At a width of 300 the tops get
    // 294, and C gets 300 - 3 - 40 - 33 = 224 by 77 - 8 = 69.
    EXPECT_THAT(bounds("T2"), ElementsAre(3, 3, 294, 5));
    EXPECT_THAT(bounds("C"), ElementsAre(33, 8, 224, 69));
}

TEST_F(UiTest, ScrollBoxScrollsWhenItsChildrenReachBeyondIt) {
    auto* form = app.CreateForm<TTestForm>("object fTest: TTestForm\n"
                                           "  object Box: TScrollBox\n"
                                           "    Width = 104\n"
                                           "    Height = 54\n"
                                           "  end\n"
                                           "end\n");
    auto& box = form->Get<TScrollBox>("Box");
    // Read before any link exists. The links end at x 45, inside the width, so no horizontal bar
    // later takes height from it.
    const int page = box.ClientHeight();
    auto range = [&] {
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // GetScrollInfo fails while the box shows no vertical bar, which gives an empty range.
        if (!GetScrollInfo(box.Handle(), SB_VERT, &info))
            return std::vector<int>{};
        return std::vector<int>{info.nMax, static_cast<int>(info.nPage), info.nPos};
    };
    // Links made at run time, as the list of play data files makes them.
    std::vector<TLabel*> links;
    for (int i = 0; i < 10; ++i) {
        auto* link = new TLabel(form);
        link->SetParent(&box);
        link->SetAutoSize(false);
        link->SetBounds(5, 5 + i * 20, 40, 20);
        links.push_back(link);
    }
    // Ten 20-pixel links from top 5 end at 205, so the range's maximum is 204 and the position
    // starts at 0.
    EXPECT_THAT(range(), ElementsAre(204, page, 0));
    SendMessageA(box.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    // One line down scrolls by 8 pixels, moving the children up.
    EXPECT_EQ(links[0]->Top(), 5 - 8);
    SendMessageA(box.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    // At the bottom, the last link's bottom edge meets the client area's bottom, so the position
    // is 205 - page.
    EXPECT_EQ(links[9]->Top() + links[9]->Height(), page);
    EXPECT_EQ(box.VertPosition(), 205 - page);

    // Fewer links fit: the bar goes and the contents come back to the start.
    for (int i = 9; i >= 2; --i)
        delete links[static_cast<size_t>(i)];
    // The two links left end at 45, within the page, so the position returns to 0 and the first
    // link is back at top 5.
    EXPECT_EQ(links[0]->Top(), 5);
    EXPECT_EQ(box.VertPosition(), 0);
    EXPECT_FALSE(GetWindowLongA(box.Handle(), GWL_STYLE) & WS_VSCROLL);
}

} // namespace
} // namespace kv

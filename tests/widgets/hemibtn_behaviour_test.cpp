// The button's mouse behaviour, driven by real mouse input: the pointer is
// moved and its buttons pressed through the window system, which delivers
// the messages to the form, where the toolkit routes them to the buttons.
#include "tools/designer/preview_form.h"

#include "tests/support/kept_when_freed.h"

#include "toolkit/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

FormObject Button(const std::string& name, int left, int top, std::vector<FormProperty> more = {}) {
    FormObject b{.name = name, .className = "THemisphereButton"};
    b.Set("Left", left);
    b.Set("Top", top);
    b.Set("Width", 60);
    b.Set("Height", 47);
    for (FormProperty& p : more)
        b.Set(p.name, p.value);
    return b;
}

// plain (group 0), off (disabled) and the group 1 members first (on the
// form) and second (in a panel: the group is the owner's, not the parent's).
FormObject Description() {
    FormObject form{.name = "fTest", .className = "TfHemiTest"};
    form.Set("Left", 0);
    form.Set("Top", 0);
    form.Set("BorderStyle", FormIdent{"bsNone"});
    form.Set("ClientWidth", 300);
    form.Set("ClientHeight", 130);
    form.Set("Scaled", FormIdent{"False"});
    const FormProperty grouped{"GroupIndex", std::int32_t{1}};
    form.children.push_back(Button("plain", 10, 10));
    form.children.push_back(Button("first", 80, 10, {grouped}));
    form.children.push_back(Button("off", 150, 10, {{"Enabled", FormIdent{"False"}}}));
    FormObject panel{.name = "Panel1", .className = "TPanel"};
    panel.Set("Left", 0);
    panel.Set("Top", 70);
    panel.Set("Width", 300);
    panel.Set("Height", 60);
    panel.children.push_back(Button("second", 80, 5, {grouped}));
    form.children.push_back(panel);
    return form;
}

// Input as the user gives it, then every message it caused handled.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Send(DWORD flags, int x = 0, int y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dx = x;
    input.mi.dy = y;
    SendInput(1, &input, sizeof input);
    Pump();
}

class HemiBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_.Show();
        Pump();
        for (const char* name : {"plain", "first", "off", "second"}) {
            THemisphereButton& b = Get(name);
            b.OnMouseDown = [this, name](TObject*, TMouseButton button, TShiftState shift, int,
                                         int) {
                log_.push_back(std::string(name) + (button == mbLeft ? " down" : " rdown") +
                               (shift.Contains(ssDouble) ? "2" : ""));
            };
            b.OnMouseUp = [this, name](TObject*, TMouseButton button, TShiftState, int, int) {
                log_.push_back(std::string(name) + (button == mbLeft ? " up" : " rup"));
            };
            b.OnClick = [this, name](TObject* sender) {
                // Still drawn pressed while the handler runs.
                const bool down = static_cast<THemisphereButton*>(sender)->Down();
                log_.push_back(std::string(name) + (down ? " click" : " click while up"));
            };
            b.OnDblClick = [this, name](TObject*) { log_.push_back(std::string(name) + " dbl"); };
            b.OnMouseMove = [this](TObject*, TShiftState, int, int) { ++moves_; };
        }
    }
    void TearDown() override {
        Release(); // never leave a button held for the next test
    }

    THemisphereButton& Get(const char* name) { return form_.Get<THemisphereButton>(name); }

    // Pointer at a point of a button (its own coordinates).
    void MoveTo(const char* name, int x, int y) {
        const POINT p = Get(name).ClientToScreen({x, y});
        MoveToScreen(p.x, p.y);
    }
    void MoveToScreen(int x, int y) {
        Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
             MulDiv(x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1,
             MulDiv(y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1);
    }
    void Press() { Send(MOUSEEVENTF_LEFTDOWN); }
    void Release() {
        if (GetAsyncKeyState(VK_LBUTTON) < 0)
            Send(MOUSEEVENTF_LEFTUP);
    }
    void Click(const char* name) {
        MoveTo(name, 30, 23);
        Press();
        Release();
    }

    designer::TPreviewForm form_{Description()};
    std::vector<std::string> log_;
    int moves_ = 0;
};

using Log = std::vector<std::string>;

TEST_F(HemiBehaviourTest, PressOnTheFaceLooksPressedAndReleaseClicks) {
    MoveTo("plain", 30, 3); // on the face, just inside the ring
    Press();
    EXPECT_TRUE(Get("plain").Down());
    EXPECT_EQ(log_, (Log{"plain down"}));
    Release();
    EXPECT_FALSE(Get("plain").Down());
    EXPECT_EQ(log_, (Log{"plain down", "plain click", "plain up"}));
}

TEST_F(HemiBehaviourTest, PressesOffTheFaceOrOnADisabledButtonDoNothing) {
    struct Case {
        const char* button;
        int x, y;
    };
    for (const Case c : {Case{"plain", 1, 1},    // a corner of the control
                         Case{"plain", 2, 23},   // on the ring, off the face
                         Case{"off", 30, 23}}) { // disabled
        log_.clear();
        MoveTo(c.button, c.x, c.y);
        Press();
        EXPECT_FALSE(Get(c.button).Down()) << c.button << " " << c.x;
        EXPECT_TRUE(log_.empty()) << c.button << " " << c.x;
        Release();
        EXPECT_FALSE(Get(c.button).Down()) << c.button << " " << c.x;
        // The release of a press that was taken is always reported; no click.
        for (const std::string& event : log_)
            EXPECT_EQ(event, std::string(c.button) + " up");
    }
}

TEST_F(HemiBehaviourTest, RightButtonNeverClicksNorLooksPressed) {
    MoveTo("plain", 30, 23);
    Send(MOUSEEVENTF_RIGHTDOWN);
    EXPECT_FALSE(Get("plain").Down());
    Send(MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(log_, (Log{"plain rdown", "plain rup"}));
}

TEST_F(HemiBehaviourTest, LooksPressedOnlyOverTheFaceAndReleaseOutsideDoesNotClick) {
    MoveTo("plain", 30, 23);
    Press();
    MoveTo("plain", 2, 23); // the ring: off the face
    EXPECT_FALSE(Get("plain").Down());
    MoveTo("plain", 30, 20);
    EXPECT_TRUE(Get("plain").Down());
    moves_ = 0;
    MoveToScreen(600, 500); // far outside the form: the button keeps the mouse
    EXPECT_FALSE(Get("plain").Down());
    EXPECT_GT(moves_, 0);
    Release();
    EXPECT_FALSE(Get("plain").Down());
    EXPECT_EQ(log_, (Log{"plain down", "plain up"}));
}

TEST_F(HemiBehaviourTest, DoubleClickClicksThenDoubleClicksThenClicks) {
    Click("plain");
    Press(); // the second press at the same place, at once
    Release();
    EXPECT_EQ(log_, (Log{"plain down", "plain click", "plain up", "plain down2", "plain dbl",
                         "plain click", "plain up"}));
}

TEST_F(HemiBehaviourTest, GroupKeepsOneButtonDown) {
    THemisphereButton& first = Get("first");
    THemisphereButton& second = Get("second");
    struct Step {
        const char* click;
        bool firstDown, secondDown;
    };
    for (const Step s : {Step{"first", true, false}, Step{"second", false, true},
                         Step{"second", false, true}}) { // without AllowAllUp it stays down
        Click(s.click);
        EXPECT_EQ(first.Down(), s.firstDown) << s.click;
        EXPECT_EQ(second.Down(), s.secondDown) << s.click;
    }
    // Pressing the button that is down: moves off the face change nothing.
    MoveTo("second", 30, 23);
    Press();
    MoveTo("second", 1, 1);
    EXPECT_TRUE(second.Down());
    Release(); // off the face: no click, still down
    EXPECT_TRUE(second.Down());

    // AllowAllUp set on one member is set on every member the form owns.
    first.SetAllowAllUp(true);
    EXPECT_TRUE(second.AllowAllUp());
    EXPECT_FALSE(Get("plain").AllowAllUp());
    Click("second");
    EXPECT_FALSE(second.Down());
    EXPECT_FALSE(first.Down());
    Click("second");
    EXPECT_TRUE(second.Down());
    // Down set from code changes only that button.
    first.SetDown(true);
    EXPECT_TRUE(second.Down());
}

// A click handler may free its button (a row of buttons rebuilt): after it
// nothing of the button is touched, neither its look nor its group.
TEST_F(HemiBehaviourTest, ClickHandlerMayFreeItsButton) {
    using TKeptButton = test::TKeptWhenFreed<THemisphereButton>;
    auto* doomed = new TKeptButton(&form_);
    doomed->SetName("doomed");
    doomed->SetGroupIndex(1);
    doomed->SetBounds(220, 10, 60, 47);
    doomed->SetParent(&form_);
    Pump();
    int clicks = 0;
    doomed->OnClick = [&](TObject* sender) {
        ++clicks;
        delete sender;
    };
    doomed->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ADD_FAILURE(); };
    Click("doomed");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(TKeptButton::FreedAndUntouched(doomed));
    Click("first"); // the group goes on without it
    EXPECT_TRUE(Get("first").Down());
}

TEST_F(HemiBehaviourTest, DisabledButtonLooksExactlyLikeAnEnabledOne) {
    THemisphereButton& plain = Get("plain");
    THemisphereButton& off = Get("off");
    EXPECT_EQ(off.ImageOut().SaveToBytes(), plain.ImageOut().SaveToBytes());
    EXPECT_EQ(off.ImageMask().SaveToBytes(), plain.ImageMask().SaveToBytes());
    const int rebuilds = plain.RebuildCount();
    plain.SetEnabled(false);
    plain.SetEnabled(true);
    EXPECT_EQ(plain.RebuildCount(), rebuilds);
    // On the screen too.
    UpdateWindow(form_.Handle());
    HDC screen = GetDC(nullptr);
    const POINT centre = off.ClientToScreen({30, 23});
    EXPECT_EQ(GetPixel(screen, centre.x, centre.y), 0xCACACAu); // the lit face centre
    for (int y = 0; y < 47; y += 3) {
        for (int x = 0; x < 60; x += 3) {
            const POINT a = plain.ClientToScreen({x, y}), b = off.ClientToScreen({x, y});
            EXPECT_EQ(GetPixel(screen, a.x, a.y), GetPixel(screen, b.x, b.y)) << x << "," << y;
        }
    }
    ReleaseDC(nullptr, screen);
}

} // namespace
} // namespace kv

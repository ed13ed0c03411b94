// The play session in the main window, run by its handlers: what each field
// shows, what the clipboard and a drag get, and when Tovább gives up.
#include "tests/app/connected_windows.h"
#include "app/form_classes.h"
#include "app/jatek.h"
#include "dragdrop/drop_source.h"
#include "imaging/adv_image.h"
#include "playdata/lotto_form.h"
#include "tests/support/clipboard_text.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "widgets/hemibtn.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::ClipboardHasFormat;
using test::ClipboardText;

// What the main window shows once a field is presented.
struct Shown {
    // Step() as the cases show it: -1 for the email, 0 for the password, then the row number; past
    // the last row it keeps counting.
    int step;
    // The caption becomes empty once there is no further row to present.
    std::string labCim;
    std::string label;       // field label text
    std::string dragText;    // field label hint
    std::string instruction; // labJatek
    int points;              // field label font size
    // In every case here this is true exactly where the field label holds text that can be
    // dragged.
    bool dragCursor;
    bool tovabbEnabled;
};

class PlaySession : public test::ConnectedWindows {
protected:
    // Fill writes the email, the password and six rows into the data window; rows left out of the
    // brace list are empty strings, and row i goes to the field numbered pfTipp1 + i.
    void Fill(const std::string& email, const std::string& password,
              const std::array<std::string, 6>& rows) {
        data->email->SetText(email);
        data->jelszo->SetText(password);
        for (int i = 0; i < 6; ++i)
            data->SetFieldText(static_cast<TPlayField>(pfTipp1 + i), rows[i]);
    }

    // A session start as opening a file does it.
    void Start() {
        jatek->tbuttUjraClick(nullptr);
        // The button is set enabled after the handler has run, so whatever enabled state the
        // handler left it in is overridden.
        jatek->tbuttUjra->SetEnabled(true);
    }

    // ExpectShown compares all eight fields of a Shown; a failure is reported under the given case
    // name. The glyph index follows the button's state: 1 when Tovább is enabled and 2 when it is
    // disabled.
    void ExpectShown(const Shown& e, const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(jatek->Step(), e.step);
        EXPECT_EQ(jatek->LabCim->Caption(), e.labCim);
        EXPECT_EQ(jatek->labMezo->Caption(), e.label);
        EXPECT_EQ(jatek->labMezo->Hint(), e.dragText);
        EXPECT_EQ(jatek->labJatek->Caption(), e.instruction);
        EXPECT_EQ(jatek->labMezo->Font().Size(), e.points);
        EXPECT_EQ(jatek->labMezo->Cursor(), e.dragCursor ? crDrag : crDefault);
        EXPECT_EQ(jatek->tbutttipp->Enabled(), e.tovabbEnabled);
        EXPECT_EQ(jatek->tbutttipp->GlyphIndex(), e.tovabbEnabled ? 1 : 2);
    }

};

// Each case fills the data, starts the session, and then presses Tovább once for each further
// entry in presses. In case two, row 3 is never reached: the empty row 2 ends the session at step
// 2 and disables Tovább.
TEST_F(PlaySession, StepsThroughEveryFieldToTheFirstEmptyRow) {
    struct Case {
        const char* name;
        std::string email, password;
        std::array<std::string, 6> rows;
        std::vector<Shown> presses; // after the start, then after each Tovább
    };
    // The shared opening of the drag instructions; each expected instruction appends the text for
    // its own field.
    const std::string drag = "H\xFAzza az ";
    const Case cases[] = {
        {"no password, no rows", "jatekos@example.com", "", {},
         {{-1, "Email:  ", "jatekos@example.com", "jatekos@example.com",
           drag + "emailc\xEDmet a sz\xF6vegmez\xF5" "be.", 10, true, true},
          {0, "Jelsz\xF3:  ", "", "", "Nincs jelsz\xF3 megadva.", 10, false, true},
          {1, "", "", "", "Nincs t\xF6" "bb tippsor.", 14, false, false}}},
        {"row 2 empty, row 3 given", "", "Titok123", {"1 2 3", "", "7 8 9"},
         {{-1, "Email:  ", "", "", "Nincs emailc\xEDm megadva.", 10, false, true},
          {0, "Jelsz\xF3:  ", "*******", "Titok123", drag + "jelsz\xF3t a sz\xF6vegmez\xF5" "be.",
           10, true, true},
          {1, "1. tippsor:  ", "1 2 3", "1 2 3", "J\xE1tssza meg a(z) 1. tippsort.", 14, true,
           true},
          {2, "", "", "", "Nincs t\xF6" "bb tippsor.", 14, false, false}}},
    };
    // Every case overwrites all eight data fields and restarts, so nothing left by the previous
    // case affects the next one.
    for (const Case& c : cases) {
        Fill(c.email, c.password, c.rows);
        Start();
        ExpectShown(c.presses[0], std::string(c.name) + ", start");
        for (size_t i = 1; i < c.presses.size(); ++i) {
            jatek->tbuttTippClick(nullptr);
            ExpectShown(c.presses[i], std::string(c.name) + ", press " + std::to_string(i));
        }
    }
}

// Seven presses from the start walk the steps -1, 0, 1, …, 6, which ends on row 6.
TEST_F(PlaySession, AllSixRowsThenPastTheEndThenAgain) {
    Fill("e@x.hu", "pw", {"r1", "r2", "r3", "r4", "r5", "r6"});
    Start();
    for (int i = 0; i < 7; ++i)
        jatek->tbuttTippClick(nullptr);
    ExpectShown({6, "6. tippsor:  ", "r6", "r6", "J\xE1tssza meg a(z) 6. tippsort.", 14, true, true},
                "row 6");
    // Presenting a field also copies that field's text to the clipboard.
    EXPECT_EQ(ClipboardText(), "r6");
    // Past the end only the count goes on.
    jatek->tbuttTippClick(nullptr);
    // Steps 7 and 8 change only the counter; the label, caption and instruction stay on row 6.
    jatek->tbuttTippClick(nullptr);
    ExpectShown({8, "6. tippsor:  ", "r6", "r6", "J\xE1tssza meg a(z) 6. tippsort.", 14, true, true},
                "past the end");
    // The restart handler alone brings the session back to the email at step -1 and copies the
    // email again.
    jatek->tbuttUjraClick(nullptr);
    ExpectShown({-1, "Email:  ", "e@x.hu", "e@x.hu",
                 "H\xFAzza az emailc\xEDmet a sz\xF6vegmez\xF5" "be.", 10, true, true},
                "again");
    EXPECT_EQ(ClipboardText(), "e@x.hu");
}

// The email is copied as plain text, the password gets the three marker formats, and a
// 300-character row is cut to 255 characters on the clipboard while the label hint keeps all 300.
TEST_F(PlaySession, ClipboardGetsTheFirst255CharactersAndThePasswordAsASecret) {
    const std::string longRow(300, 'x');
    Fill("e@x.hu", "Titok123", {longRow});
    Start();
    EXPECT_EQ(ClipboardText(), "e@x.hu");
    EXPECT_FALSE(ClipboardHasFormat("CanIncludeInClipboardHistory"));
    jatek->tbuttTippClick(nullptr);
    EXPECT_EQ(ClipboardText(), "Titok123");
    EXPECT_TRUE(ClipboardHasFormat("ExcludeClipboardContentFromMonitorProcessing"));
    EXPECT_TRUE(ClipboardHasFormat("CanIncludeInClipboardHistory"));
    EXPECT_TRUE(ClipboardHasFormat("CanUploadToCloudClipboard"));
    jatek->tbuttTippClick(nullptr);
    EXPECT_EQ(ClipboardText(), std::string(255, 'x'));
    // The marker is gone again after the row is copied, so the password's marking does not carry
    // over to the next copy.
    EXPECT_FALSE(ClipboardHasFormat("CanIncludeInClipboardHistory"));
    EXPECT_EQ(jatek->labMezo->Hint(), longRow);
}

// Four presses reach row 3. After the banner click, the next press shows row 1 at step 1 instead
// of moving on to row 4.
TEST_F(PlaySession, BannerClickMakesTheNextFieldTipRowOne) {
    Fill("e@x.hu", "pw", {"r1", "r2", "r3"});
    Start();
    for (int i = 0; i < 4; ++i)
        jatek->tbuttTippClick(nullptr);
    ASSERT_EQ(jatek->Step(), 3);
    jatek->AdvImage1->SetHint(""); // nothing for the shell to open
    jatek->Image1Click(nullptr);
    jatek->tbuttTippClick(nullptr);
    EXPECT_EQ(jatek->Step(), 1);
    EXPECT_EQ(jatek->labMezo->Caption(), "r1");
}

// A drag starts only with one button alone and 10 pixels away from the press;
// the drag text is the field label's hint. Without a button really held the
// drag ends at once, cancelled, and the session stays where it was.
TEST_F(PlaySession, DragStartsOnlyWithOneButtonAndTenPixels) {
    // With no rows, the start presents the email, which becomes the drag text.
    Fill("e@x.hu", "pw", {});
    Start();
    struct Case {
        TShiftState shift;
        int dx, dy;
        bool starts;
    } const cases[] = {
        {{ssLeft}, 9, 9, false},          {{ssLeft}, 10, 0, true},
        {{ssRight}, 0, -10, true},        {{ssLeft}, -10, 3, true},
        {{ssLeft, ssShift}, 20, 0, false}, {{ssLeft, ssCtrl}, 20, 0, false},
        {{ssLeft, ssAlt}, 20, 0, false},   {{ssLeft, ssRight}, 20, 0, false},
        {{ssMiddle}, 20, 0, false},        {{}, 20, 0, false},
    };
    // Each case presses at (50, 20) and moves by (dx, dy). Moving 9 on both axes is too little,
    // while 10 on either axis alone is enough, and negative moves count by their size. Any
    // modifier key, two buttons, the middle button or no button at all prevents the drag. The
    // sentinel text shows whether a drag set the source's text, and the step stays at -1 because
    // the drag is cancelled.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        jatek->DropTextSource1->SetText("(no drag)");
        jatek->labMezoMouseDown(jatek->labMezo, mbLeft, c.shift, 50, 20);
        jatek->labMezoMouseMove(jatek->labMezo, c.shift, 50 + c.dx, 20 + c.dy);
        EXPECT_EQ(jatek->DropTextSource1->Text(), c.starts ? "e@x.hu" : "(no drag)") << "case " << i;
        EXPECT_EQ(jatek->Step(), -1) << "case " << i;
    }
    // Nothing to drag: an empty field label starts no drag.
    jatek->tbuttTippClick(nullptr);
    Fill("", "", {});
    jatek->tbuttUjraClick(nullptr);
    jatek->DropTextSource1->SetText("(no drag)");
    jatek->labMezoMouseDown(jatek->labMezo, mbLeft, {ssLeft}, 0, 0);
    // A 30-pixel move with the left button alone would start a drag, so only the empty label can
    // be what stops it here.
    jatek->labMezoMouseMove(jatek->labMezo, {ssLeft}, 30, 0);
    EXPECT_EQ(jatek->DropTextSource1->Text(), "(no drag)");
}

} // namespace
} // namespace kv

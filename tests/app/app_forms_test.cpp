// Both windows of the program, made from their descriptions as at start-up:
// what the main window's creation and showing do, the texts they start with,
// and the data window's fields in their tab order.
#include "tests/app/connected_windows.h"
#include "app/form_classes.h"
#include "app/jatek.h"
#include "playdata/lotto_form.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "widgets/hemibtn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using AppFormsTest = test::ConnectedWindows;

TEST_F(AppFormsTest, MainWindowStartsWithThePlayPanelInFront) {
    EXPECT_EQ(app.MainForm(), jatek);
    EXPECT_FALSE(data->Visible());
    // Both pages fill the client area; the play panel lies on top.
    EXPECT_EQ(jatek->Panel1->Align(), alClient);
    EXPECT_EQ(jatek->Panel8->Align(), alClient);
    EXPECT_EQ(GetWindow(jatek->Handle(), GW_CHILD), jatek->Panel1->Handle());
    EXPECT_EQ(jatek->Panel8->BoundsRect().right, jatek->ClientWidth());

    jatek->Showlist(nullptr);
    EXPECT_EQ(GetWindow(jatek->Handle(), GW_CHILD), jatek->Panel8->Handle());
    jatek->HemisphereButton5Click(nullptr);
    EXPECT_EQ(GetWindow(jatek->Handle(), GW_CHILD), jatek->Panel1->Handle());

    EXPECT_EQ(jatek->labMezo->Caption(), "Kavora v1.2");
    EXPECT_EQ(jatek->labJatek->Caption(), "Klikkeljen a J\xE1t\xE9k vagy az Adatok gombra.");
    EXPECT_EQ(jatek->LabCim->Caption(), "Cim");
    EXPECT_FALSE(jatek->editmezo->Visible());
}

TEST_F(AppFormsTest, ShownMainWindowIsFlushTopRightAndLowAndKilepEndsTheProgram) {
    PostMessageA(jatek->Handle(), WM_NULL, 0, 0);
    jatek->Show();
    EXPECT_EQ(jatek->LabCim->Caption(), "");
    RECT r;
    GetWindowRect(jatek->Handle(), &r);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, 130);
    // The play panel fills what is left of the client area; Tovább is as
    // high as the buttons of the top row.
    EXPECT_EQ(jatek->Panel1->Height(), jatek->ClientHeight());
    EXPECT_EQ(jatek->tbutttipp->Height(), jatek->tbuttLoad->Height());

    jatek->tbuttKilepClick(nullptr);
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppFormsTest, DataWindowFieldsInTabOrderWithThePasswordLast) {
    char caption[32] = {};
    GetWindowTextA(data->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Adatok");
    const std::vector<TEdit*> order = {data->web,   data->email, data->tipp1,
                                       data->tipp2, data->tipp3, data->tipp4,
                                       data->tipp5, data->tipp6, data->jelszo};
    data->Show();
    TWinControl* current = nullptr;
    for (TEdit* expected : order) {
        current = data->FindNextControl(current, true);
        EXPECT_EQ(current, expected) << expected->Name();
    }
    EXPECT_EQ(data->jelszo->PasswordChar(), '*');
    for (TEdit* edit : order)
        EXPECT_EQ(edit->AutoSelect(),
                  edit != data->web && edit != data->email && edit != data->tipp1)
            << edit->Name();
    const std::string help = app.HelpFile();
    EXPECT_EQ(help.substr(help.size() - 11), "\\Kavora.hlp");
}

} // namespace
} // namespace kv

// The program's icon (this test carries the program's MAINICON, as
// kavora.exe does): the application's taskbar window and every form show it
// at the system's large and small icon sizes.
#include "tests/toolkit/ui_fixture.h"

namespace kv {
namespace {

using test::TTestForm;
using test::UiTest;

int IconWidth(HICON icon) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap = {};
    GetObjectA(info.hbmMask, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return bitmap.bmWidth;
}

// The icon that the title bar and the taskbar show: the one the window was
// given, else its class's. A dialog frame shows only one it was given.
HICON ShownIcon(HWND wnd, bool small) {
    const bool dialogFrame = GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME;
    if (auto given = reinterpret_cast<HICON>(
            SendMessageA(wnd, WM_GETICON, small ? ICON_SMALL : ICON_BIG, 0));
        given || dialogFrame)
        return given;
    return reinterpret_cast<HICON>(GetClassLongPtrA(wnd, small ? GCLP_HICONSM : GCLP_HICON));
}

TEST_F(UiTest, ApplicationWindowAndFormsShowTheProgramIcon) {
    TTestForm dialog(&app, "object fData: TTestForm\n"
                           "  BorderStyle = bsDialog\n"
                           "  Caption = 'Adatok'\n"
                           "end\n");
    TTestForm sizeable(&app, "object fJatek: TTestForm\n"
                             "  Caption = 'Kavora'\n"
                             "end\n");
    for (HWND wnd : {app.Handle(), dialog.Handle(), sizeable.Handle()}) {
        EXPECT_EQ(IconWidth(ShownIcon(wnd, true)), GetSystemMetrics(SM_CXSMICON));
        EXPECT_EQ(IconWidth(ShownIcon(wnd, false)), GetSystemMetrics(SM_CXICON));
    }
}

} // namespace
} // namespace kv

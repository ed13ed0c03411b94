// The program's icon (this test carries the program's MAINICON, as
// kavora.exe does): the application's taskbar window and every form show it
// at the system's large and small icon sizes; the title bar of a dialog-frame
// window shows only an icon it was given.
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

int SmallIconWidth(HWND wnd) {
    return IconWidth(reinterpret_cast<HICON>(SendMessageA(wnd, WM_GETICON, ICON_SMALL, 0)));
}

int LargeIconWidth(HWND wnd) {
    return IconWidth(reinterpret_cast<HICON>(SendMessageA(wnd, WM_GETICON, ICON_BIG, 0)));
}

TEST_F(UiTest, ApplicationWindowAndDialogFormShowTheProgramIcon) {
    TTestForm form(&app, "object fData: TTestForm\n"
                         "  BorderStyle = bsDialog\n"
                         "  Caption = 'Adatok'\n"
                         "end\n");
    for (HWND wnd : {app.Handle(), form.Handle()}) {
        EXPECT_EQ(SmallIconWidth(wnd), GetSystemMetrics(SM_CXSMICON));
        EXPECT_EQ(LargeIconWidth(wnd), GetSystemMetrics(SM_CXICON));
    }
}

} // namespace
} // namespace kv

// formlook OUTDIR: shows both windows made from their descriptions, as
// compiled into the program, and saves a picture of each as the screen shows
// it (TfJatek.bmp, TfData.bmp), and of the main window with Adatok pressed
// (TfJatek-pressed.bmp). Run it in Wine's virtual desktop to have frames.
#include "tools/designer/preview_form.h"

#include "toolkit/bitmap.h"

#include <chrono>
#include <cstdio>

namespace kv {
namespace {

// Handles messages until `done` or the deadline.
template <class Condition> bool PumpUntil(Condition done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

// The screen shows the button's look of its state, at a point of the face
// above the glyph, where the up and the pressed look differ.
bool Shown(THemisphereButton& b) {
    const POINT face = {b.Width() / 2, 5};
    const POINT at = b.ClientToScreen(face);
    HDC screen = GetDC(nullptr);
    const COLORREF seen = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    TBitmap& image = b.Down() ? b.ImageIn() : b.ImageOut();
    return seen == static_cast<COLORREF>(image.Canvas().Pixel(face.x, face.y));
}

void Capture(TForm& form, const std::string& file) {
    RECT r;
    GetWindowRect(form.Handle(), &r);
    TBitmap picture(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(picture.Canvas().Handle(), 0, 0, picture.Width(), picture.Height(), screen, r.left,
           r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    picture.SaveToFile(file);
}

int Run(const std::string& folder) {
    using designer::TPreviewForm;
    TPreviewForm main(ReadFormDescription(FormResourceText("TfJatek"), "TfJatek.txt"));
    TPreviewForm data(ReadFormDescription(FormResourceText("TfData"), "TfData.txt"));
    // One at a time, so that neither hides part of the other.
    struct Shot {
        TPreviewForm& form;
        const char* button;
        const char* file;
    };
    for (const Shot shot :
         {Shot{main, "tbuttLoad", "TfJatek"}, Shot{data, "tbuttSugo", "TfData"}}) {
        shot.form.Show();
        auto& b = shot.form.Get<THemisphereButton>(shot.button);
        if (!PumpUntil([&] { return Shown(b); }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "formlook: %s did not appear\n", shot.file);
            return 1;
        }
        Capture(shot.form, folder + "\\" + shot.file + ".bmp");
        if (&shot.form == &main) {
            auto& adat = main.Get<THemisphereButton>("tbuttAdat");
            adat.SetDown(true);
            PumpUntil([&] { return Shown(adat); }, std::chrono::seconds(5));
            Capture(main, folder + "\\TfJatek-pressed.bmp");
            std::printf("screen %d pixels per inch; Adatok %d x %d\n", ScreenPixelsPerInch(),
                        adat.Width(), adat.Height());
        }
        shot.form.Hide();
    }
    return 0;
}

} // namespace
} // namespace kv

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: formlook OUTDIR\n");
        return 2;
    }
    try {
        return kv::Run(argv[1]);
    } catch (const kv::Exception& e) {
        std::fprintf(stderr, "formlook: %s\n", e.what());
        return 1;
    }
}

// Start-up of Kavora: the application's title and help file, the main window
// and the hidden data window made from their descriptions, and the message
// loop until the main window closes.
#include <windows.h>

#include "app/form_classes.h"
#include "app/jatek.h"
#include "imaging/rn_timer_win32.h"
#include "playdata/lotto_form.h"
#include "toolkit/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::TRnWin32TimerHost timerHost;
    kv::SetTimerHost(&timerHost);
    int exitCode = 1;
    {
        kv::TApplication app;
        app.SetTitle("Pelmora");
        app.SetHelpFile("kavora.hlp");
        try {
            kv::RegisterFormClasses();
            auto* jatek = app.CreateForm<kv::TfJatek>();
            auto* data = app.CreateForm<kv::TfData>();
            jatek->SetDataWindow(data);
            data->SetHost(jatek);
            exitCode = app.Run();
        } catch (...) {
            kv::HandleException();
        }
    }
    kv::SetTimerHost(nullptr);
    return exitCode;
}

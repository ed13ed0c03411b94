// download_at_end URL FILE EVENT: a program that ends while its download is
// under way, as Kavora does when it is closed while the banner comes. It
// starts the download, runs its messages until the named event is set, then
// ends the way Kavora's start-up does: the application and its components go
// and the program returns from main. Exit code 0 when the end went cleanly.
#include <windows.h>

#include "toolkit/application.h"
#include "web/httpget.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    HANDLE end = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (!end)
        return 2;
    {
        kv::TApplication app;
        auto* get = new kv::THTTPGet(&app);
        get->SetURL(argv[1]);
        get->SetFileName(argv[2]);
        get->GetFile();
        while (MsgWaitForMultipleObjects(1, &end, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
    }
    CloseHandle(end);
    return 0;
}

// A drop target in a process of its own, for the end-to-end drag tests.
//
//   droptarget MODE LOG
//
// Shows the window "Kavora drop target" at (500, 100), 300 x 200, registered
// for OLE drops. MODE says what it answers: "copy" accepts a copy when the
// source allows one, "move" reports a move whatever the source allows,
// "refuse" accepts nothing. Each event is appended to LOG as one line:
//   enter allowed=<effects>
//   drop effect=<effect reported>
//   text=<hex of the CF_TEXT bytes>
//   group=<items> flags=<hex> name=<file name>
//   contents=<hex of the FileContents bytes>
//   leave
// It runs until it is ended from outside.
#include <cstdio>
#include <string>

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

namespace {

enum class Mode { Copy, Move, Refuse };

Mode g_mode = Mode::Refuse;
std::string g_log;

void Log(const std::string& line) {
    if (FILE* f = std::fopen(g_log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    char two[3];
    for (const unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

// The bytes of one format in an HGLOBAL, or "" when the source gives none.
std::string Fetch(IDataObject* data, CLIPFORMAT format, LONG lindex) {
    FORMATETC request = {format, nullptr, DVASPECT_CONTENT, lindex, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&request, &medium)))
        return "";
    std::string bytes;
    if (medium.tymed == TYMED_HGLOBAL) {
        const auto* p = static_cast<const char*>(GlobalLock(medium.hGlobal));
        bytes.assign(p, GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return bytes;
}

DWORD Answer(DWORD allowed) {
    switch (g_mode) {
    case Mode::Copy:
        return allowed & DROPEFFECT_COPY;
    case Mode::Move:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

class Target : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as the program.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        Log("enter allowed=" + std::to_string(*effect));
        *effect = Answer(*effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = Answer(*effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        Log("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        *effect = Answer(*effect);
        Log("drop effect=" + std::to_string(*effect));
        Log("text=" + Hex(Fetch(data, CF_TEXT, -1)));
        const std::string group = Fetch(
            data, static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileGroupDescriptor")), -1);
        if (group.size() >= sizeof(FILEGROUPDESCRIPTORA)) {
            const auto* g = reinterpret_cast<const FILEGROUPDESCRIPTORA*>(group.data());
            char line[400];
            std::snprintf(line, sizeof line, "group=%u flags=%lx name=%s", g->cItems,
                          g->fgd[0].dwFlags, g->fgd[0].cFileName);
            Log(line);
        }
        Log("contents=" +
            Hex(Fetch(data, static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileContents")), 0)));
        return S_OK;
    }
};

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: droptarget copy|move|refuse LOG\n");
        return 2;
    }
    const std::string mode = argv[1];
    g_mode = mode == "copy" ? Mode::Copy : mode == "move" ? Mode::Move : Mode::Refuse;
    g_log = argv[2];
    if (FAILED(OleInitialize(nullptr)))
        return 1;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "KavoraDropTarget";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "Kavora drop target",
                                  WS_POPUP | WS_BORDER | WS_VISIBLE, 500, 100, 300, 200, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    Target target;
    if (!window || FAILED(RegisterDragDrop(window, &target)))
        return 1;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    RevokeDragDrop(window);
    OleUninitialize();
    return 0;
}

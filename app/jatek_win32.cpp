#include "app/jatek.h"

#include "dragdrop/drop_source.h"
#include "imaging/adv_image.h"
#include "playdata/paths.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_box.h"
#include "toolkit/string_list.h"
#include "web/httpget.h"
#include "web/web_image.h"
#include "widgets/hemibtn.h"

#include <shellapi.h>

namespace kv {

namespace {
// Shown when the window is, whatever its design height.
constexpr int kOuterHeight = 130;
} // namespace

TfJatek::TfJatek(TComponent* owner) : TForm(owner) {
    AddHandler("FormCreate", &TfJatek::FormCreate);
    AddHandler("FormShow", &TfJatek::FormShow);
    AddHandler("FormDestroy", &TfJatek::FormDestroy);
    AddHandler("Showlist", &TfJatek::Showlist);
    AddHandler("HemisphereButton5Click", &TfJatek::HemisphereButton5Click);
    AddHandler("tbuttSugoClick", &TfJatek::tbuttSugoClick);
    AddHandler("tbuttKilepClick", &TfJatek::tbuttKilepClick);
    AddHandler("Label2Click", &TfJatek::Label2Click);
    AddHandler("Image1Click", &TfJatek::Image1Click);
    AddHandler("getweb1DoneFile", &TfJatek::getweb1DoneFile);
    AddHandler("getweb1Error", &TfJatek::getweb1Error);
    LoadFromResource("TfJatek");
    Bind(Panel1, "Panel1");
    Bind(Panel8, "Panel8");
    Bind(ScrollBox1, "ScrollBox1");
    Bind(LabCim, "LabCim");
    Bind(labMezo, "labMezo");
    Bind(labJatek, "labJatek");
    Bind(Label2, "Label2");
    Bind(editmezo, "editmezo");
    Bind(tbuttLoad, "tbuttLoad");
    Bind(tbutttipp, "tbutttipp");
    Bind(AdvImage1, "AdvImage1");
    Bind(WebImage1, "WebImage1");
    Bind(getweb1, "getweb1");
    Bind(DropTextSource1, "DropTextSource1");
    DoCreate();
}

TfJatek::~TfJatek() {
    DoDestroy();
}

bool TfJatek::AskMessage(const std::string& text) {
    return Application().ShowMessageBox(text, "Kérdés", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TfJatek::OpenAddress(const std::string& address) {
    ShellExecuteA(Handle(), nullptr, address.c_str(), "", "", SW_SHOWNOACTIVATE);
}

void TfJatek::FormCreate(TObject*) {
    FStep = 0;
    FEntryNames = std::make_unique<TStringList>();
    // Designed docked at the bottom and at the top, the two pages now lie
    // on each other, the play panel in front.
    Panel1->SetAlign(alClient);
    Panel8->SetAlign(alClient);
    Panel1->BringToFront();
}

void TfJatek::FormShow(TObject*) {
    LabCim->SetCaption("");
    tbutttipp->SetHeight(tbuttLoad->Height());
    SetBounds(GetSystemMetrics(SM_CXSCREEN) - Width(), 0, Width(), kOuterHeight);
    LoadBanner();
}

void TfJatek::LoadBanner() {
    // The banner is an advertisement: whatever goes wrong with its file, the
    // program goes on without it.
    try {
        AdvImage1->LoadFromFile(FolderFile(ProgramFolder(), "expad.gif"));
    } catch (...) {
    }
}

void TfJatek::FormDestroy(TObject*) {
    FEntryNames.reset();
}

void TfJatek::Showlist(TObject*) {
    Panel8->BringToFront();
}

void TfJatek::HemisphereButton5Click(TObject*) {
    Panel1->BringToFront();
}

void TfJatek::tbuttSugoClick(TObject*) {
    Application().HelpJump("start");
}

void TfJatek::tbuttKilepClick(TObject*) {
    Close();
}

void TfJatek::Label2Click(TObject*) {
    OpenAddress("http://" + Label2->Hint());
}

void TfJatek::Image1Click(TObject*) {
    // The next Tovább starts the tip rows again from the first.
    FStep = 0;
    OpenAddress(AdvImage1->Hint());
}

void TfJatek::getweb1DoneFile(TObject*, const std::string&, std::int32_t) {
    LoadBanner();
}

void TfJatek::getweb1Error(TObject*) {
    LoadBanner();
}

} // namespace kv

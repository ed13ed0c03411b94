#include "app/jatek.h"

#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_box.h"
#include "toolkit/string_list.h"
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

} // namespace kv

#include "app/jatek.h"

#include "dragdrop/drop_source.h"
#include "imaging/adv_image.h"
#include "playdata/lotto_form.h"
#include "playdata/paths.h"
#include "toolkit/application.h"
#include "toolkit/clipboard.h"
#include "toolkit/edit.h"
#include "toolkit/file_search.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_box.h"
#include "toolkit/string_list.h"
#include "web/httpget.h"
#include "web/web_image.h"
#include "widgets/hemibtn.h"

#include <shellapi.h>

#include <cstdlib>
#include <string_view>

namespace kv {

namespace {
// Shown when the window is, whatever its design height.
constexpr int kOuterHeight = 130;
// The clipboard gets at most this much of a value; a drag carries it whole.
constexpr int kClipboardCut = 255;
// How far the pointer must move with a button held before a drag starts.
constexpr int kDragDistance = 10;
// Font sizes (points) of the field label: the e-mail and password, the tip rows.
constexpr int kAddressPoints = 10;
constexpr int kTipRowPoints = 14;

// A name the "*.lot" search found through its short 8.3 name ("x.lotus"
// matches as X~1.LOT) is not a play data file: its entry could not be opened.
bool HasLotExtension(std::string_view name) {
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'l' && (ext[2] | 0x20) == 'o' &&
           (ext[3] | 0x20) == 't';
}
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
    AddHandler("tbuttTippClick", &TfJatek::tbuttTippClick);
    AddHandler("tbuttUjraClick", &TfJatek::tbuttUjraClick);
    AddHandler("tButtAdatClick", &TfJatek::tButtAdatClick);
    AddHandler("labMezoMouseDown", &TfJatek::labMezoMouseDown);
    AddHandler("labMezoMouseMove", &TfJatek::labMezoMouseMove);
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
    Bind(tbuttUjra, "tbuttUjra");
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
    Makelist();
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
    // The password stays on the clipboard no longer than the program runs,
    // unless something else has been copied since.
    ClearClipboardIfUnchanged(Handle(), FPasswordClipboard);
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

void TfJatek::PlayDataSaved(const std::string& bareName) {
    SetCaption("Kavora - " + bareName);
    editmezo->SetText("");
    LabCim->SetCaption("");
    Makelist();
}

void TfJatek::SetButtonEnabled(THemisphereButton* button, bool enabled) {
    button->SetEnabled(enabled);
    button->SetGlyphIndex(enabled ? 1 : 2);
}

// ---- The play session ----

void TfJatek::tbuttEmailClick(TObject*) {
    labMezo->Font().SetSize(kAddressPoints);
    LabCim->SetCaption("Email:  ");
    editmezo->SetText(FData->email->Text());
    const std::string value = editmezo->Text();
    labMezo->SetCaption(value);
    labMezo->SetHint(value);
    if (!value.empty()) {
        editmezocopy();
        labJatek->SetCaption("Húzza az emailcímet a szövegmezőbe.");
        labMezo->SetCursor(crDrag);
    } else {
        labJatek->SetCaption("Nincs emailcím megadva.");
        labMezo->SetCursor(crDefault);
    }
    FStep = -1;
}

void TfJatek::tbuttTippClick(TObject*) {
    if (FStep == -1) {
        LabCim->SetCaption("Jelszó:  ");
        editmezo->SetText(FData->jelszo->Text());
        const std::string password = editmezo->Text();
        if (!password.empty()) {
            editmezocopy(true);
            labJatek->SetCaption("Húzza az jelszót a szövegmezőbe.");
            labMezo->SetCaption("*******");
            labMezo->SetHint(password);
            labMezo->SetCursor(crDrag);
        } else {
            labJatek->SetCaption("Nincs jelszó megadva.");
            labMezo->SetCaption("");
            labMezo->SetHint("");
            labMezo->SetCursor(crDefault);
        }
        FStep = 0;
        return;
    }
    if (FStep >= 6) {
        // Past the last tip row: only the count goes on.
        ++FStep;
        return;
    }
    ++FStep;
    const std::string number = std::to_string(FStep);
    LabCim->SetCaption(number + ". tippsor:  ");
    editmezo->SetText(FData->FieldText(static_cast<TPlayField>(pfTipp1 + FStep - 1)));
    const std::string row = editmezo->Text();
    if (!row.empty()) {
        editmezocopy();
        labJatek->SetCaption("Játssza meg a(z) " + number + ". tippsort.");
        labMezo->SetCursor(crDrag);
    } else {
        labJatek->SetCaption("Nincs több tippsor.");
        SetButtonEnabled(tbutttipp, false);
        LabCim->SetCaption("");
        labMezo->SetCursor(crDefault);
    }
    labMezo->Font().SetSize(kTipRowPoints);
    labMezo->SetCaption(row);
    labMezo->SetHint(row);
}

void TfJatek::editmezocopy(bool secret) {
    // The edit's own selection decides what is copied: its first 255
    // characters, as plain text.
    editmezo->SetSelection(0, kClipboardCut);
    if (secret)
        FPasswordClipboard = PutClipboardText(Handle(), editmezo->SelText(), true);
    else
        editmezo->CopyToClipboard();
    editmezo->SetSelection(0, 0);
}

void TfJatek::tbuttUjraClick(TObject*) {
    FStep = 0;
    tbuttEmailClick(this);
    SetButtonEnabled(tbutttipp, true);
}

void TfJatek::tButtAdatClick(TObject*) {
    if (FData->ShowModal() != mrOk)
        return;
    SetButtonEnabled(tbutttipp, true);
    SetButtonEnabled(tbuttUjra, true);
    tbuttEmailClick(this);
    const std::string address = FData->web->Text();
    if (!address.empty() && AskMessage("Megnyitja a " + address + " weboldalt?"))
        OpenAddress(address);
}

void TfJatek::labMezoMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    FPressX = X;
    FPressY = Y;
}

void TfJatek::labMezoMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    // One button alone, no key: a drag with Shift, Ctrl or Alt, or with two
    // buttons, is not meant as one.
    if (Shift != TShiftState{ssLeft} && Shift != TShiftState{ssRight})
        return;
    if (std::abs(X - FPressX) < kDragDistance && std::abs(Y - FPressY) < kDragDistance)
        return;
    if (labMezo->Hint().empty())
        return;
    DropTextSource1->SetText(labMezo->Hint());
    if (DropTextSource1->RunDrag() == doCopied)
        tbuttTippClick(this);
}

// ---- The list of play data files ----

void TfJatek::Makelist() {
    FEntryNames->Clear();
    for (const std::string& file : FindFiles(FolderFile(ProgramFolder(), "*.lot"))) {
        if (HasLotExtension(file))
            FEntryNames->Add(BareFileName(file));
    }
    // Hundreds of links come and go: the scroll box lays out and paints once.
    ScrollBox1->DisableAlign();
    try {
        PlaceLinks();
    } catch (...) {
        ScrollBox1->EnableAlign();
        throw;
    }
    ScrollBox1->EnableAlign();
}

void TfJatek::PlaceLinks() {
    for (int i = ScrollBox1->ControlCount() - 1; i >= 0; --i) {
        if (auto* link = dynamic_cast<TLabel*>(ScrollBox1->Controls(i)))
            delete link;
    }
    for (int i = 0; i < FEntryNames->Count(); ++i) {
        auto* link = new TLabel(this);
        link->SetParent(ScrollBox1);
        // Still empty, the label is one line of the scroll box's font high.
        link->SetTop(5 + (i / 2) * link->Height());
        link->SetCaption((*FEntryNames)[i]);
        link->SetAutoSize(false);
        link->SetWidth(ScrollBox1->Width() / 2 - 15);
        link->SetLeft(10 + (i % 2) * link->Width());
        link->Font().SetColor(clBlue);
        link->Font().SetStyle(TFontStyles{fsUnderline});
        link->SetCursor(crHandPoint);
        link->OnClick = [this](TObject* sender) { Linklabelclick(sender); };
    }
}

void TfJatek::Linklabelclick(TObject* Sender) {
    if (auto* link = dynamic_cast<TLabel*>(Sender))
        Golink(link->Caption());
}

void TfJatek::Golink(const std::string& name) {
    try {
        FData->adatlista->LoadFromFile(FolderFile(ProgramFolder(), name + ".lot"));
        FData->readadatlista(*FData->adatlista);
        SetCaption("Kavora - " + name);
        editmezo->SetText("");
        LabCim->SetCaption("");
    } catch (const std::exception&) {
        Application().ShowMessage("A játékadatokat nem tudom betölteni!");
        return;
    }
    OpenAddress(FData->web->Text());
    Repaint();
    // The banner is an advertisement: no failure of its download matters.
    try {
        getweb1->SetFileName(FolderFile(ProgramFolder(), "expad.gif"));
        getweb1->GetFile();
    } catch (const std::exception&) {
    }
    tbuttEmailClick(this);
    SetButtonEnabled(tbutttipp, true);
    SetButtonEnabled(tbuttUjra, true);
    Panel1->BringToFront();
}

} // namespace kv

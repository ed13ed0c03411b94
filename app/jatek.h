// The main window (unit jatek): a small dialog that stays on top in the
// top-right corner of the screen, with the play panel and the list panel
// lying on each other.
#pragma once

#include "playdata/play_data_host.h"
#include "toolkit/control_types.h"
#include "toolkit/form.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kv {

class TAdvImage;
class TDropTextSource;
class TEdit;
class THTTPGet;
class THemisphereButton;
class TLabel;
class TPanel;
class TScrollBox;
class TStringList;
class TWebImage;
class TfData;

class TfJatek : public TForm, public TPlayDataHost {
public:
    explicit TfJatek(TComponent* owner);
    ~TfJatek() override;

    // The data window, whose edits hold the play data; start-up connects it.
    void SetDataWindow(TfData* data) { FData = data; }

    // The question box of the program: Yes and No, true for Yes.
    bool AskMessage(const std::string& text) override;
    // The data window saved its fields as the file `bareName`.
    void PlayDataSaved(const std::string& bareName) override;
    // Opens a web address (or file) with its default program; failures are
    // not reported.
    void OpenAddress(const std::string& address);

    TPanel* Panel1 = nullptr; // the play panel
    TPanel* Panel8 = nullptr; // the list panel
    TScrollBox* ScrollBox1 = nullptr;
    TLabel* LabCim = nullptr;
    TLabel* labMezo = nullptr;
    TLabel* labJatek = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* editmezo = nullptr;
    THemisphereButton* tbuttLoad = nullptr;
    THemisphereButton* tbuttUjra = nullptr;
    THemisphereButton* tbutttipp = nullptr;
    TAdvImage* AdvImage1 = nullptr; // the banner
    TWebImage* WebImage1 = nullptr;
    THTTPGet* getweb1 = nullptr; // downloads the banner into expad.gif
    TDropTextSource* DropTextSource1 = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void Showlist(TObject* Sender);
    void HemisphereButton5Click(TObject* Sender);
    void tbuttSugoClick(TObject* Sender);
    void tbuttKilepClick(TObject* Sender);
    void Label2Click(TObject* Sender);
    void Image1Click(TObject* Sender);
    void getweb1DoneFile(TObject* Sender, const std::string& FileName, std::int32_t FileSize);
    void getweb1Error(TObject* Sender);

    // The play session: presents the fields one after the other.
    void tbuttEmailClick(TObject* Sender);
    void tbuttTippClick(TObject* Sender);
    void tbuttUjraClick(TObject* Sender);
    void tButtAdatClick(TObject* Sender);
    void labMezoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void labMezoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // Puts the text of editmezo (at most 255 characters) on the clipboard; a
    // secret is kept out of clipboard history and taken back at exit.
    void editmezocopy(bool secret = false);

    // The list of play data files beside the program, as links.
    void Makelist();
    void Linklabelclick(TObject* Sender);
    void Golink(const std::string& name);

    // Which field is presented: -1 e-mail, 0 password, 1 to 6 a tip row,
    // above 6 past the last.
    int Step() const { return FStep; }
    const TStringList& EntryNames() const { return *FEntryNames; }

private:
    // Every enabling or disabling of a button goes with its glyph.
    static void SetButtonEnabled(THemisphereButton* button, bool enabled);
    // Frees the links in the scroll box and makes one for each entry name.
    void PlaceLinks();
    // Shows expad.gif from the program's folder; a missing or bad file leaves
    // the banner empty, and nothing is reported.
    void LoadBanner();

    int FPressX = 0;
    int FPressY = 0;
    int FStep = 0;
    std::unique_ptr<TStringList> FEntryNames;
    TfData* FData = nullptr;
    // The clipboard's state after the password went on it (0: never, or it
    // could not be put there).
    unsigned long FPasswordClipboard = 0;
};

} // namespace kv

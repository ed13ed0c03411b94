// The main window (unit jatek): a small dialog that stays on top in the
// top-right corner of the screen, with the play panel and the list panel
// lying on each other.
#pragma once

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

class TfJatek : public TForm {
public:
    explicit TfJatek(TComponent* owner);
    ~TfJatek() override;

    // The question box of the program: Yes and No, true for Yes.
    bool AskMessage(const std::string& text);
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

private:
    // Shows expad.gif from the program's folder; a missing or bad file leaves
    // the banner empty, and nothing is reported.
    void LoadBanner();

    int FPressX = 0;
    int FPressY = 0;
    int FStep = 0;
    std::unique_ptr<TStringList> FEntryNames;
};

} // namespace kv

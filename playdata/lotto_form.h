// The data window (unit Lotto, form fData): the nine edit fields that hold
// the live play data, shown modally by the main window. Closing it any way
// but through a successful save puts the fields back as they were when it
// was shown.
#pragma once

#include "playdata/play_data_file.h"
#include "toolkit/form.h"

#include <memory>
#include <optional>
#include <string>

namespace kv {

class TEdit;
class TOpenDialog;
class TPlayDataHost;
class TSaveDialog;
class TStringList;
class Tencode;

class TfData : public TForm, public PlayDataFields {
public:
    explicit TfData(TComponent* owner);
    ~TfData() override;

    // Who asks the questions and hears of a save.
    void SetHost(TPlayDataHost* host) { FHost = host; }

    TEdit* web = nullptr;
    TEdit* email = nullptr;
    TEdit* jelszo = nullptr;
    TEdit* tipp1 = nullptr;
    TEdit* tipp2 = nullptr;
    TEdit* tipp3 = nullptr;
    TEdit* tipp4 = nullptr;
    TEdit* tipp5 = nullptr;
    TEdit* tipp6 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    Tencode* encode1 = nullptr;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void buttElfogadClick(TObject* Sender);
    void buttLoadClick(TObject* Sender);
    void buttTorolClick(TObject* Sender);
    void tbuttMegseClick(TObject* Sender);
    void Button1Click(TObject* Sender);

    // The fields to and from the nine lines of a file (the password
    // scrambled with encode1).
    void writeadatlista(TStringList& list);
    void readadatlista(const TStringList& list);

    // PlayDataFields: the edits' texts.
    std::string FieldText(TPlayField field) const override;
    void SetFieldText(TPlayField field, const std::string& text) override;

    // Carries a file's lines for loading and saving.
    std::unique_ptr<TStringList> adatlista;

private:
    TEdit* Field(TPlayField field) const;
    // Asks before a password is saved that would not come back as typed;
    // false when the save must not go on.
    bool PasswordMayBeSaved();

    TPlayDataHost* FHost = nullptr;
    // The fields as they were when the window was shown; a password that no
    // file line can hold is kept as it is beside them.
    std::unique_ptr<TStringList> eredetilista;
    std::optional<std::string> FSnapshotPassword;
    bool mentve = false;
};

} // namespace kv

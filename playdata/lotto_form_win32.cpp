/*
 * Builds the data window and carries the play data through it. The constructor wires the named
 * handlers and binds the components. FormShow then takes a snapshot of the nine fields in the
 * file's line format, and FormCloseQuery restores that snapshot unless the current showing ended
 * in a successful save. Saving checks the password, writes the nine lines, tells the host, sets
 * mentve and ends the modal loop. Loading reads a file's lines into the fields.
 */
#include "playdata/lotto_form.h"

#include "playdata/encode.h"
#include "playdata/paths.h"
#include "playdata/play_data_host.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/string_list.h"

#include <windows.h>

namespace kv {

TfData::TfData(TComponent* owner) : TForm(owner) {
    AddHandler("FormCreate", &TfData::FormCreate);
    AddHandler("FormDestroy", &TfData::FormDestroy);
    AddHandler("FormShow", &TfData::FormShow);
    AddHandler("FormCloseQuery", &TfData::FormCloseQuery);
    AddHandler("buttElfogadClick", &TfData::buttElfogadClick);
    AddHandler("buttLoadClick", &TfData::buttLoadClick);
    AddHandler("buttTorolClick", &TfData::buttTorolClick);
    AddHandler("tbuttMegseClick", &TfData::tbuttMegseClick);
    AddHandler("Button1Click", &TfData::Button1Click);
    // Binding comes after this load, because the components named below are made by the
    // description.
    LoadFromResource("TfData");
    Bind(web, "web");
    Bind(email, "email");
    Bind(jelszo, "jelszo");
    Bind(tipp1, "tipp1");
    Bind(tipp2, "tipp2");
    Bind(tipp3, "tipp3");
    Bind(tipp4, "tipp4");
    Bind(tipp5, "tipp5");
    Bind(tipp6, "tipp6");
    Bind(OpenDialog1, "OpenDialog1");
    Bind(SaveDialog1, "SaveDialog1");
    Bind(encode1, "encode1");
    DoCreate();
}

TfData::~TfData() {
    DoDestroy();
}

// The array follows TPlayField's order, so pfJelszo (2) gives jelszo; field must lie in 0..8.
TEdit* TfData::Field(TPlayField field) const {
    TEdit* const fields[kPlayFieldCount] = {web,   email, jelszo, tipp1, tipp2,
                                            tipp3, tipp4, tipp5,  tipp6};
    return fields[field];
}

std::string TfData::FieldText(TPlayField field) const {
    return Field(field)->Text();
}

void TfData::SetFieldText(TPlayField field, const std::string& text) {
    Field(field)->SetText(text);
}

// The shared codec encode1 has its Sequence and MoveNumber set by every call, because each call
// sets both before it runs.
void TfData::writeadatlista(TStringList& list) {
    kv::writeadatlista(*this, *encode1, list);
}

void TfData::readadatlista(const TStringList& list) {
    kv::readadatlista(*this, *encode1, list);
}

// Both lists must exist before FormShow or either button uses them.
void TfData::FormCreate(TObject*) {
    adatlista = std::make_unique<TStringList>();
    eredetilista = std::make_unique<TStringList>();
    // From here on help comes from the program's folder, for both windows.
    Application().SetHelpFile(FolderFile(ProgramFolder(), "Kavora.hlp"));
}

void TfData::FormDestroy(TObject*) {
    adatlista.reset();
    eredetilista.reset();
}

// The snapshot goes through the file's line format, so it holds what a file would give back. For
// example, a 70-character password comes back as 63 characters.
void TfData::FormShow(TObject*) {
    // Cleared so that a password kept aside at an earlier showing is not restored after this one.
    FSnapshotPassword.reset();
    try {
        writeadatlista(*eredetilista);
    } catch (const EConvertError&) {
        // A password read from a hand-edited file may be one that no line
        // can hold; it is kept aside as it is.
        TPlayDataRecord fields;
        for (int i = 0; i < kPlayFieldCount; ++i)
            fields.SetFieldText(static_cast<TPlayField>(i), FieldText(static_cast<TPlayField>(i)));
        FSnapshotPassword = fields.FieldText(pfJelszo);
        fields.SetFieldText(pfJelszo, "");
        // An empty password scrambles to an empty line, so this second write cannot throw and the
        // list is filled.
        kv::writeadatlista(fields, *encode1, *eredetilista);
    }
    // Reset on each showing, so closing restores the snapshot unless this showing saves.
    mentve = false;
}

// Never sets the flag to false, so closing always goes ahead; this only puts the snapshot back.
void TfData::FormCloseQuery(TObject*, bool&) {
    if (mentve)
        return;
    readadatlista(*eredetilista);
    if (FSnapshotPassword)
        jelszo->SetText(*FSnapshotPassword);
}

// psExact passes at once, psChanged depends on the host's Yes, and psBreaksFile shows the refusal
// and stops.
bool TfData::PasswordMayBeSaved() {
    switch (CheckPasswordStorage(jelszo->Text(), *encode1)) {
    case psExact:
        return true;
    case psChanged:
        // Without a host this counts as No, and no message is shown.
        return FHost && FHost->AskMessage("Ez a jelszó nem menthető el pontosan: a fájlból "
                                          "visszatöltve nem ugyanez lesz. Mégis elmenti?");
    case psBreaksFile:
        break;
    }
    Application().ShowMessage(
        "Ezt a jelszót nem lehet elmenteni a játékadatok fájljába. Kérem, adjon meg másik "
        "jelszót!");
    return false;
}

void TfData::buttElfogadClick(TObject*) {
    if (!PasswordMayBeSaved())
        return;
    SaveDialog1->SetInitialDir(ProgramFolder());
    SaveDialog1->SetFileName("");
    if (!SaveDialog1->Execute())
        return;
    // Any std::exception from writing, saving or the host call shows the message, and the window
    // stays open and unsaved.
    try {
        writeadatlista(*adatlista);
        adatlista->SaveToFile(SaveDialog1->FileName());
        if (FHost)
            FHost->PlayDataSaved(BareFileName(SaveDialog1->FileName()));
    } catch (const std::exception&) {
        Application().ShowMessage("Az adatokat nem tudom elmenteni!");
        return;
    }
    // Set before the modal result, so the close query that follows keeps the saved fields instead
    // of restoring.
    mentve = true;
    SetModalResult(mrOk);
}

// A failed load can leave the fields set before the failure changed; closing without saving still
// restores the snapshot.
void TfData::buttLoadClick(TObject*) {
    OpenDialog1->SetInitialDir(ProgramFolder());
    OpenDialog1->SetFileName("");
    if (!OpenDialog1->Execute())
        return;
    try {
        adatlista->LoadFromFile(OpenDialog1->FileName());
        readadatlista(*adatlista);
    } catch (const std::exception&) {
        Application().ShowMessage("Az adatokat nem tudom betölteni!");
    }
}

// Clearing is not a save: a close afterwards brings back the snapshot.
void TfData::buttTorolClick(TObject*) {
    if (!FHost || !FHost->AskMessage("Törli az összes beírt adatot?"))
        return;
    for (int i = 0; i < kPlayFieldCount; ++i)
        SetFieldText(static_cast<TPlayField>(i), "");
}

// Only ends the modal loop; restoring happens in FormCloseQuery, because mentve is still false.
void TfData::tbuttMegseClick(TObject*) {
    SetModalResult(mrCancel);
}

void TfData::Button1Click(TObject*) {
    Application().HelpJump("adatok");
}

} // namespace kv

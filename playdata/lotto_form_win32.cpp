#include "playdata/lotto_form.h"

#include "playdata/paths.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/string_list.h"

#include <windows.h>

namespace kv {

TfData::TfData(TComponent* owner) : TForm(owner) {
    AddHandler("FormCreate", &TfData::FormCreate);
    AddHandler("FormDestroy", &TfData::FormDestroy);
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
    DoCreate();
}

TfData::~TfData() {
    DoDestroy();
}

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

} // namespace kv

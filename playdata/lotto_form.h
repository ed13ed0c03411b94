// The data window (unit Lotto, form fData): the nine edit fields that hold
// the live play data, shown modally by the main window.
#pragma once

#include "toolkit/form.h"

#include <memory>

namespace kv {

class TEdit;
class TStringList;

class TfData : public TForm {
public:
    explicit TfData(TComponent* owner);
    ~TfData() override;

    TEdit* web = nullptr;
    TEdit* email = nullptr;
    TEdit* jelszo = nullptr;
    TEdit* tipp1 = nullptr;
    TEdit* tipp2 = nullptr;
    TEdit* tipp3 = nullptr;
    TEdit* tipp4 = nullptr;
    TEdit* tipp5 = nullptr;
    TEdit* tipp6 = nullptr;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);

    // Carries a file's lines for loading and saving.
    std::unique_ptr<TStringList> adatlista;

private:
    // The fields as they were when the window was shown.
    std::unique_ptr<TStringList> eredetilista;
};

} // namespace kv

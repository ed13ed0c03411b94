// The system's open and save dialogs as components: their settings come from
// the form description, Execute shows the dialog modal to the owner form.
#pragma once

#include "toolkit/component.h"

#include <string>

namespace kv {

// Options of the file dialogs, a set of these.
enum TOpenOption {
    ofOverwritePrompt, // save: asks before replacing an existing file
    ofHideReadOnly,    // no read-only check box
    ofPathMustExist,
    ofFileMustExist, // open: only existing files are accepted
    ofNoChangeDir,   // the process's current folder stays where it was
};

class TOpenOptions {
public:
    void Include(TOpenOption o) { bits_ |= 1u << o; }
    bool Contains(TOpenOption o) const { return (bits_ >> o) & 1u; }

private:
    unsigned bits_ = 0;
};

class TFileDialog : public TComponent {
public:
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& value) { title_ = value; }
    // "Description|pattern|Description|pattern…"
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& value) { filter_ = value; }
    // Given without its dot ("lot"); appended to a typed name that has none.
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& value) { defaultExt_ = value; }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::string& value) { initialDir_ = value; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions value) { options_ = value; }
    // The chosen file, with its folder, after Execute returned true.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value) { fileName_ = value; }

    // Shows the dialog; true when the user chose a file, false when the
    // dialog was cancelled or could not be shown.
    bool Execute();

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    TFileDialog(TComponent* owner, bool save) : TComponent(owner), save_(save) {}

private:
    bool save_;
    std::string title_;
    std::string filter_;
    std::string defaultExt_;
    std::string initialDir_;
    std::string fileName_;
    TOpenOptions options_;
};

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(TComponent* owner) : TFileDialog(owner, false) {}
};

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TFileDialog(owner, true) {}
};

} // namespace kv

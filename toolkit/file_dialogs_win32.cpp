/*
 * Turns a TFileDialog's fields into an OPENFILENAMEA and runs the system's open or save dialog.
 * The '|'-separated filter becomes a list separated by zeros, the option set becomes OFN_ flags,
 * and the owner window is the owning form's when it has one. Form loading fills the fields through
 * ReadProperty, where Options arrives as a set of identifiers.
 */
#include "toolkit/file_dialogs.h"

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"

#include <windows.h>

#include <commdlg.h>

namespace kv {

namespace {

// The identifiers as written in a form description, each with its option.
constexpr TEnumName<TOpenOption> kOptions[] = {
    {"ofOverwritePrompt", ofOverwritePrompt}, {"ofHideReadOnly", ofHideReadOnly},
    {"ofPathMustExist", ofPathMustExist},     {"ofFileMustExist", ofFileMustExist},
    {"ofNoChangeDir", ofNoChangeDir},
};

// "Text|*.x|…" as the dialog wants it: each part ended by a zero, and one
// more zero at the end.
std::string DialogFilter(const std::string& filter) {
    // For example, "Lot|*.lot" becomes "Lot\0*.lot" here, then gets two more zeros.
    std::string out = filter;
    for (char& c : out) {
        if (c == '|')
            c = '\0';
    }
    // Two zeros are appended; std::string's own terminator follows them as well.
    out.append(2, '\0');
    return out;
}

DWORD DialogFlags(TOpenOptions options) {
    // Without OFN_EXPLORER a hook-less dialog is the old style one.
    DWORD flags = OFN_EXPLORER;
    if (options.Contains(ofOverwritePrompt))
        flags |= OFN_OVERWRITEPROMPT;
    if (options.Contains(ofHideReadOnly))
        flags |= OFN_HIDEREADONLY;
    if (options.Contains(ofPathMustExist))
        flags |= OFN_PATHMUSTEXIST;
    if (options.Contains(ofFileMustExist))
        flags |= OFN_FILEMUSTEXIST;
    if (options.Contains(ofNoChangeDir))
        flags |= OFN_NOCHANGEDIR;
    return flags;
}

HWND DialogOwner(TComponent* owner) {
    // A form is used only once its window exists; otherwise the active window, which may be null,
    // owns the dialog.
    if (auto* form = dynamic_cast<TForm*>(owner); form && form->HandleAllocated())
        return form->Handle();
    return GetActiveWindow();
}

} // namespace

bool TFileDialog::Execute() {
    const std::string filter = DialogFilter(filter_);
    // The longest path the ANSI functions take; a longer choice fails the
    // dialog rather than being cut.
    char file[MAX_PATH] = {};
    // The array starts zeroed, so at least the last byte stays a terminator; a longer FileName is
    // cut to MAX_PATH - 1 bytes. The name pre-fills the file box.
    fileName_.copy(file, sizeof file - 1);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = DialogOwner(Owner());
    // A null filter gives a dialog with no type list, though `filter` is built either way.
    ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    // The index is 1-based, so this selects the first description and pattern pair.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
    ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
    ofn.Flags = DialogFlags(options_);

    BOOL chosen;
    {
        // Modal to the whole program, as message boxes are.
        TDisabledTaskWindows disabled;
        // The block ends the disabling as soon as the dialog returns.
        chosen = save_ ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    }
    // On cancel or failure, fileName_ keeps its old value.
    if (!chosen)
        return false;
    fileName_ = file;
    return true;
}

bool TFileDialog::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "Title") {
        title_ = p.AsString();
    } else if (p.name == "Filter") {
        filter_ = p.AsString();
    } else if (p.name == "DefaultExt") {
        defaultExt_ = p.AsString();
    } else if (p.name == "InitialDir") {
        initialDir_ = p.AsString();
    } else if (p.name == "FileName") {
        fileName_ = p.AsString();
    } else if (p.name == "Options") {
        // Built from empty, so the description's set replaces the options rather than adding to
        // them.
        TOpenOptions options;
        for (const std::string& name : p.AsSet()) {
            // A copy of the property holding one identifier, so that EnumFromIdent looks up one
            // name at a time with the other fields of p kept.
            FormProperty one = p;
            one.value = FormIdent{name};
            options.Include(EnumFromIdent(one, kOptions));
        }
        options_ = options;
    } else {
        return TComponent::ReadProperty(p, reader);
    }
    return true;
}

} // namespace kv

/*
 * Reads the glyph map and rebuilds hemisphere buttons in a form description. Redesign walks the
 * tree depth-first, children before the node itself, and adds up how many buttons it rebuilt. For
 * each THemisphereButton node it loads a real button from the node's properties, swaps in the
 * mapped glyph while keeping the stored GlyphIndex, recomputes the images and writes the
 * properties back into the same node. RedesignButtons only starts that walk at the form's root.
 */
#include "tools/designer/redesign.h"

#include "toolkit/form_loader.h"
#include "widgets/hemibtn.h"

#include <memory>
#include <sstream>

namespace kv::designer {

namespace {

int Redesign(FormObject& object, const TGlyphFiles& glyphs, const std::string& glyphFolder) {
    int count = 0;
    for (FormObject& child : object.children)
        count += Redesign(child, glyphs, glyphFolder);
    if (object.className != "THemisphereButton")
        return count;

    TComponent owner(nullptr);
    auto* button = new THemisphereButton(&owner); // owned by `owner`
    button->SetName(object.name);
    // Events name handlers of the form, which the designer does not have.
    const THandlerTable noHandlers;
    TFormReader reader(noHandlers);
    button->BeginLoading();
    for (const FormProperty& p : object.properties) {
        if (p.name.rfind("On", 0) == 0)
            continue;
        if (!button->ReadProperty(p, reader))
            throw EReadError(Format("%s, line %d: unknown property %s", object.name.c_str(), p.line,
                                    p.name.c_str()));
    }
    button->EndLoading();

    if (auto file = glyphs.find(object.name); file != glyphs.end()) {
        TBitmap glyph;
        glyph.LoadFromFile(glyphFolder + "\\" + file->second);
        // A new glyph shows its first cell; the description says which one.
        const int index = button->GlyphIndex();
        button->SetGlyph(&glyph);
        button->SetGlyphIndex(index);
    }
    button->RebuildImages();
    button->WriteProperties(object);
    return count + 1;
}

} // namespace

TGlyphFiles ReadGlyphMap(const std::string& text, const std::string& formClass) {
    TGlyphFiles files;
    std::istringstream lines(text);
    std::string line;
    // Numbering starts at 1, so the error names the line as an editor counts it.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string form, button, file, extra;
        // A line that is empty or all comment has no first word and is skipped.
        if (!(words >> form))
            continue;
        // "TfJatek tbuttLoad" throws for its missing file, and "TfJatek tbuttLoad ticket.bmp x"
        // throws for its extra word.
        if (!(words >> button >> file) || (words >> extra))
            throw EReadError(Format("Glyph map, line %d: form, button and file expected", number));
        // Lines for other forms are still checked for format. When a button is listed twice, the
        // later file wins.
        if (form == formClass)
            files[button] = file;
    }
    return files;
}

int RedesignButtons(FormObject& form, const TGlyphFiles& glyphs, const std::string& glyphFolder) {
    return Redesign(form, glyphs, glyphFolder);
}

} // namespace kv::designer

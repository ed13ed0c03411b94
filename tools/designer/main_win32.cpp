// designer FORM GLYPHDIR GLYPHMAP [OUT]: reads a form description, rebuilds
// every hemisphere button in it as the form designer does on a change (with
// the glyph pictures the map names, from GLYPHDIR) and writes the description
// to OUT, or back to FORM.
#include "tools/designer/redesign.h"

#include "toolkit/file_io.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: designer FORM GLYPHDIR GLYPHMAP [OUT]\n");
        return 2;
    }
    const std::string form = argv[1];
    try {
        kv::FormObject tree = kv::ReadFormDescription(kv::ReadWholeFile(form), form);
        const kv::designer::TGlyphFiles glyphs =
            kv::designer::ReadGlyphMap(kv::ReadWholeFile(argv[3]), tree.className);
        kv::designer::RedesignButtons(tree, glyphs, argv[2]);
        kv::ReplaceFileAtomically(argc == 5 ? argv[4] : form, kv::WriteFormDescription(tree));
    } catch (const kv::Exception& e) {
        std::fprintf(stderr, "designer: %s\n", e.what());
        return 1;
    }
    return 0;
}

// glyphs OUTDIR: draws the command buttons' glyph pictures and writes each
// as a BMP file into OUTDIR, and the program's icon as kavora.ico.
#include "tools/glyphs/glyph_pictures.h"

#include "toolkit/errors.h"
#include "toolkit/file_io.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyphs OUTDIR\n");
        return 2;
    }
    try {
        const std::string folder = argv[1];
        for (const kv::glyphs::Picture& picture : kv::glyphs::Pictures()) {
            kv::TBitmap glyph;
            kv::glyphs::Render(picture, glyph);
            glyph.SaveToFile(folder + "\\" + picture.fileName);
        }
        kv::ReplaceFileAtomically(folder + "\\kavora.ico", kv::glyphs::ProgramIconFile());
    } catch (const kv::Exception& e) {
        std::fprintf(stderr, "glyphs: %s\n", e.what());
        return 1;
    }
    return 0;
}

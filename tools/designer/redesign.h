// What the form designer does to a hemisphere button when one of its look
// properties changes: the button is read from its description, given its
// glyph picture, its images are computed, and all of it is written back.
#pragma once

#include "toolkit/form_description.h"

#include <map>
#include <string>

namespace kv::designer {

// Glyph picture files by button name, for one form: "tbuttLoad" -> "ticket.bmp".
using TGlyphFiles = std::map<std::string, std::string>;

// Reads a glyph map: lines "FormClass ButtonName file.bmp"; '#' starts a
// comment; blank lines are skipped. Returns the entries of `formClass`.
// EReadError names the line of a malformed entry.
TGlyphFiles ReadGlyphMap(const std::string& text, const std::string& formClass);

// Rebuilds every THemisphereButton of the description in place. A button in
// `glyphs` gets the picture read from that file in `glyphFolder` (keeping its
// GlyphIndex); the others keep their stored glyph. Returns how many buttons
// were rebuilt.
int RedesignButtons(FormObject& form, const TGlyphFiles& glyphs, const std::string& glyphFolder);

} // namespace kv::designer

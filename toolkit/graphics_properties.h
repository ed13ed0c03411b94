// Colours and fonts as form descriptions hold them: every class that
// publishes a colour or a font reads and writes them through these.
#pragma once

#include "toolkit/form_description.h"
#include "toolkit/graphics.h"

namespace kv {

// A colour: a number (0x00BBGGRR, or a system colour) or a cl… name.
TColor ReadColorValue(const FormProperty& property);
// The name where the colour has one, the number otherwise.
FormValue ColorValue(TColor color);

// Font.Name, Font.Height, Font.Style, Font.Color and Font.Charset into
// `font`; false for any other property.
bool ReadFontProperty(const FormProperty& property, TFont& font);
// The same five properties of `font` into `object`.
void WriteFontProperties(const TFont& font, FormObject& object);

} // namespace kv

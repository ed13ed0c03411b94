/*
 * Converts colours and font settings between form description values and TColor or TFont. Colours
 * and charsets are read either as a number or as an identifier, and are written back as an
 * identifier where a name is known and as a number otherwise. Known values therefore keep their
 * names when a description is read and written again.
 */
#include "toolkit/graphics_properties.h"

#include "toolkit/form_loader.h"

#include <variant>

namespace kv {

namespace {

const TEnumName<int> kCharsets[] = {{"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                    {"ANSI_CHARSET", ANSI_CHARSET},
                                    {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET}};

// A charset outside the three names in kCharsets is written as its number.
FormValue CharsetValue(int charset) {
    for (const TEnumName<int>& n : kCharsets)
        if (n.value == charset)
            return FormIdent{n.name};
    return std::int32_t{charset};
}

} // namespace

TColor ReadColorValue(const FormProperty& p) {
    // A number is taken as it is and never looked up as a name.
    if (std::holds_alternative<std::int32_t>(p.value))
        return p.AsInt();
    if (auto color = ColorFromIdent(p.AsIdent()))
        return *color;
    UnknownEnumValue(p);
}

FormValue ColorValue(TColor color) {
    if (auto name = ColorToIdent(color))
        return FormIdent{*name};
    return std::int32_t{color};
}

bool ReadFontProperty(const FormProperty& p, TFont& font) {
    const std::string& n = p.name;
    if (n == "Font.Name")
        font.SetName(p.AsString());
    else if (n == "Font.Height")
        font.SetHeight(p.AsInt());
    else if (n == "Font.Style")
        font.SetStyle(TFontStyles::FromNames(p.AsSet()));
    else if (n == "Font.Color")
        font.SetColor(ReadColorValue(p));
    else if (n == "Font.Charset")
        font.SetCharset(EnumFromIdent(p, kCharsets));
    else
        return false;
    return true;
}

void WriteFontProperties(const TFont& font, FormObject& o) {
    o.Set("Font.Charset", CharsetValue(font.Charset()));
    o.Set("Font.Color", ColorValue(font.Color()));
    // The height, not the point size, is written, so the pixel value reads back exactly whatever
    // the PixelsPerInch.
    o.Set("Font.Height", std::int32_t{font.Height()});
    o.Set("Font.Name", font.Name());
    o.Set("Font.Style", FormSet{font.Style().Names()});
}

} // namespace kv

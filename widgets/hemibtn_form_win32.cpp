// THemisphereButton in form descriptions: its published properties and its
// stored data (the glyph and the three images as BMP files) in and out.
#include "widgets/hemibtn.h"

#include "toolkit/form_loader.h"
#include "toolkit/graphics_properties.h"

#include <algorithm>

namespace kv {

namespace {

// Each name table serves both directions: EnumFromIdent maps an identifier read from a form to its
// value, and EnumName maps a value back when writing.
const TEnumName<THemisphereBevel> kBevels[] = {
    {"hbNone", hbNone}, {"hbLowered", hbLowered}, {"hbRaised", hbRaised}};
const TEnumName<TBorderStyle> kBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};

// The stored data entries, written after the published properties.
const char* const kStoredData[] = {"GlyphValid", "ImageOut", "ImageIn", "ImageMask", "ImageGlyph"};

// A damaged image is reported like any other bad value: with the property and its line.
void ReadBitmap(TBitmap& bitmap, const FormProperty& p) {
    // The property's bytes are decoded as one BMP file through a memory stream.
    TMemoryStream stream(p.AsBytes());
    try {
        bitmap.LoadFromStream(stream);
    } catch (const EInvalidGraphic& e) {
        // Only EInvalidGraphic becomes EReadError, so that the message names the property and its
        // line; any other exception passes through unchanged.
        throw EReadError(Format("Property %s (line %d): %s", p.name.c_str(), p.line, e.what()));
    }
}

// Booleans are written as identifiers, not as numbers.
FormValue Bool(bool value) {
    return FormIdent{value ? "True" : "False"};
}

// Returns the first name listed for the value. A value missing from the table is written as its
// number; for example, a BevelOuter of 7 becomes the integer 7.
template <class E, size_t N> FormValue EnumName(E value, const TEnumName<E> (&names)[N]) {
    for (const TEnumName<E>& n : names)
        if (n.value == value)
            return FormIdent{n.name};
    return std::int32_t{static_cast<std::int32_t>(value)};
}

} // namespace

// The font is tried first, so every font property goes to font_. The other names go through the
// public setters with their own rules, so a BevelWidth of 0 is ignored. Unknown names are left to
// TGraphicControl.
bool THemisphereButton::ReadProperty(const FormProperty& p, TFormReader& reader) {
    // The caption's font is the button's own, not the control's.
    if (kv::ReadFontProperty(p, font_))
        return true;
    const std::string& n = p.name;
    if (n == "BevelWidth")
        SetBevelWidth(p.AsInt());
    else if (n == "BevelOuter")
        SetBevelOuter(EnumFromIdent(p, kBevels));
    else if (n == "BevelInner")
        SetBevelInner(EnumFromIdent(p, kBevels));
    else if (n == "BorderStyle")
        SetBorderStyle(EnumFromIdent(p, kBorderStyles));
    else if (n == "BorderColor")
        SetBorderColor(ReadColorValue(p));
    else if (n == "FaceColor")
        SetFaceColor(ReadColorValue(p));
    else if (n == "FaceShaded")
        SetFaceShaded(p.AsBool());
    else if (n == "FaceTransparent")
        SetFaceTransparent(p.AsBool());
    else if (n == "AttenControl")
        SetAttenControl(p.AsFloat());
    else if (n == "NumGlyphs")
        SetNumGlyphs(p.AsInt());
    else if (n == "GlyphIndex")
        SetGlyphIndex(p.AsInt());
    else if (n == "GlyphShaded")
        SetGlyphShaded(p.AsBool());
    else if (n == "GlyphMapped")
        SetGlyphMapped(p.AsBool());
    else if (n == "GlyphTransparent")
        SetGlyphTransparent(p.AsBool());
    else if (n == "Caption")
        SetCaption(p.AsString());
    else if (n == "ParentFont")
        SetParentFont(p.AsBool());
    else if (n == "Down")
        SetDown(p.AsBool());
    else if (n == "AllowAllUp")
        SetAllowAllUp(p.AsBool());
    else if (n == "GroupIndex")
        SetGroupIndex(p.AsInt());
    else if (n == "GlyphValid")
        glyphValid_ = p.AsBool();
    else if (n == "ImageOut" || n == "ImageIn" || n == "ImageMask") {
        // Reading any of the three images marks them as loaded rather than computed. A later
        // RebuildImages therefore empties all three before drawing its own layout into them.
        ReadBitmap(n == "ImageOut" ? imageOut_ : n == "ImageIn" ? imageIn_ : imageMask_, p);
        imagesBuilt_ = false;
    } else if (n == "ImageGlyph")
        ReadBitmap(glyph_, p);
    else
        return TGraphicControl::ReadProperty(p, reader);
    // True tells the reader that the button consumed the property.
    return true;
}

// The published properties are set in alphabetical order, with the font's entries among them. Set
// leaves an entry that is already present at its old place, so an existing description keeps its
// order.
void THemisphereButton::WriteProperties(FormObject& o) {
    o.Set("AllowAllUp", Bool(allowAllUp_));
    o.Set("AttenControl", look_.AttenControl);
    o.Set("BevelInner", EnumName(look_.BevelInner, kBevels));
    o.Set("BevelOuter", EnumName(look_.BevelOuter, kBevels));
    o.Set("BevelWidth", std::int32_t{look_.BevelWidth});
    o.Set("BorderColor", ColorValue(borderColor_));
    o.Set("BorderStyle", EnumName(borderStyle_, kBorderStyles));
    o.Set("Caption", caption_);
    o.Set("Down", Bool(down_));
    o.Set("FaceColor", ColorValue(FaceColor()));
    o.Set("FaceShaded", Bool(look_.FaceShaded));
    o.Set("FaceTransparent", Bool(look_.FaceTransparent));
    WriteFontProperties(font_, o);
    o.Set("GlyphIndex", std::int32_t{look_.GlyphIndex});
    o.Set("GlyphMapped", Bool(look_.GlyphMapped));
    o.Set("GlyphShaded", Bool(look_.GlyphShaded));
    o.Set("GlyphTransparent", Bool(look_.GlyphTransparent));
    o.Set("GroupIndex", std::int32_t{groupIndex_});
    o.Set("NumGlyphs", std::int32_t{look_.NumGlyphs});

    // The stored data come last, in their order.
    auto& props = o.properties;
    // The stored data are removed and then appended again. Otherwise Set would leave an existing
    // GlyphValid or ImageOut where it was, possibly before published properties.
    props.erase(std::remove_if(props.begin(), props.end(),
                               [](const FormProperty& p) {
                                   return std::find(std::begin(kStoredData), std::end(kStoredData),
                                                    p.name) != std::end(kStoredData);
                               }),
                props.end());
    o.Set("GlyphValid", Bool(glyphValid_));
    o.Set("ImageOut", imageOut_.SaveToBytes());
    o.Set("ImageIn", imageIn_.SaveToBytes());
    o.Set("ImageMask", imageMask_.SaveToBytes());
    // ImageGlyph is written only while glyphValid_. The erase above removed any earlier entry, so
    // a button without a valid glyph leaves none behind.
    if (glyphValid_)
        o.Set("ImageGlyph", glyph_.SaveToBytes());
}

} // namespace kv

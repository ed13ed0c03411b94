/*
 * Maps the form-description names of colours and font styles to their values and back, and gives
 * the bit depth of each pixel format. Both name tables are searched linearly from the front, so
 * lookups are exact and case-sensitive, and the first entry that matches wins. Font-style names
 * sit at the index equal to their TFontStyle value, which is what lets a position in kStyleNames
 * be cast straight to a style.
 */
#include "toolkit/graphics_types.h"

#include "toolkit/errors.h"

#include <array>
#include <utility>

namespace kv {

namespace {

// Pairs a colour identifier with its value; one row of kColorNames.
struct NamedColor {
    const char* name;
    TColor color;
};

constexpr std::array<NamedColor, 43> kColorNames{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
}};

// The position of each name must equal its TFontStyle value (fsBold 0 through fsStrikeOut 3),
// since FromNames and Names convert between index and style by casting.
constexpr std::array<const char*, 4> kStyleNames{"fsBold", "fsItalic", "fsUnderline",
                                                 "fsStrikeOut"};

} // namespace

// Returns nullopt for any name not in the table, "clgray" included, as the comparison is exact.
std::optional<TColor> ColorFromIdent(const std::string& ident) {
    for (const NamedColor& c : kColorNames)
        if (ident == c.name)
            return c.color;
    return std::nullopt;
}

// Returns nullopt for a colour without a name, such as 0x123456; the caller then writes it as a
// number.
std::optional<std::string> ColorToIdent(TColor color) {
    for (const NamedColor& c : kColorNames)
        if (color == c.color)
            return c.name;
    return std::nullopt;
}

// An empty list gives the empty set, and a name given twice sets the same bit twice, so it has no
// further effect.
TFontStyles TFontStyles::FromNames(const std::vector<std::string>& names) {
    TFontStyles styles;
    for (const std::string& name : names) {
        size_t i = 0;
        // The loop stops at the matching index or at size(), which marks an unknown name.
        while (i < kStyleNames.size() && name != kStyleNames[i])
            ++i;
        if (i == kStyleNames.size())
            throw EReadError("Invalid font style: " + name);
        styles.Include(static_cast<TFontStyle>(i));
    }
    return styles;
}

// The names come out in enum order, so ["fsItalic", "fsBold"] read back yields ["fsBold",
// "fsItalic"].
std::vector<std::string> TFontStyles::Names() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < kStyleNames.size(); ++i)
        if (Contains(static_cast<TFontStyle>(i)))
            names.push_back(kStyleNames[i]);
    return names;
}

int BitsPerPixel(TPixelFormat format) {
    // Indexed by the TPixelFormat value, so the order must follow the enum: pf1bit maps to 1 and
    // pf32bit to 32.
    static constexpr int bits[] = {1, 4, 8, 16, 24, 32};
    return bits[format];
}

} // namespace kv

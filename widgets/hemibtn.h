// Hemisphere button (unit Hemibtn): a windowless push button drawn as a
// shaded ellipse lit from the upper left, inside optional bevel rings, with
// an optional outline, glyph and caption; outside the ellipse the parent
// shows through.
//
// The look is computed only when a look property or the size changes, into
// three bitmaps of the button's size (up, pressed, shape mask), which the
// form description stores with the glyph, so that a loaded window shows the
// stored look without computing it. Painting lays the current state's image
// over the background through the mask.
//
// Buttons with the same GroupIndex (not 0) among the components of one owner
// behave like a group of speed buttons: a click puts one down and the others
// up.
#pragma once

#include "toolkit/bitmap.h"
#include "toolkit/control_types.h"
#include "toolkit/form_description.h"
#include "toolkit/graphic_control.h"
#include "widgets/hemibtn_geometry.h"

#include <string>

namespace kv {

class THemisphereButton : public TGraphicControl {
public:
    explicit THemisphereButton(TComponent* owner);
    ~THemisphereButton() override;

    // Look. Each setter that takes a new value rebuilds the images (not while
    // the form is loading) and repaints.
    int BevelWidth() const { return look_.BevelWidth; }
    void SetBevelWidth(int value); // below 1: ignored
    THemisphereBevel BevelOuter() const { return look_.BevelOuter; }
    void SetBevelOuter(THemisphereBevel value);
    THemisphereBevel BevelInner() const { return look_.BevelInner; }
    void SetBevelInner(THemisphereBevel value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value); // bsNone or bsSingle
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value);
    // Split into red (low byte), green and blue as it stands; a system colour
    // is not translated.
    TColor FaceColor() const { return static_cast<TColor>(look_.FaceColor); }
    void SetFaceColor(TColor value);
    bool FaceShaded() const { return look_.FaceShaded; }
    void SetFaceShaded(bool value);
    bool FaceTransparent() const { return look_.FaceTransparent; }
    void SetFaceTransparent(bool value);
    double AttenControl() const { return look_.AttenControl; }
    void SetAttenControl(double value);

    // The glyph: a copy of the picture given; null removes it. Its cells
    // (NumGlyphs) follow from its width and height, and cell 1 is shown.
    TBitmap& Glyph() { return glyph_; }
    void SetGlyph(const TBitmap* value);
    bool GlyphValid() const { return glyphValid_; }
    int NumGlyphs() const { return look_.NumGlyphs; }
    void SetNumGlyphs(int value);
    // The cell shown, from 1 to NumGlyphs (any value above 0 while loading).
    int GlyphIndex() const { return look_.GlyphIndex; }
    void SetGlyphIndex(int value);
    bool GlyphShaded() const { return look_.GlyphShaded; }
    void SetGlyphShaded(bool value);
    bool GlyphMapped() const { return look_.GlyphMapped; }
    void SetGlyphMapped(bool value);
    bool GlyphTransparent() const { return look_.GlyphTransparent; }
    void SetGlyphTransparent(bool value);

    // The caption and its font, the button's own (not the control's).
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TFont& Font() { return font_; }
    void SetFont(const TFont& value); // always rebuilds

    // Behaviour.
    bool Down() const { return down_; }
    // Paints at once; other members of the group are not released.
    void SetDown(bool value);
    bool AllowAllUp() const { return allowAllUp_; }
    // Set on every button of the group (same owner, same GroupIndex).
    void SetAllowAllUp(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }

    // True when the point lies on the face, within the bevels.
    bool HitTest(int x, int y) const;

    // Computes ImageOut, ImageIn and ImageMask from the look properties.
    void RebuildImages();
    // The computed (or stored) images.
    TBitmap& ImageOut() { return imageOut_; }
    TBitmap& ImageIn() { return imageIn_; }
    TBitmap& ImageMask() { return imageMask_; }
    // How many times the images were computed since the button was made.
    int RebuildCount() const { return rebuildCount_; }

    void SetBounds(int left, int top, int width, int height) override;
    void ChangeScale(int m, int d) override;

    // Form descriptions: the published properties, and after them the stored
    // data GlyphValid, ImageOut, ImageIn, ImageMask and (while GlyphValid)
    // ImageGlyph, the images as BMP files.
    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;
    // Writes every published property of the button's own and the stored
    // data into the object, keeping the place of the ones it already has.
    void WriteProperties(FormObject& object);

    // The control's events, raised for presses on the face only: a click is
    // a left press and release on it, whatever the rectangle around it says.
    // A handler may free the button (or its form).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override {}
    void DblClick() override {}

protected:
    void Paint() override;
    // The stored images are shown as they are; only a button whose size no
    // longer fits them (a form scaled to another screen) computes new ones.
    void Loaded() override;

private:
    // A look property took a new value.
    void LookChanged();
    // Every THemisphereButton of the owner with this one's GroupIndex.
    template <class Fn> void ForEachInGroup(Fn fn);

    hemi::Look look_;
    TBorderStyle borderStyle_ = bsNone;
    TColor borderColor_ = clGray;
    std::string caption_;
    TFont font_;
    TBitmap imageOut_, imageIn_, imageMask_, glyph_;
    bool glyphValid_ = false;
    bool imagesBuilt_ = false; // the images are RebuildImages' own, not read from a form
    int lastWidth_ = -1, lastHeight_ = -1;
    int rebuildCount_ = 0;

    bool down_ = false;
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool pressing_ = false;
    bool downAtPress_ = false;
};

// Lets form descriptions name THemisphereButton (it also registers itself
// when the program starts).
void RegisterHemisphereButton();

} // namespace kv

/*
 * Implements the image viewer control. LoadFromFile fills the owned picture holder, applies the
 * stored JPEG and GIF settings to what was loaded, and paints at once. Paint draws the bevel
 * rings, places the picture through PictureRect, records that rectangle in FDrawRect and then
 * calls PaintSurround, which fills around FDrawRect and draws the caption. PaintNow and
 * PaintSurroundNow do nothing unless the control shows on a parent that has a window. Setters
 * either invalidate, repaint only the surround, or pass the value to a loaded GIF.
 */
#include "imaging/adv_image.h"

#include "imaging/adv_image_graphics.h"
#include "imaging/jpeg_image.h"
#include "imaging/rn_gif_image.h"
#include "toolkit/bitmap.h"
#include "toolkit/class_registry.h"
#include "toolkit/errors.h"
#include "toolkit/form_loader.h"
#include "toolkit/graphics_properties.h"
#include "toolkit/win_control.h"

#include <windows.h>

namespace kv {
namespace {

bool IsGIF(const TGraphic* graphic) {
    return dynamic_cast<const TGIFImage*>(graphic) != nullptr;
}

RECT ToRECT(const TLayoutRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// Only a file counts: a missing path or a directory gives false.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Initialising this otherwise unused constant runs RegisterAdvImage during static initialisation.
[[maybe_unused]] const bool kRegistered = (RegisterAdvImage(), true);

const TEnumName<TJPEGPixelFormat> kPixelFormats[] = {{"jf24Bit", jf24Bit}, {"jf8Bit", jf8Bit}};
const TEnumName<TJPEGScale> kScales[] = {{"jsFullSize", jsFullSize},
                                         {"jsHalf", jsHalf},
                                         {"jsQuarter", jsQuarter},
                                         {"jsEighth", jsEighth}};
const TEnumName<TJPEGPerformance> kPerformances[] = {{"jpBestQuality", jpBestQuality},
                                                     {"jpBestSpeed", jpBestSpeed}};

} // namespace

void RegisterAdvImage() {
    RegisterComponentClass<TAdvImage>("TAdvImage");
    // The viewer's picture classes besides bitmaps, JPEG and GIF pictures.
    RegisterFileFormat("ico", "Icons", [] { return std::make_unique<TIcon>(); });
    RegisterFileFormat("wmf", "Metafiles", [] { return std::make_unique<TMetafile>(); });
    RegisterFileFormat("emf", "Enhanced Metafiles", [] { return std::make_unique<TMetafile>(); });
}

// Every change of the picture comes through OnChange, which is how animation frames and
// progressive scans reach PictureChanged.
TAdvImage::TAdvImage(TComponent* owner) : TPaintBox(owner), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange = [this](TPicture&) { PictureChanged(); };
}

TAdvImage::~TAdvImage() {
    // Unhooked first, so nothing the picture reports from now on calls into the viewer being
    // destroyed.
    FPicture->OnChange = nullptr;
}

// A null graphic fails every cast and gives itUnknown.
TImageType TAdvImage::ImageType() const {
    const TGraphic* graphic = FPicture->Graphic();
    if (IsGIF(graphic))
        return itGif;
    if (dynamic_cast<const TJPEGImage*>(graphic))
        return itJpeg;
    if (dynamic_cast<const TBitmap*>(graphic))
        return itBmp;
    return itUnknown;
}

void TAdvImage::LoadFromFile(const std::string& fileName) {
    // Any existing path passes this test, so the picture's own loader decides what it accepts.
    // Errors other than EInvalidGraphic leave this method before the paint.
    if (GetFileAttributesA(fileName.c_str()) != INVALID_FILE_ATTRIBUTES) {
        try {
            FPicture->LoadFromFile(fileName);
            if (auto* jpeg = dynamic_cast<TJPEGImage*>(FPicture->Graphic())) {
                // The view settings are set before the first decode, which the Width call below
                // forces.
                jpeg->SetPixelFormat(FJPEGPixelFormat);
                jpeg->SetScale(FJPEGScale);
                jpeg->SetGrayscale(FJPEGGrayscale);
                jpeg->SetPerformance(FJPEGPerformance);
                jpeg->SetProgressiveDisplay(FJPEGProgressiveDisplay);
                // Decoded now rather than at the first paint, so that data
                // libjpeg cannot decode are dropped like any invalid picture.
                jpeg->Width();
            }
            // A GIF whose data give not a single frame has nothing to show.
            if (auto* gif = dynamic_cast<TGIFImage*>(FPicture->Graphic());
                gif && gif->FrameCount() == 0)
                FPicture->SetGraphic(nullptr);
        } catch (const EInvalidGraphic&) {
            FPicture->SetGraphic(nullptr);
        }
        // Applied outside the try to whatever GIF survived, so a loaded GIF follows the viewer's
        // current animation and delay settings.
        if (auto* gif = dynamic_cast<TGIFImage*>(FPicture->Graphic())) {
            gif->SetAnimate(FGIFAnimate);
            gif->SetDelay(FGifAnimateSpeed);
        }
    } else {
        FPicture->SetGraphic(nullptr);
    }
    // Paints directly instead of invalidating; off screen this does nothing.
    PaintNow();
}

void TAdvImage::Clear() {
    FPicture->SetGraphic(nullptr);
    FDrawRect = {};
    FImageName.clear();
    // With no picture, PaintSurround fills the whole inside of the frame and redraws the caption,
    // which covers the old picture.
    PaintSurroundNow();
}

void TAdvImage::PictureChanged() {
    const TGraphic* graphic = FPicture->Graphic();
    // Only changes the viewer shows live are painted here: GIF frames while animating and JPEG
    // scans while progressive display is on. Other changes wait for the next normal paint.
    const bool paints = (IsGIF(graphic) && FGIFAnimate) ||
                        (dynamic_cast<const TJPEGImage*>(graphic) && FJPEGProgressiveDisplay);
    if (paints && FPicture->Width() > 0 && FPicture->Height() > 0)
        PaintNow();
}

bool TAdvImage::CanPaintNow() const {
    // A control that is not on the screen has nothing to paint over; its
    // parent paints it when it shows.
    return Showing() && Parent() && Parent()->HandleAllocated();
}

void TAdvImage::PaintNow() {
    if (CanPaintNow())
        Paint();
}

void TAdvImage::PaintSurroundNow() {
    if (CanPaintNow())
        PaintSurround();
}

void TAdvImage::Paint() {
    TCanvas& canvas = Canvas();
    const int width = Width(), height = Height();
    // Starts as the whole control, which is what DrawRect keeps when there is no picture.
    FDrawRect = {0, 0, width, height};

    if (FShowFrame3D) {
        // Rings from the outside in: highlight on the top and left edges,
        // shadow on the bottom and right ones (which own the two corners
        // where they meet the highlight).
        for (int i = 0; i < FBevelWidth; ++i) {
            // Ring i is inset by i. With a bevel of 2 on a 10 × 10 control, ring 0's highlight is
            // (0, 0, 9, 1) and (0, 0, 1, 9), and its shadow is (9, 0, 10, 10) and (0, 9, 10, 10);
            // ring 1 lies one pixel further in.
            const int l = i, t = i, r = width - i, b = height - i;
            canvas.Brush().SetColor(clBtnHighlight);
            canvas.FillRect({l, t, r - 1, t + 1});
            canvas.FillRect({l, t, l + 1, b - 1});
            canvas.Brush().SetColor(clBtnShadow);
            canvas.FillRect({r - 1, t, r, b});
            canvas.FillRect({l, b - 1, r, b});
        }
    }
    const int captionHeight = Caption().empty() ? 0 : canvas.TextHeight(Caption());

    TGraphic* graphic = FPicture->Graphic();
    // Emptiness is judged by the picture's width. In this case only the bevel and the optional
    // label are drawn, and the surround is not filled.
    if (FPicture->Width() == 0) {
        if (FShowEmptyLabel) {
            canvas.Brush().SetColor(Color());
            // The label is centred by halving the leftover space: a 40-pixel label in a 100-pixel
            // control starts at 30.
            canvas.TextOut((width - canvas.TextWidth(FEmptyLabel)) / 2,
                           (height - canvas.TextHeight(FEmptyLabel)) / 2, FEmptyLabel);
        }
        return;
    }

    const TAdvImageLayout layout{FStretchRatio, FCenterView, FShowFrame3D, FBevelWidth};
    // Stored for PaintSurround, which fills around exactly this rectangle.
    FDrawRect =
        PictureRect(layout, width, height, captionHeight, FPicture->Width(), FPicture->Height());
    // Only with StretchRatio does the picture take FDrawRect's size; otherwise it is drawn at its
    // own size from FDrawRect's top-left corner.
    if (FStretchRatio)
        canvas.StretchDraw(ToRECT(FDrawRect), *graphic);
    else
        canvas.Draw(FDrawRect.Left, FDrawRect.Top, *graphic);
    PaintSurround();
}

void TAdvImage::PaintSurround() {
    TCanvas& canvas = Canvas();
    const int width = Width(), height = Height();
    canvas.Brush().SetStyle(bsSolid);
    // While Checked, the surround shows CheckColor instead of the control colour.
    canvas.Brush().SetColor(FChecked ? FCheckColor : Color());
    // The fills stop at the frame, so the bevel rings are not painted over.
    const int e = FShowFrame3D ? FBevelWidth : 0;
    if (FPicture->Width() > 0) {
        for (const TLayoutRect& r : SurroundRects(FDrawRect, width, height, e).Rects)
            canvas.FillRect(ToRECT(r));
    } else {
        canvas.FillRect({e, e, width - e, height - e});
    }
    const std::string caption = Caption();
    if (caption.empty())
        return;
    // The caption is cut to the width inside the frame and centred; its bottom sits BevelWidth
    // above the control's bottom.
    const std::string text = CutCaption(caption, width - 2 * e,
                                        [&](const std::string& s) { return canvas.TextWidth(s); });
    canvas.TextOut((width - canvas.TextWidth(text)) / 2,
                   height - canvas.TextHeight(text) - FBevelWidth, text);
}

void TAdvImage::SetText(const std::string& value) {
    const std::string old = Caption();
    if (value == old)
        return;
    // Stored before repainting, since both repaints read the caption back.
    StoreText(value);
    if (!old.empty() && !value.empty())
        PaintSurroundNow();
    else
        Invalidate();
}

void TAdvImage::SetImageName(const std::string& value) {
    if (value == FImageName)
        return;
    // Set before loading. Clear then empties it again, so a name that is not an existing file ends
    // as an empty ImageName.
    FImageName = value;
    if (!value.empty() && FileExists(value))
        LoadFromFile(value);
    else
        Clear();
}

// Equal values return early, so setting the current value causes no repaint.
template <class T> void TAdvImage::SetAndInvalidate(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void TAdvImage::SetBevelWidth(int value) {
    SetAndInvalidate(FBevelWidth, value);
}
void TAdvImage::SetShowFrame3D(bool value) {
    SetAndInvalidate(FShowFrame3D, value);
}
void TAdvImage::SetStretchRatio(bool value) {
    SetAndInvalidate(FStretchRatio, value);
}
void TAdvImage::SetCenterView(bool value) {
    SetAndInvalidate(FCenterView, value);
}
void TAdvImage::SetShowEmptyLabel(bool value) {
    SetAndInvalidate(FShowEmptyLabel, value);
}
// The JPEG settings reach only a JPEG loaded afterwards; invalidating does not change a JPEG
// already shown.
void TAdvImage::SetJPEGPixelFormat(TJPEGPixelFormat value) {
    SetAndInvalidate(FJPEGPixelFormat, value);
}
void TAdvImage::SetJPEGScale(TJPEGScale value) {
    SetAndInvalidate(FJPEGScale, value);
}
void TAdvImage::SetJPEGGrayscale(bool value) {
    SetAndInvalidate(FJPEGGrayscale, value);
}
void TAdvImage::SetJPEGPerformance(TJPEGPerformance value) {
    SetAndInvalidate(FJPEGPerformance, value);
}
void TAdvImage::SetJPEGSmoothing(bool value) {
    SetAndInvalidate(FJPEGSmoothing, value);
}
void TAdvImage::SetJPEGProgressiveEncoding(bool value) {
    SetAndInvalidate(FJPEGProgressiveEncoding, value);
}
void TAdvImage::SetCheckColor(TColor value) {
    SetAndInvalidate(FCheckColor, value);
}
void TAdvImage::SetEmptyLabel(const std::string& value) {
    SetAndInvalidate(FEmptyLabel, value);
}

void TAdvImage::SetGIFAnimate(bool value) {
    if (value == FGIFAnimate)
        return;
    // A GIF already loaded is switched at once; the field is what LoadFromFile applies to the next
    // GIF.
    if (auto* gif = dynamic_cast<TGIFImage*>(FPicture->Graphic()))
        gif->SetAnimate(value);
    FGIFAnimate = value;
}

void TAdvImage::SetGifAnimateSpeed(int value) {
    if (value == FGifAnimateSpeed)
        return;
    if (auto* gif = dynamic_cast<TGIFImage*>(FPicture->Graphic()))
        gif->SetDelay(value);
    FGifAnimateSpeed = value;
}

void TAdvImage::SetChecked(bool value) {
    if (value == FChecked)
        return;
    FChecked = value;
    // The picture's place does not depend on Checked, so only the surround and the caption are
    // repainted.
    PaintSurroundNow();
}

bool TAdvImage::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (ReadCaptionProperty(p))
        return true;
    const std::string& n = p.name;
    // ImageName loads its file as soon as it is read, so only the JPEG settings read before it
    // reach a JPEG. GIF animation and speed read later still reach a loaded GIF through their
    // setters.
    if (n == "ImageName")
        SetImageName(p.AsString());
    else if (n == "BevelWidth")
        SetBevelWidth(p.AsInt());
    else if (n == "GIFAnimate")
        SetGIFAnimate(p.AsBool());
    else if (n == "ShowFrame3D")
        SetShowFrame3D(p.AsBool());
    else if (n == "StretchRatio")
        SetStretchRatio(p.AsBool());
    else if (n == "CenterView")
        SetCenterView(p.AsBool());
    else if (n == "ShowEmptyLabel")
        SetShowEmptyLabel(p.AsBool());
    else if (n == "JPEGPixelFormat")
        SetJPEGPixelFormat(EnumFromIdent(p, kPixelFormats));
    else if (n == "JPEGScale")
        SetJPEGScale(EnumFromIdent(p, kScales));
    else if (n == "JPEGGrayscale")
        SetJPEGGrayscale(p.AsBool());
    else if (n == "JPEGPerformance")
        SetJPEGPerformance(EnumFromIdent(p, kPerformances));
    else if (n == "JPEGSmoothing")
        SetJPEGSmoothing(p.AsBool());
    else if (n == "JPEGProgressiveEncoding")
        SetJPEGProgressiveEncoding(p.AsBool());
    else if (n == "JPEGCompressionQuality")
        SetJPEGCompressionQuality(static_cast<uint8_t>(p.AsInt()));
    else if (n == "JPEGProgressiveDisplay")
        SetJPEGProgressiveDisplay(p.AsBool());
    else if (n == "Checked")
        SetChecked(p.AsBool());
    else if (n == "CheckColor")
        SetCheckColor(ReadColorValue(p));
    else if (n == "GifAnimateSpeed")
        SetGifAnimateSpeed(p.AsInt());
    else if (n == "EmptyLabel")
        SetEmptyLabel(p.AsString());
    else
        return TPaintBox::ReadProperty(p, reader);
    return true;
}

} // namespace kv

// THemisphereButton: building the up, pressed and mask images from the
// platform-free shading, with GDI for the discs, the raster operations, the
// caption and the outline; and painting through the mask.
#include "widgets/hemibtn.h"

#include "widgets/hemibtn_shading.h"

namespace kv {

namespace {

RECT Whole(const TBitmap& b) {
    return {0, 0, b.Width(), b.Height()};
}

// dest := source <mode> dest over the whole bitmap.
void Combine(TBitmap& dest, TBitmap& source, TCopyMode mode) {
    TCanvas& canvas = dest.Canvas();
    canvas.SetCopyMode(mode);
    canvas.CopyRect(Whole(dest), source.Canvas(), Whole(dest));
    canvas.SetCopyMode(cmSrcCopy);
}

// White, with a black ellipse inscribed in `r`.
void DrawDisc(TBitmap& b, const hemi::Rect& r) {
    TCanvas& canvas = b.Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(Whole(b));
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clBlack);
    canvas.Brush().SetColor(clBlack);
    canvas.Ellipse(r.left, r.top, r.right, r.bottom);
}

// The pixels of a shading image as a 24-bit bitmap (blue, green, red bytes).
void PutImage(TBitmap& b, const hemi::Image& image) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.At(x, y);
            row[3 * x] = static_cast<std::uint8_t>(p >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(p);
        }
    }
}

// A bitmap's pixels as 0x00BBGGRR values; other formats go through a 24-bit copy.
hemi::Image GetImage(TBitmap& b) {
    TBitmap copy;
    TBitmap* source = &b;
    if (b.PixelFormat() != pf24bit) {
        copy.Assign(&b);
        copy.SetPixelFormat(pf24bit);
        source = &copy;
    }
    hemi::Image image(b.Width(), b.Height());
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = source->ScanLine(y);
        for (int x = 0; x < image.width; ++x)
            image.Put(x, y,
                      std::uint32_t(row[3 * x + 2]) | std::uint32_t(row[3 * x + 1]) << 8 |
                          std::uint32_t(row[3 * x]) << 16);
    }
    return image;
}

} // namespace

void THemisphereButton::RebuildImages() {
    const int w = Width(), h = Height();
    if (Loading() || !hemi::CanRebuild(w, h))
        return;
    ++rebuildCount_;
    const hemi::Geometry g = hemi::ComputeGeometry(w, h, look_);

    // Shape masks: black ellipses on white. The face disc is the outer one
    // unless both bevels are there.
    TBitmap outerDisc(w, h), ownFaceDisc, scratch(w, h);
    DrawDisc(outerDisc, g.outerDisc);
    TBitmap* faceDisc = &outerDisc;
    if (look_.BevelOuter != hbNone && look_.BevelInner != hbNone) {
        ownFaceDisc.SetSize(w, h);
        DrawDisc(ownFaceDisc, g.faceDisc);
        faceDisc = &ownFaceDisc;
    }
    // Images read from a form may have any layout; ours are rewritten in place.
    if (!imagesBuilt_) {
        for (TBitmap* image : {&imageOut_, &imageIn_, &imageMask_})
            image->Assign(nullptr);
        imagesBuilt_ = true;
    }
    imageMask_.SetPixelFormat(pf24bit);
    imageMask_.SetSize(w, h);
    DrawDisc(imageMask_, g.mask);

    // Bevel rings, each cut to its band.
    TBitmap rings[2];
    for (int i = 0; i < g.ringCount; ++i) {
        PutImage(rings[i], hemi::DrawRing(g.rings[i], w, h));
        if (!g.rings[i].inner) {
            Combine(rings[i], outerDisc, cmSrcAnd);
        } else {
            Combine(rings[i], *faceDisc, cmSrcAnd);
            Combine(scratch, outerDisc, cmNotSrcCopy);
            Combine(rings[i], scratch, cmSrcAnd);
        }
    }

    // The face with its glyph, drawn straight into the up and the pressed
    // image; a transparent face holes the mask.
    hemi::Image glyph;
    if (glyphValid_)
        glyph = GetImage(glyph_);
    hemi::Image disc;
    if (look_.FaceTransparent)
        disc = GetImage(*faceDisc);
    const hemi::Face face = hemi::ShadeFace(g, look_, glyphValid_ ? &glyph : nullptr, disc);
    PutImage(imageOut_, face.up);
    PutImage(imageIn_, face.down);
    if (!face.maskHoles.empty()) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = imageMask_.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (face.maskHoles[static_cast<size_t>(y) * w + x])
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0xFF;
            }
        }
    }

    // The caption stays in place when the button is pressed; on a transparent
    // face its pixels stay opaque.
    if (!caption_.empty()) {
        for (TBitmap* b : {&imageOut_, &imageIn_}) {
            b->Canvas().Font().Assign(font_);
            b->Canvas().Brush().SetStyle(bsClear);
        }
        const SIZE extent = imageOut_.Canvas().TextExtent(caption_);
        const hemi::Point at = hemi::CaptionOrigin(w, h, extent.cx, extent.cy);
        imageOut_.Canvas().TextOut(at.x, at.y, caption_);
        imageIn_.Canvas().TextOut(at.x, at.y, caption_);
        if (look_.FaceTransparent) {
            TCanvas& mask = imageMask_.Canvas();
            mask.Font().Assign(font_);
            mask.Font().SetColor(clBlack);
            mask.Brush().SetStyle(bsClear);
            mask.TextOut(at.x, at.y, caption_);
        }
    }

    // Composition: black outside the face disc, then the rings and the outline.
    if (g.ringCount > 0) {
        Combine(scratch, *faceDisc, cmNotSrcCopy);
        Combine(imageOut_, scratch, cmSrcAnd);
        Combine(imageIn_, scratch, cmSrcAnd);
    }
    for (int i = 0; i < g.ringCount; ++i) {
        Combine(imageOut_, rings[i], cmSrcPaint);
        Combine(imageIn_, rings[i], cmSrcPaint);
    }
    if (borderStyle_ == bsSingle) {
        for (TBitmap* b : {&imageOut_, &imageIn_}) {
            TCanvas& canvas = b->Canvas();
            canvas.Pen().SetStyle(psSolid);
            canvas.Pen().SetWidth(1);
            canvas.Pen().SetColor(borderColor_);
            canvas.Brush().SetStyle(bsClear);
            canvas.Ellipse(g.border.left, g.border.top, g.border.right, g.border.bottom);
        }
    }
}

void THemisphereButton::Paint() {
    TBitmap& image = down_ ? imageIn_ : imageOut_;
    if (Loading() || imageMask_.Empty() || image.Empty())
        return;
    const RECT r = Whole(imageMask_);
    TCanvas& canvas = Canvas();
    // What lies beneath, kept outside the ellipse and black inside it.
    TBitmap background(r.right, r.bottom);
    background.Canvas().CopyRect(r, canvas, r);
    Combine(background, imageMask_, cmSrcAnd);
    // The state's image inside the ellipse, black outside it.
    TBitmap face;
    face.Assign(&imageMask_);
    Combine(face, image, cmSrcErase);
    Combine(background, face, cmSrcPaint);
    canvas.SetCopyMode(cmSrcCopy);
    canvas.CopyRect(r, background.Canvas(), r);
}

} // namespace kv

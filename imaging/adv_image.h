// Unit AdvImage: TAdvImage, a windowless viewer of one picture loaded from a
// file (bitmap, icon, metafile, GIF or JPEG, chosen by the file's
// extension). It can scale the picture down to fit keeping its aspect ratio,
// centre it, frame it in 3-D, show a one-line caption under it, fill the
// space around it with a second colour while Checked, and show a text when
// it has no picture. An animated GIF's every frame reaches the screen by a
// direct Paint.
#pragma once

#include "imaging/adv_image_layout.h"
#include "imaging/jpeg_decode.h"
#include "toolkit/paint_box.h"
#include "toolkit/picture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kv {

enum TImageType { itBmp, itGif, itJpeg, itUnknown };

// Makes TAdvImage known to form descriptions and the icon and metafile
// extensions known to pictures. Runs when the program starts; a program that
// names the viewer only in a description calls it itself.
void RegisterAdvImage();

class TAdvImage : public TPaintBox {
public:
    explicit TAdvImage(TComponent* owner);
    ~TAdvImage() override;

    // Loads the file into the picture by its extension and paints at once.
    // A missing file, an unknown extension or data the picture's class
    // rejects leave the viewer empty without a message; other errors (a read
    // error) pass on. ImageName does not change.
    void LoadFromFile(const std::string& fileName);
    // Empties the picture and ImageName and repaints the surround.
    void Clear();

    TPicture& Picture() { return *FPicture; }
    TImageType ImageType() const;

    const std::string& ImageName() const { return FImageName; }
    // An existing file is loaded, anything else clears the viewer (and so
    // ImageName again).
    void SetImageName(const std::string& value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    // Switches a loaded GIF's animation on or off; no repaint.
    bool GIFAnimate() const { return FGIFAnimate; }
    void SetGIFAnimate(bool value);
    bool ShowFrame3D() const { return FShowFrame3D; }
    void SetShowFrame3D(bool value);
    bool StretchRatio() const { return FStretchRatio; }
    void SetStretchRatio(bool value);
    bool CenterView() const { return FCenterView; }
    void SetCenterView(bool value);
    bool ShowEmptyLabel() const { return FShowEmptyLabel; }
    void SetShowEmptyLabel(bool value);

    // Passed to a JPEG picture when one is loaded.
    TJPEGPixelFormat JPEGPixelFormat() const { return FJPEGPixelFormat; }
    void SetJPEGPixelFormat(TJPEGPixelFormat value);
    TJPEGScale JPEGScale() const { return FJPEGScale; }
    void SetJPEGScale(TJPEGScale value);
    bool JPEGGrayscale() const { return FJPEGGrayscale; }
    void SetJPEGGrayscale(bool value);
    TJPEGPerformance JPEGPerformance() const { return FJPEGPerformance; }
    void SetJPEGPerformance(TJPEGPerformance value);
    bool JPEGProgressiveDisplay() const { return FJPEGProgressiveDisplay; }
    void SetJPEGProgressiveDisplay(bool value) { FJPEGProgressiveDisplay = value; }
    // Stored with the form only; never passed to a picture.
    bool JPEGSmoothing() const { return FJPEGSmoothing; }
    void SetJPEGSmoothing(bool value);
    bool JPEGProgressiveEncoding() const { return FJPEGProgressiveEncoding; }
    void SetJPEGProgressiveEncoding(bool value);
    uint8_t JPEGCompressionQuality() const { return FJPEGCompressionQuality; }
    void SetJPEGCompressionQuality(uint8_t value) { FJPEGCompressionQuality = value; }

    // Repaints only the surround and the caption, at once.
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    TColor CheckColor() const { return FCheckColor; }
    void SetCheckColor(TColor value);
    // Every frame delay of a loaded GIF, in units of 10 ms; no repaint.
    int GifAnimateSpeed() const { return FGifAnimateSpeed; }
    void SetGifAnimateSpeed(int value);
    const std::string& EmptyLabel() const { return FEmptyLabel; }
    void SetEmptyLabel(const std::string& value);

    // The caption: a change between two captions repaints the surround at
    // once; adding or removing one changes the picture's room: invalidate.
    void SetText(const std::string& value) override;

    // The rectangle the picture was last drawn into.
    const TLayoutRect& DrawRect() const { return FDrawRect; }

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    void Paint() override;
    // Fills the space around the picture and draws the caption.
    void PaintSurround();
    // The holder's change notification: animation frames and progressive
    // JPEG scans are painted at once.
    void PictureChanged();

private:
    // Paints now, on the parent window, when the control is showing there.
    bool CanPaintNow() const;
    void PaintNow();
    void PaintSurroundNow();
    template <class T> void SetAndInvalidate(T& field, const T& value);

    std::unique_ptr<TPicture> FPicture;
    TLayoutRect FDrawRect;
    std::string FImageName;
    int FBevelWidth = 1;
    bool FGIFAnimate = false;
    bool FShowFrame3D = false;
    bool FStretchRatio = false;
    bool FCenterView = false;
    bool FShowEmptyLabel = false;
    TJPEGPixelFormat FJPEGPixelFormat = jf24Bit;
    TJPEGScale FJPEGScale = jsFullSize;
    bool FJPEGGrayscale = false;
    TJPEGPerformance FJPEGPerformance = jpBestQuality;
    bool FJPEGSmoothing = false;
    bool FJPEGProgressiveEncoding = false;
    uint8_t FJPEGCompressionQuality = 0;
    bool FJPEGProgressiveDisplay = false;
    bool FChecked = false;
    TColor FCheckColor = clRed;
    int FGifAnimateSpeed = 10;
    std::string FEmptyLabel = "Empty";
};

} // namespace kv

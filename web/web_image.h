// Unit WebImage: TWebPicture, a graphic that keeps the encoded bytes of one
// picture and draws it through the system's OLE picture decoder, and
// TWebImage, a windowless control that shows one in one of seven placements.
// Both carry four download events that are declared and forwarded; nothing
// raises them.
#pragma once

#include "toolkit/component.h"
#include "toolkit/graphic.h"
#include "toolkit/graphic_control.h"
#include "toolkit/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <windows.h>

#include <ole2.h>
#include <olectl.h>

namespace kv {

using TDownLoadErrorEvent = std::function<void(TObject* Sender, const std::string& err)>;
using TDownLoadCompleteEvent = std::function<void(TObject* Sender)>;
using TDownLoadCancelEvent = std::function<void(TObject* Sender, bool& Cancel)>;
using TDownLoadProgressEvent =
    std::function<void(TObject* Sender, uint32_t dwSize, uint32_t dwTotSize)>;

struct TComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};

class TWebPicture : public TGraphic, public TObject {
public:
    TWebPicture() = default;

    // True until a load succeeds.
    bool Empty() const override { return FEmpty; }
    // The decoded picture's size in pixels (0 without one), from its size in
    // hundredths of a millimetre at the pixels per inch below.
    int Width() const override;
    int Height() const override;
    // The picture keeps its size.
    void SetWidth(int) override {}
    void SetHeight(int) override {}

    // The whole picture scaled into `r`, upright; nothing when empty or not decoded.
    void Draw(TCanvas& canvas, const RECT& r) override;

    // Reads the whole file and decodes it. Any failure leaves the picture
    // empty, without a message and without a change notification. (It hides
    // the graphic's own LoadFromFile, which would raise.)
    void LoadFromFile(const std::string& path);
    // Copies the whole stream and decodes it; a decoding failure raises, with
    // the picture no longer marked empty.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // As LoadFromStream and SaveToStream, without the change notification:
    // the picture as a stored property of its control.
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) override { SaveToStream(stream); }
    // Another web picture's bytes, decoded; null empties the bytes; any other
    // graphic only leaves this one empty.
    void Assign(const TGraphic* source) override;

    // Stored, but drawing does not look at it.
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value) { FStretch = value; }

    int PixelsPerInchX() const { return FPixelsPerInchX; }
    int PixelsPerInchY() const { return FPixelsPerInchY; }
    void SetPixelsPerInch(int x, int y) {
        FPixelsPerInchX = x;
        FPixelsPerInchY = y;
    }

    TDownLoadErrorEvent OnDownLoadError;
    TDownLoadCompleteEvent OnDownLoadComplete;
    TDownLoadCancelEvent OnDownLoadCancel;
    TDownLoadProgressEvent OnDownLoadProgress;

private:
    // The bytes into a decoded picture; raises the general exception with
    // what failed.
    void Decode();
    void CopyBytes(TStream& source);
    // The decoded size in hundredths of a millimetre.
    SIZE HimetricSize() const;

    TMemoryStream FBytes;
    bool FEmpty = true;
    bool FStretch = false;
    std::unique_ptr<IPicture, TComRelease> FPicture;
    int FPixelsPerInchX = 96;
    int FPixelsPerInchY = 96;
};

enum TPicturePosition {
    bpTopLeft,
    bpTopRight,
    bpBottomLeft,
    bpBottomRight,
    bpCenter,
    bpTiled,
    bpStretched
};

class TWebImage : public TGraphicControl {
public:
    // 100 x 100, with an empty picture whose changes repaint the control and
    // whose download events reach the control's.
    explicit TWebImage(TComponent* owner);
    ~TWebImage() override;

    TWebPicture& WebPicture() { return *FWebPicture; }
    // Copies the picture (Assign) and repaints.
    void SetWebPicture(const TWebPicture* value);
    TPicturePosition PicturePosition() const { return FPicturePosition; }
    void SetPicturePosition(TPicturePosition value);

    TDownLoadErrorEvent OnDownLoadError;
    TDownLoadCompleteEvent OnDownLoadComplete;
    TDownLoadCancelEvent OnDownLoadCancel;
    TDownLoadProgressEvent OnDownLoadProgress;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    // Takes the pixels per inch of the canvas's device for the picture.
    void Loaded() override;
    void Paint() override;

private:
    std::unique_ptr<TWebPicture> FWebPicture;
    TPicturePosition FPicturePosition = bpTopLeft;
};

// Makes TWebImage known to form descriptions. Runs when the program starts;
// a program that names it only in a description calls it itself.
void RegisterWebImage();

} // namespace kv

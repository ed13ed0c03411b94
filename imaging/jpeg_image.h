// The JPEG picture: a graphic that keeps the JPEG file's bytes and decodes
// them through libjpeg into a bitmap when it is first drawn or measured after
// a load or a change of its decoding settings. Registered for the file
// extensions "jpg" and "jpeg" as "JPEG Image File".
#pragma once

#include "imaging/jpeg_decode.h"
#include "toolkit/bitmap.h"
#include "toolkit/graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kv {

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    bool Empty() const override { return !FData || FData->empty(); }
    // The decoded size, for the current scale; decoding raises the picture's
    // error (EInvalidGraphic "JPEG error #%d").
    int Width() const override;
    int Height() const override;
    // A JPEG picture keeps its size.
    void SetWidth(int) override {}
    void SetHeight(int) override {}

    // The decoded bitmap stretched to `r`; nothing when empty.
    void Draw(TCanvas& canvas, const RECT& r) override;
    void LoadFromStream(TStream& stream) override;
    // The bytes that were loaded, unchanged.
    void SaveToStream(TStream& stream) override;
    // Another JPEG picture's bytes and settings; null empties this one.
    void Assign(const TGraphic* source) override;

    // The decoded picture (decoding first when needed); null when empty.
    TBitmap* Bitmap() const;

    // Decoding settings: a change drops the decoded bitmap, so the next
    // drawing or measuring decodes again.
    TJPEGPixelFormat PixelFormat() const { return FSettings.PixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat value);
    TJPEGScale Scale() const { return FSettings.Scale; }
    void SetScale(TJPEGScale value);
    bool Grayscale() const { return FSettings.Grayscale; }
    void SetGrayscale(bool value);
    TJPEGPerformance Performance() const { return FSettings.Performance; }
    void SetPerformance(TJPEGPerformance value);
    // Shows each scan of a progressive file as it is decoded: the bitmap so
    // far is then the picture, and a change notification is raised for it.
    bool ProgressiveDisplay() const { return FSettings.ProgressiveDisplay; }
    void SetProgressiveDisplay(bool value);
    bool Smoothing() const { return FSettings.Smoothing; }
    void SetSmoothing(bool value);

private:
    template <class T> void SetSetting(T& field, T value);
    // Drops the decoded picture after a change of the data or the settings.
    void DropDecoded();
    void Decode() const;

    // Shared with a decoding under way, which a change handler's reload must
    // not pull the bytes from under.
    std::shared_ptr<const std::vector<uint8_t>> FData;
    TJPEGDecodeSettings FSettings;
    // Counts the changes, so that a decoding overtaken by one is discarded.
    unsigned FGeneration = 0;
    // The decoded picture; null until decoded. During progressive display the
    // picture of the scans decoded so far.
    mutable std::unique_ptr<TBitmap> FBitmap;
    mutable bool FDecoding = false;
};

// Makes the jpg and jpeg extensions known to pictures. Runs when the program
// starts; a program that loads JPEG files only by name calls it itself.
void RegisterJPEGImage();

} // namespace kv

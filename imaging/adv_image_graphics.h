// The viewer's icon and metafile pictures, registered for "ico" ("Icons"),
// "wmf" ("Metafiles") and "emf" ("Enhanced Metafiles"). Both keep the file's
// bytes for saving and draw through the system: an icon with DrawIconEx, a
// metafile (a Windows one converted on loading) with PlayEnhMetaFile.
#pragma once

#include "toolkit/graphic.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include <windows.h>

namespace kv {

class TIcon : public TGraphic {
public:
    bool Empty() const override { return !FHandle; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // An icon keeps its size.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void Draw(TCanvas& canvas, const RECT& r) override;
    // An icon file; of several images the one nearest the system's icon
    // size, with the most colours. EInvalidGraphic "Icon image is not valid".
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void Assign(const TGraphic* source) override;

    HICON Handle() const { return FHandle.get(); }

private:
    struct TDestroy {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    void Load(std::vector<uint8_t> data);

    std::vector<uint8_t> FData;
    std::unique_ptr<std::remove_pointer_t<HICON>, TDestroy> FHandle;
    int FWidth = 0;
    int FHeight = 0;
};

class TMetafile : public TGraphic {
public:
    bool Empty() const override { return !FHandle; }
    // The picture frame's size at the screen's pixels per inch.
    int Width() const override;
    int Height() const override;
    // A metafile keeps its size.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void Draw(TCanvas& canvas, const RECT& r) override;
    // An enhanced metafile, or a Windows metafile with or without its
    // placeable header. EInvalidGraphic "Metafile is not valid".
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void Assign(const TGraphic* source) override;

    HENHMETAFILE Handle() const { return FHandle.get(); }

private:
    struct TDelete {
        void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
    };
    void Load(std::vector<uint8_t> data);
    SIZE FrameSize() const; // in hundredths of a millimetre

    std::vector<uint8_t> FData;
    std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, TDelete> FHandle;
};

} // namespace kv

// The graphic base class: a picture of some kind (bitmap, GIF, JPEG) that can
// draw itself on a canvas, load from and save to a stream, and reports every
// change of its look through OnChange.
#pragma once

#include "toolkit/stream.h"

#include <functional>
#include <string>

#include <windows.h>

namespace kv {

class TCanvas;

class TGraphic {
public:
    TGraphic() = default;
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;

    // The whole picture scaled into `r` on the canvas.
    virtual void Draw(TCanvas& canvas, const RECT& r) = 0;

    // The rest of the stream is the picture, in its file format. Data the
    // class cannot read raise EInvalidGraphic.
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path);

    // The picture as a stored property of a component. By default the same
    // bytes as the file format.
    virtual void ReadData(TStream& stream) { LoadFromStream(stream); }
    virtual void WriteData(TStream& stream) { SaveToStream(stream); }

    // Takes over a copy of another graphic of the same class; other classes
    // raise EInvalidGraphicOperation. Null empties this one.
    virtual void Assign(const TGraphic* source) = 0;

    // True once the picture changed since it was loaded or saved.
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    // Raised after every change of the picture.
    std::function<void(TGraphic&)> OnChange;

protected:
    void Changed();

private:
    bool modified_ = false;
};

} // namespace kv

/*
 * Implements the picture and its control. TWebPicture keeps the encoded bytes in a memory stream
 * and copies them into movable global memory. It wraps that memory in a COM stream and has
 * OleLoadPicture decode it into an IPicture. Its pixel size is the decoded size in hundredths of a
 * millimetre at the stored pixels per inch. TWebImage owns one picture, repaints when it changes
 * and forwards the picture's download events as its own. Loaded sets the pixels per inch that
 * Paint's placement depends on.
 */
#include "web/web_image.h"

#include "toolkit/canvas.h"
#include "toolkit/class_registry.h"
#include "toolkit/errors.h"
#include "toolkit/file_io.h"
#include "toolkit/form_loader.h"
#include "toolkit/win_control.h"
#include "toolkit/win_handle.h"

#include <algorithm>
#include <cstring>

namespace kv {
namespace {

// 2540 hundredths of a millimetre make an inch: 2540 at 96 pixels per inch gives 96. MulDiv rounds
// and keeps the product in 64 bits.
int HimetricToPixels(LONG himetric, int pixelsPerInch) {
    return MulDiv(himetric, pixelsPerInch, 2540);
}

// The names as form descriptions write them, which EnumFromIdent maps to values.
const TEnumName<TPicturePosition> kPicturePositions[] = {
    {"bpTopLeft", bpTopLeft},         {"bpTopRight", bpTopRight}, {"bpBottomLeft", bpBottomLeft},
    {"bpBottomRight", bpBottomRight}, {"bpCenter", bpCenter},     {"bpTiled", bpTiled},
    {"bpStretched", bpStretched},
};

// Initialising this constant registers the class during static initialisation, before main runs.
[[maybe_unused]] const bool kRegistered = (RegisterWebImage(), true);

} // namespace

void RegisterWebImage() {
    RegisterComponentClass<TWebImage>("TWebImage");
}

void TWebPicture::Decode() {
    const std::vector<uint8_t>& bytes = FBytes.Bytes();
    TGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block)
        throw Exception("Could not allocate memory for image");
    // Empty bytes skip the lock and copy; the empty block still goes to the stream and the
    // decoder.
    if (!bytes.empty()) {
        const TGlobalLock target(block.Get());
        if (!target)
            throw Exception("Could not allocate memory for image");
        std::memcpy(target.Data(), bytes.data(), bytes.size());
    }

    IStream* raw = nullptr;
    // TRUE makes the stream free the block on its final release. The owner lets go of the block
    // only after this succeeded, so a failure here still frees it.
    if (FAILED(CreateStreamOnHGlobal(block.Get(), TRUE, &raw)))
        throw Exception("Could not create image stream");
    if (!raw)
        throw Exception("Empty image stream created");
    block.Release(); // the stream frees it
    const std::unique_ptr<IStream, TComRelease> stream(raw);

    // The old picture is dropped before decoding, so after a failure Width, Height and Draw see no
    // picture.
    FPicture.reset();
    IPicture* picture = nullptr;
    // The byte count tells the decoder how much of the stream to read.
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture))))
        throw Exception("Could not load image. Invalid format");
    if (!picture)
        throw Exception("Could not load image");
    FPicture.reset(picture);
}

// Without a decoded picture both sizes stay 0.
SIZE TWebPicture::HimetricSize() const {
    SIZE size{0, 0};
    if (FPicture) {
        FPicture->get_Width(&size.cx);
        FPicture->get_Height(&size.cy);
    }
    return size;
}

int TWebPicture::Width() const {
    return FPicture ? HimetricToPixels(HimetricSize().cx, FPixelsPerInchX) : 0;
}

int TWebPicture::Height() const {
    return FPicture ? HimetricToPixels(HimetricSize().cy, FPixelsPerInchY) : 0;
}

void TWebPicture::Draw(TCanvas& canvas, const RECT& r) {
    if (FEmpty || !FPicture)
        return;
    // The picture's own coordinates run bottom-up: the source is given from
    // its top edge with a negative height, which draws it upright and
    // exactly into `r`. (Flipping the destination instead, from its bottom
    // edge with a negative height, lands one row low.)
    const SIZE size = HimetricSize();
    FPicture->Render(canvas.Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, 0, size.cy,
                     size.cx, -size.cy, &r);
}

// Copies the whole stream from its start, whatever its current position, through a buffer of the
// size the stream reports.
void TWebPicture::CopyBytes(TStream& source) {
    FBytes.Clear();
    source.SetPosition(0);
    const std::int64_t size = source.Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    source.ReadBuffer(bytes.data(), bytes.size());
    FBytes.WriteBuffer(bytes.data(), bytes.size());
}

// A failed read or decode lands in the catch, which clears the flag and the picture but not
// FBytes.
void TWebPicture::LoadFromFile(const std::string& path) {
    try {
        const std::string bytes = ReadWholeFile(path);
        FBytes.Clear();
        FBytes.WriteBuffer(bytes.data(), bytes.size());
        FEmpty = false;
        Decode();
    } catch (const std::exception&) {
        FEmpty = true;
        FPicture.reset();
        return;
    }
    // Runs only after success; through OnChange it repaints an owning TWebImage.
    Changed();
}

void TWebPicture::LoadFromStream(TStream& stream) {
    ReadData(stream);
    Changed();
}

// The flag is cleared before Decode, so a decoding failure leaves the picture marked not empty but
// undecoded. Draw then returns on the missing picture.
void TWebPicture::ReadData(TStream& stream) {
    CopyBytes(stream);
    FEmpty = false;
    Decode();
}

// Writes the encoded bytes as kept, not a re-encoding, at the target stream's current position.
void TWebPicture::SaveToStream(TStream& stream) {
    const std::vector<uint8_t>& bytes = FBytes.Bytes();
    stream.WriteBuffer(bytes.data(), bytes.size());
}

// The current picture is dropped first. A graphic that is no TWebPicture therefore leaves the old
// bytes in place, with no decoded picture and the flag set to empty.
void TWebPicture::Assign(const TGraphic* source) {
    if (source == this)
        return;
    FEmpty = true;
    FPicture.reset();
    if (!source) {
        FBytes.Clear();
        return;
    }
    const auto* other = dynamic_cast<const TWebPicture*>(source);
    if (!other)
        return;
    FBytes.Clear();
    const std::vector<uint8_t>& bytes = other->FBytes.Bytes();
    FBytes.WriteBuffer(bytes.data(), bytes.size());
    FEmpty = false;
    // A decoding failure propagates from here and skips Changed.
    Decode();
    Changed();
}

TWebImage::TWebImage(TComponent* owner)
    : TGraphicControl(owner), FWebPicture(std::make_unique<TWebPicture>()) {
    // Keeps the position and sets the size to 100 by 100.
    SetBounds(Left(), Top(), 100, 100);
    // Each forwarder checks the control's own handler and passes the control as Sender in place of
    // the picture. The picture dies with the control, so the captured this never outlives it.
    FWebPicture->OnChange = [this](TGraphic&) { Invalidate(); };
    FWebPicture->OnDownLoadError = [this](TObject*, const std::string& err) {
        if (OnDownLoadError)
            OnDownLoadError(this, err);
    };
    FWebPicture->OnDownLoadComplete = [this](TObject*) {
        if (OnDownLoadComplete)
            OnDownLoadComplete(this);
    };
    FWebPicture->OnDownLoadCancel = [this](TObject*, bool& cancel) {
        if (OnDownLoadCancel)
            OnDownLoadCancel(this, cancel);
    };
    FWebPicture->OnDownLoadProgress = [this](TObject*, uint32_t size, uint32_t total) {
        if (OnDownLoadProgress)
            OnDownLoadProgress(this, size, total);
    };
}

TWebImage::~TWebImage() = default;

void TWebImage::SetWebPicture(const TWebPicture* value) {
    // A decoding failure in Assign raises before the repaint.
    FWebPicture->Assign(value);
    Invalidate();
}

void TWebImage::SetPicturePosition(TPicturePosition value) {
    // An unchanged value returns here, so there is no needless repaint.
    if (value == FPicturePosition)
        return;
    FPicturePosition = value;
    Invalidate();
}

void TWebImage::Loaded() {
    TGraphicControl::Loaded();
    // The canvas has a device once the parent has a window; until then the
    // screen is the device it will have.
    const gdi::WindowDC screen(nullptr);
    const bool parentWindow = Parent() && Parent()->HandleAllocated();
    HDC dc = parentWindow ? Canvas().Handle() : screen.Get();
    // Example: at 120 pixels per inch a picture 2540 hundredths of a millimetre wide measures 120
    // pixels, against 96 at the default.
    FWebPicture->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
}

void TWebImage::Paint() {
    TWebPicture& picture = *FWebPicture;
    if (picture.Empty())
        return;
    // W and H are the control's size; w and h are the picture's size in pixels.
    const int W = Width(), H = Height();
    const int w = picture.Width(), h = picture.Height();
    TCanvas& canvas = Canvas();
    const auto drawAt = [&](int x, int y) { picture.Draw(canvas, RECT{x, y, x + w, y + h}); };
    switch (FPicturePosition) {
    case bpTopLeft:
        drawAt(0, 0);
        break;
    case bpTopRight:
        // The max with 0 keeps a picture wider than the control at the left edge instead of at a
        // negative offset. Example: a control 100 wide and a picture 150 wide give x 0, while a
        // picture 60 wide gives x 40.
        drawAt(std::max(0, W - w), 0);
        break;
    case bpBottomLeft:
        drawAt(0, std::max(0, H - h));
        break;
    case bpBottomRight:
        drawAt(std::max(0, W - w), std::max(0, H - h));
        break;
    case bpCenter:
        // Example: a 100 x 100 control and a 60 x 40 picture give (20, 30).
        drawAt(std::max(0, W - w) / 2, std::max(0, H - h) / 2);
        break;
    case bpTiled:
        // The guard stops an undecoded picture of size 0 from looping forever. Tiles start inside
        // the control but may reach past its right and bottom edges.
        if (w > 0 && h > 0)
            for (int y = 0; y < H; y += h)
                for (int x = 0; x < W; x += w)
                    drawAt(x, y);
        break;
    case bpStretched:
        // The only placement that scales: the picture fills the control whatever its proportions,
        // and the picture's Stretch flag is not consulted.
        picture.Draw(canvas, RECT{0, 0, W, H});
        break;
    }
}

bool TWebImage::ReadProperty(const FormProperty& property, TFormReader& reader) {
    const std::string& n = property.name;
    // Of the picture, only Stretch is read here, under a dotted name; every other name goes to the
    // base class.
    if (n == "PicturePosition")
        SetPicturePosition(EnumFromIdent(property, kPicturePositions));
    else if (n == "WebPicture.Stretch")
        FWebPicture->SetStretch(property.AsBool());
    else if (n == "OnDownLoadError")
        OnDownLoadError = reader.Handler<TDownLoadErrorEvent>(property);
    else if (n == "OnDownLoadComplete")
        OnDownLoadComplete = reader.Handler<TDownLoadCompleteEvent>(property);
    else if (n == "OnDownLoadCancel")
        OnDownLoadCancel = reader.Handler<TDownLoadCancelEvent>(property);
    else if (n == "OnDownLoadProgress")
        OnDownLoadProgress = reader.Handler<TDownLoadProgressEvent>(property);
    else
        return TGraphicControl::ReadProperty(property, reader);
    return true;
}

} // namespace kv

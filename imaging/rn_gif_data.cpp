/*
 * Reads GIF data lazily. TGIFData keeps the bytes in a TGIFStream and reads the header, the global
 * colour table and all frames on the first access to frame data. Each TGIFFrame gathers the
 * extension blocks before its image, reads the image descriptor and raster data, and decodes the
 * pixels into its bitmap through TDecoder. It then applies the extensions and makes the bitmap
 * read-only. The helpers at the end read chains of length-prefixed sub-blocks that end at a
 * zero-length block.
 */
#include "imaging/rn_gif_data.h"

#include "imaging/rn_gif_decoder.h"
#include "imaging/rn_gif_extensions.h"
#include "toolkit/errors.h"

namespace kv {

namespace {
constexpr uint8_t kExtensionIntroducer = 0x21; // '!'
constexpr uint8_t kImageSeparator = 0x2C;      // ','
constexpr uint8_t kTrailer = 0x3B;             // ';'
} // namespace

// --- TColorTable ---

TColorTable::TColorTable(int size, TGIFStream& stream) {
    if (size <= 0)
        return;
    // `size` counts bytes, three per entry; leftover bytes that do not make a whole entry are read
    // but dropped.
    std::vector<uint8_t> raw(static_cast<size_t>(size));
    stream.Read(raw.data(), raw.size());
    FEntries.resize(raw.size() / 3);
    for (size_t i = 0; i < FEntries.size(); ++i)
        FEntries[i] = {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
}

TColor TColorTable::Colors(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(Format("Index %d out of range [0..%d]", index, Count() - 1));
    const TPaletteEntry& e = FEntries[static_cast<size_t>(index)];
    // Red goes in the low byte: red 1, green 2, blue 3 gives 1 + 2·256 + 3·65536 = 197121.
    return static_cast<TColor>(e.Red | e.Green << 8 | e.Blue << 16);
}

// --- TImageDescriptor, TRasterData ---

TImageDescriptor::TImageDescriptor(TGIFData& data) {
    TGIFStream& s = data.Stream();
    FLeft = s.ReadWord();
    FTop = s.ReadWord();
    FWidth = s.ReadWord();
    FHeight = s.ReadWord();
    FFlags = s.ReadByte();
    if (HasLocalTable())
        FLocalTable = std::make_unique<TColorTable>(TableSize(), s);
    // A local table wins over the global one. With neither, the table is null and the frame's
    // bitmap keeps an empty palette.
    FColorTable = FLocalTable ? FLocalTable.get() : data.GlobalColorTable();
}

TRasterData::TRasterData(TGIFData& data) {
    FCodeSize = data.Stream().ReadByte();
    data.ReadDataBlocks(FData);
}

// --- TGIFFrame ---

void TGIFFrame::ReadFrame() {
    TGIFStream& s = FOwner.Stream();
    // ReadFrames has already consumed this frame's first byte to test it for the trailer, so the
    // stream steps back to read it again.
    s.SetPosition(s.Position() - 1);
    TRnOwnedObjectList<TGIFExtension> extensions;
    // Extensions are gathered until the image separator and applied only after the pixels are
    // decoded; blocks with an unknown label are skipped.
    for (bool image = false; !image;) {
        const uint8_t separator = s.ReadByte();
        switch (separator) {
        case kExtensionIntroducer:
            switch (s.ReadByte()) {
            case 0x01:
                extensions.Add(std::make_unique<TPlainTextExtension>(FOwner));
                break;
            case 0xF9:
                extensions.Add(std::make_unique<TGraphicControlExtension>(FOwner));
                break;
            case 0xFE:
                extensions.Add(std::make_unique<TCommentExtension>(FOwner));
                break;
            case 0xFF:
                extensions.Add(std::make_unique<TApplicationExtension>(FOwner));
                break;
            default:
                FOwner.SkipBlocks();
            }
            break;
        case kImageSeparator:
            image = true;
            break;
        case kTrailer:
            // Extensions without an image: the frame stays empty and the caller
            // reads the trailer again and stops.
            s.SetPosition(s.Position() - 1);
            FBitmap.SetReadOnly("TGIFFrame");
            return;
        default:
            throw EInvalidGraphicOperation(Format("Invalid GIF format seperator: $%X", separator));
        }
    }

    const TImageDescriptor descriptor(FOwner);
    const TRasterData raster(FOwner);
    const int width = descriptor.Width();
    const int height = descriptor.Height();
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Both caps are checked before SetSize allocates: first this frame alone, then the frames read
    // so far plus this one.
    if (pixels > kMaxFramePixels)
        throw EInvalidGraphic(Format("GIF frame too large: %d x %d pixels", width, height));
    if (FOwner.FramePixels() + pixels > kMaxTotalPixels)
        throw EInvalidGraphic(Format("GIF frames too large: %d pixels in all",
                                     static_cast<int>(FOwner.FramePixels() + pixels)));
    FBitmap.SetSize(width, height);
    if (const TColorTable* table = descriptor.ColorTable())
        FBitmap.SetPalette(table->Entries());
    TDecoder decoder(raster.CodeSize(), raster.Data());
    decoder.Decode(FBitmap.MutablePixels(), width, height, descriptor.Interlaced());

    for (int i = 0; i < extensions.Count(); ++i)
        Guarded([&] { extensions.Items(i)->Apply(*this, descriptor.ColorTable()); });
    // From here on, SetSize, SetPalette or MutablePixels throws, naming TGIFFrame.
    FBitmap.SetReadOnly("TGIFFrame");
}

// --- TGIFData ---

TGIFData::~TGIFData() = default;

void TGIFData::LoadStream(std::vector<uint8_t> bytes) {
    FStream = std::make_unique<TGIFStream>(std::move(bytes));
}

void TGIFData::ReadFrames() {
    if (FFrames || !FStream)
        return;
    TGIFStream& s = *FStream;
    s.SetPosition(6); // signature and version are not examined
    FWidth = s.ReadWord();
    FHeight = s.ReadWord();
    FFlags = s.ReadByte();
    FBackground = s.ReadByte();
    FAspect = s.ReadByte();
    FGlobalColorTable.reset();
    if (FFlags & 0x80)
        FGlobalColorTable = std::make_unique<TColorTable>(3 << ((FFlags & 7) + 1), s);
    // The list is created before the loop, so a failure part-way keeps the frames already added,
    // and later calls return at once without reading again.
    FFrames = std::make_unique<TRnOwnedObjectList<TGIFFrame>>();
    // Data that end where the next frame would start end the list quietly, as
    // the trailer does: files cut after their last image are common. Data
    // that end inside a frame raise the stream read error and lose that frame.
    while (!s.AtEnd()) {
        if (s.ReadByte() == kTrailer)
            break;
        auto frame = std::make_unique<TGIFFrame>(*this);
        frame->ReadFrame();
        const TGIFBitmap& bitmap = frame->Bitmap();
        // This running total is what the next frame's total cap is checked against.
        FFramePixels +=
            static_cast<uint64_t>(bitmap.Width()) * static_cast<uint64_t>(bitmap.Height());
        FFrames->Add(std::move(frame));
    }
}

int TGIFData::FrameCount() {
    // FrameCount reads the frames when needed and never throws.
    try {
        ReadFrames();
    } catch (...) {
        // Whatever went wrong, the frames read before it are the answer.
    }
    return FFrames ? FFrames->Count() : 0;
}

void TGIFData::CheckFrame(int index) {
    const int count = FrameCount();
    if (index >= count)
        throw EInvalidGraphicOperation(Format("Invalid frame number %d (0..%d)", index, count - 1));
}

TGIFFrame& TGIFData::Frame(int index) {
    // On the first access a read error propagates from here; after that, only the frames already
    // read are served.
    ReadFrames();
    CheckFrame(index);
    return *FFrames->Items(index);
}

const TGIFBitmap& TGIFData::FrameBitmap(int index) {
    return Frame(index).Bitmap();
}

int TGIFData::FrameDelay(int index) {
    return Frame(index).Delay();
}

void TGIFData::SetFrameDelay(int index, int value) {
    Frame(index).SetDelay(value);
}

void TGIFData::SetAllDelays(int value) {
    for (int i = 0; i < FrameCount(); ++i)
        SetFrameDelay(i, value);
}

void TGIFData::ReadHeaderBlock(uint8_t* buffer, int maxSize) {
    const int size = FStream->ReadByte();
    // A block longer than maxSize is cut: size 12 with maxSize 11 reads 11 bytes and skips 1, so
    // the stream always ends up just past the block.
    const int taken = std::min(size, maxSize);
    FStream->Read(buffer, static_cast<size_t>(taken));
    FStream->Skip(static_cast<size_t>(size - taken));
}

void TGIFData::SkipBlocks() {
    // A zero size byte ends the chain; the bytes of every other block are skipped.
    while (const uint8_t size = FStream->ReadByte())
        FStream->Skip(size);
}

void TGIFData::ReadStrings(std::vector<std::string>& list) {
    while (const uint8_t size = FStream->ReadByte()) {
        // Each sub-block becomes a string of its own, at most 255 bytes long.
        std::string text(size, '\0');
        FStream->Read(reinterpret_cast<uint8_t*>(text.data()), size);
        list.push_back(std::move(text));
    }
}

void TGIFData::ReadDataBlocks(std::vector<uint8_t>& target) {
    // The sub-blocks' bytes are appended to `target` one after another, without their size bytes.
    while (const uint8_t size = FStream->ReadByte())
        FStream->AppendTo(target, size);
}

} // namespace kv

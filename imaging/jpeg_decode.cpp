#include "imaging/jpeg_decode.h"

#include "toolkit/errors.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

namespace kv {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours jumps back to the setjmp in RunProtected. Every libjpeg call runs
// inside RunProtected as a step: a plain function whose frame, like libjpeg's
// own C frames, holds no object with a destructor. So the longjmp skips no
// C++ cleanup; RunProtected returns false and its C++ caller throws the
// exception normally, with every destructor still ahead of it.
struct TErrorManager {
    jpeg_error_mgr Pub; // first, so libjpeg's pointer to it is ours too
    std::jmp_buf Jump;
};

void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->Jump, 1);
}

// Warnings (corrupt data that libjpeg decodes around) are not reported.
void OutputMessage(j_common_ptr) {}

// libjpeg's defaults for the parameters that progressive display changes
// between the scans and the last pass.
struct TPassSettings {
    J_DCT_METHOD DctMethod;
    boolean TwoPassQuantize;
    J_DITHER_MODE DitherMode;
};

class TDecompressor {
public:
    using TStep = void (*)(TDecompressor&);

    TDecompressor() {
        Info.err = jpeg_std_error(&Error.Pub);
        Error.Pub.error_exit = ErrorExit;
        Error.Pub.output_message = OutputMessage;
        if (!RunProtected([](TDecompressor& c) { jpeg_create_decompress(&c.Info); })) {
            jpeg_destroy_decompress(&Info); // what was made before the failure
            Fail(Error.Pub.msg_code);
        }
        // Beyond it libjpeg asks for a backing store, which it has none of: an error.
        Info.mem->max_memory_to_use = static_cast<long>(kMaxJPEGDecoderMemory);
    }
    ~TDecompressor() { jpeg_destroy_decompress(&Info); }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;

    void Run(TStep step) {
        if (!RunProtected(step))
            Fail(Error.Pub.msg_code);
    }
    [[noreturn]] static void Fail(int code) {
        throw EInvalidGraphic(Format("JPEG error #%d", code));
    }

    // Zeroed, so that destroying it after a failed creation is safe.
    jpeg_decompress_struct Info{};
    // Arguments and results of the steps.
    const uint8_t* Data = nullptr;
    unsigned long Size = 0;
    uint8_t* Target = nullptr;
    size_t RowBytes = 0;
    int Status = 0;
    bool MultipleScans = false;
    int OutputScan = 0;

private:
    bool RunProtected(TStep step) {
        if (setjmp(Error.Jump) != 0)
            return false;
        step(*this);
        return true;
    }

    TErrorManager Error{};
};

void ApplyPass(jpeg_decompress_struct& info, const TPassSettings& pass) {
    info.dct_method = pass.DctMethod;
    info.two_pass_quantize = pass.TwoPassQuantize;
    info.dither_mode = pass.DitherMode;
}

// Allocates the rows once the output size is known; a changed quantiser
// palette is read after each pass.
void PrepareOutput(const jpeg_decompress_struct& info, TJPEGPixels& out) {
    out.Width = static_cast<int>(info.output_width);
    out.Height = static_cast<int>(info.output_height);
    out.BitsPerPixel = info.quantize_colors ? 8 : 24;
    out.Pixels.assign(out.RowBytes() * static_cast<size_t>(out.Height), 0);
}

void ReadPalette(const jpeg_decompress_struct& info, TJPEGPixels& out) {
    out.Palette.clear();
    if (!info.quantize_colors || info.colormap == nullptr)
        return;
    const bool grey = info.out_color_components == 1;
    for (int i = 0; i < info.actual_number_of_colors; ++i) {
        const JSAMPLE red = info.colormap[0][i];
        out.Palette.push_back(grey ? TPaletteEntry{red, red, red}
                                   : TPaletteEntry{red, info.colormap[1][i], info.colormap[2][i]});
    }
}

void ReadRows(TDecompressor& d) {
    while (d.Info.output_scanline < d.Info.output_height) {
        JSAMPROW row = d.Target + static_cast<size_t>(d.Info.output_scanline) * d.RowBytes;
        jpeg_read_scanlines(&d.Info, &row, 1);
    }
}

void ReadPass(TDecompressor& d, TJPEGPixels& out) {
    d.Target = out.Pixels.data();
    d.RowBytes = out.RowBytes();
    d.Run(ReadRows);
    ReadPalette(d.Info, out);
}

} // namespace

TJPEGPixels DecodeJPEG(const uint8_t* data, size_t size, const TJPEGDecodeSettings& settings,
                       const TJPEGScanDecoded& onScan) {
    TDecompressor d;
    d.Data = data;
    d.Size = static_cast<unsigned long>(size);
    d.Run([](TDecompressor& c) {
        jpeg_mem_src(&c.Info, c.Data, c.Size);
        jpeg_read_header(&c.Info, TRUE);
    });
    jpeg_decompress_struct& info = d.Info;

    static constexpr unsigned int kDenominators[] = {1, 2, 4, 8};
    info.scale_num = 1;
    info.scale_denom = kDenominators[settings.Scale];
    info.do_block_smoothing = settings.Smoothing;
    if (settings.Grayscale)
        info.out_color_space = JCS_GRAYSCALE;
    if (settings.PixelFormat == jf8Bit || settings.Grayscale) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
    }
    const TPassSettings fast{JDCT_IFAST, FALSE, JDITHER_ORDERED};
    const TPassSettings last =
        settings.Performance == jpBestSpeed
            ? fast
            : TPassSettings{info.dct_method, info.two_pass_quantize, info.dither_mode};
    ApplyPass(info, last);

    d.Run([](TDecompressor& c) {
        jpeg_calc_output_dimensions(&c.Info);
        c.MultipleScans = jpeg_has_multiple_scans(&c.Info);
    });
    if (static_cast<uint64_t>(info.output_width) * info.output_height > kMaxJPEGPixels)
        TDecompressor::Fail(JERR_IMAGE_TOO_BIG);
    if (info.out_color_components != 1 && info.out_color_components != 3)
        TDecompressor::Fail(JERR_CONVERSION_NOTIMPL);

    TJPEGPixels out;
    if (!settings.ProgressiveDisplay || !d.MultipleScans) {
        d.Run([](TDecompressor& c) { jpeg_start_decompress(&c.Info); });
        PrepareOutput(info, out);
        ReadPass(d, out);
        d.Run([](TDecompressor& c) { jpeg_finish_decompress(&c.Info); });
        return out;
    }

    // Buffered-image mode: the coefficients of all scans so far are kept, and
    // each scan is output as soon as it is complete. The quantiser of the
    // fast passes must be enabled from the start besides the last pass's one.
    info.buffered_image = TRUE;
    if (info.quantize_colors) {
        info.enable_1pass_quant = TRUE;
        info.enable_2pass_quant = last.TwoPassQuantize;
    }
    d.Run([](TDecompressor& c) { jpeg_start_decompress(&c.Info); });
    PrepareOutput(info, out);
    for (;;) {
        // Reads the next scan whole and the markers after it: a following
        // scan's start or the end of the file tells whether it was the last.
        d.Run([](TDecompressor& c) {
            do
                c.Status = jpeg_consume_input(&c.Info);
            while (c.Status != JPEG_REACHED_SOS && c.Status != JPEG_REACHED_EOI &&
                   c.Status != JPEG_SUSPENDED);
        });
        const bool final = d.Status != JPEG_REACHED_SOS;
        ApplyPass(info, final ? last : fast);
        // A null colour map makes libjpeg choose the quantiser anew for this pass.
        if (info.quantize_colors)
            info.colormap = nullptr;
        d.OutputScan = final ? info.input_scan_number : info.input_scan_number - 1;
        d.Run([](TDecompressor& c) { jpeg_start_output(&c.Info, c.OutputScan); });
        ReadPass(d, out);
        d.Run([](TDecompressor& c) { jpeg_finish_output(&c.Info); });
        if (final)
            break;
        if (onScan)
            onScan(out);
    }
    d.Run([](TDecompressor& c) { jpeg_finish_decompress(&c.Info); });
    return out;
}

} // namespace kv

// Reading a play data file: bytes to lines to the nine fields through the
// codec, as opening a file from the list does. A hostile file must end in
// the fields or in one of the toolkit's exceptions, never in a crash; and
// what was read must survive being written back, as the data window does.
#include "playdata/encode.h"
#include "playdata/play_data_file.h"
#include "toolkit/errors.h"
#include "toolkit/string_list.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    kv::TStringList lines;
    lines.SetText(std::string_view(reinterpret_cast<const char*>(bytes), size));
    kv::Tencode codec;
    kv::ApplyPlayDataCodecSettings(codec);
    kv::TPlayDataRecord fields;
    try {
        kv::readadatlista(fields, codec, lines);
    } catch (const kv::Exception&) {
        return 0;
    }
    // Saving what was read either refuses the password or gives nine lines
    // that none of them breaks.
    kv::TStringList saved;
    try {
        kv::writeadatlista(fields, codec, saved);
    } catch (const kv::EConvertError&) {
        return 0;
    }
    kv::TStringList reread;
    reread.SetText(saved.Text());
    if (saved.Count() != kv::kPlayFieldCount || reread.Count() != kv::kPlayFieldCount)
        std::abort();
    return 0;
}

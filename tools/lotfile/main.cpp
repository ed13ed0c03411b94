// lotfile: looks inside a .lot play data file, or writes one.
//
//   lotfile read FILE    prints the nine fields, one per line, as the data
//                        window would show them (the password unscrambled)
//   lotfile write FILE   saves the first nine lines of standard input as the
//                        data window would save its fields
//
// Any failure prints the error's message on standard error, exits with 1 and
// leaves the file as it was.
#include "playdata/encode.h"
#include "playdata/play_data_file.h"
#include "toolkit/errors.h"
#include "toolkit/string_list.h"

#include <cstdio>
#include <string>

namespace {

std::string ReadStandardInput() {
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.append(buffer, n);
    if (std::ferror(stdin))
        throw kv::EReadError();
    return bytes;
}

void Read(const std::string& path, kv::Tencode& codec) {
    kv::TPlayDataRecord record;
    kv::TStringList list;
    kv::LoadPlayData(path, record, codec, list);
    std::string out;
    for (int field = 0; field < kv::kPlayFieldCount; ++field)
        out += record.FieldText(static_cast<kv::TPlayField>(field)) + "\n";
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        throw kv::EWriteError();
}

void Write(const std::string& path, kv::Tencode& codec) {
    kv::TStringList input;
    input.SetText(ReadStandardInput());
    kv::TPlayDataRecord record;
    for (int field = 0; field < kv::kPlayFieldCount; ++field)
        record.SetFieldText(static_cast<kv::TPlayField>(field), input[field]);
    kv::TStringList list;
    kv::SavePlayData(path, record, codec, list);
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command != "read" && command != "write") {
        std::fprintf(stderr, "usage: lotfile read FILE\n       lotfile write FILE < nine lines\n");
        return 1;
    }
    try {
        kv::Tencode codec;
        kv::ApplyPlayDataCodecSettings(codec);
        if (command == "read")
            Read(argv[2], codec);
        else
            Write(argv[2], codec);
        return 0;
    } catch (const kv::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

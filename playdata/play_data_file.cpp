#include "playdata/play_data_file.h"

#include "playdata/encode.h"
#include "toolkit/errors.h"
#include "toolkit/string_list.h"

namespace kv {

void ApplyPlayDataCodecSettings(Tencode& codec) {
    codec.SetKey("qmtwp3va");
    codec.SetTurning(true);
    codec.SetMoveNumber(10);
    codec.SetDecimalOut(true);
    codec.SetSequence("231");
}

namespace {

// XOR, Move, Turning, then the decimal form. A password beginning with "#"
// is taken for decimal form and comes out as raw bytes.
std::string ScrambledLine(const std::string& password, Tencode& codec) {
    codec.SetMoveNumber(10);
    codec.SetSequence("132");
    codec.SetTextInOut(password);
    return codec.TextInOut();
}

// The inverse steps in the reverse order: Turning, Move back, XOR.
std::string UnscrambledLine(const std::string& line, Tencode& codec) {
    codec.SetSequence("231");
    codec.SetMoveNumber(-10);
    codec.SetTextInOut(line);
    return codec.TextInOut();
}

bool BreaksLine(const std::string& line) {
    return line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace

TPasswordStorage CheckPasswordStorage(const std::string& password, Tencode& codec) {
    std::string line;
    try {
        line = ScrambledLine(password, codec);
    } catch (const EConvertError&) {
        return psBreaksFile;
    }
    if (BreaksLine(line))
        return psBreaksFile;
    return UnscrambledLine(line, codec) == password ? psExact : psChanged;
}

void writeadatlista(const PlayDataFields& fields, Tencode& codec, TStringList& list) {
    const std::string password = ScrambledLine(fields.FieldText(pfJelszo), codec);
    // A line end or zero byte inside the line would shift every line after
    // it: the file would lose a tip row and read back wrongly.
    if (BreaksLine(password))
        throw EConvertError("Password cannot be stored in a play data file");
    list.Clear();
    list.Add(fields.FieldText(pfWeb));
    list.Add(fields.FieldText(pfEmail));
    list.Add(password);
    for (int field = pfTipp1; field <= pfTipp6; ++field)
        list.Add(fields.FieldText(static_cast<TPlayField>(field)));
}

void readadatlista(PlayDataFields& fields, Tencode& codec, const TStringList& list) {
    fields.SetFieldText(pfWeb, list[0]);
    fields.SetFieldText(pfEmail, list[1]);
    fields.SetFieldText(pfJelszo, UnscrambledLine(list[2], codec));
    for (int field = pfTipp1; field <= pfTipp6; ++field)
        fields.SetFieldText(static_cast<TPlayField>(field), list[field]);
}

void LoadPlayData(const std::string& path, PlayDataFields& fields, Tencode& codec,
                  TStringList& list) {
    list.LoadFromFile(path);
    readadatlista(fields, codec, list);
}

void SavePlayData(const std::string& path, const PlayDataFields& fields, Tencode& codec,
                  TStringList& list) {
    writeadatlista(fields, codec, list);
    list.SaveToFile(path);
}

} // namespace kv

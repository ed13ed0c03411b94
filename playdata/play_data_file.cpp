#include "playdata/play_data_file.h"

#include "playdata/encode.h"
#include "toolkit/string_list.h"

namespace kv {

void ApplyPlayDataCodecSettings(Tencode& codec) {
    codec.SetKey("qmtwp3va");
    codec.SetTurning(true);
    codec.SetMoveNumber(10);
    codec.SetDecimalOut(true);
    codec.SetSequence("231");
}

void writeadatlista(const PlayDataFields& fields, Tencode& codec, TStringList& list) {
    list.Clear();
    list.Add(fields.FieldText(pfWeb));
    list.Add(fields.FieldText(pfEmail));
    // XOR, Move, Turning, then the decimal form.
    codec.SetMoveNumber(10);
    codec.SetSequence("132");
    codec.SetTextInOut(fields.FieldText(pfJelszo));
    list.Add(codec.TextInOut());
    for (int field = pfTipp1; field <= pfTipp6; ++field)
        list.Add(fields.FieldText(static_cast<TPlayField>(field)));
}

void readadatlista(PlayDataFields& fields, Tencode& codec, const TStringList& list) {
    fields.SetFieldText(pfWeb, list[0]);
    fields.SetFieldText(pfEmail, list[1]);
    // The inverse steps in the reverse order: Turning, Move back, XOR.
    codec.SetSequence("231");
    codec.SetMoveNumber(-10);
    codec.SetTextInOut(list[2]);
    fields.SetFieldText(pfJelszo, codec.TextInOut());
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

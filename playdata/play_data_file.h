// The play data record and its .lot file: nine single-line texts (web
// address, e-mail address, password, tip rows 1 to 6), one per line, with
// the password scrambled by the codec.
#pragma once

#include <string>

namespace kv {

class Tencode;
class TStringList;

// The fields in the order of the file's lines.
enum TPlayField { pfWeb, pfEmail, pfJelszo, pfTipp1, pfTipp2, pfTipp3, pfTipp4, pfTipp5, pfTipp6 };
constexpr int kPlayFieldCount = 9;

// Where the play data live: the data window's edit fields, or a plain record.
class PlayDataFields {
public:
    virtual ~PlayDataFields() = default;
    virtual std::string FieldText(TPlayField field) const = 0;
    virtual void SetFieldText(TPlayField field, const std::string& text) = 0;
};

// The play data held in memory.
class TPlayDataRecord : public PlayDataFields {
public:
    std::string FieldText(TPlayField field) const override { return texts_[field]; }
    void SetFieldText(TPlayField field, const std::string& text) override { texts_[field] = text; }

private:
    std::string texts_[kPlayFieldCount];
};

// The settings of the data window's codec as its form stores them. The file's
// password line can only be read back with these.
void ApplyPlayDataCodecSettings(Tencode& codec);

// How a password fares in a file's line 3.
enum TPasswordStorage {
    psExact,      // read back unchanged
    psChanged,    // read back otherwise: more than 64 characters, a leading
                  // "#" (taken for decimal form), or a byte that becomes 255
                  // after the key
    psBreaksFile, // its line would hold CR, LF or a zero byte, or a number
                  // too large: it cannot be written at all
};
TPasswordStorage CheckPasswordStorage(const std::string& password, Tencode& codec);

// Fills the list with the nine lines of a file, the password scrambled.
// Raises EConvertError, leaving the list as it was, when the password line
// would break the file (psBreaksFile).
void writeadatlista(const PlayDataFields& fields, Tencode& codec, TStringList& list);

// Sets the fields from the list's lines in field order, the password
// unscrambled; lines after the ninth are ignored. A list of fewer lines raises
// EListError at the first missing one, and a password line with a number too
// large raises EConvertError; the fields set before keep their new values.
void readadatlista(PlayDataFields& fields, Tencode& codec, const TStringList& list);

// Loads the file into the list and reads the fields from it.
void LoadPlayData(const std::string& path, PlayDataFields& fields, Tencode& codec,
                  TStringList& list);

// Writes the fields into the list and saves it; a failed save leaves the old
// file whole.
void SavePlayData(const std::string& path, const PlayDataFields& fields, Tencode& codec,
                  TStringList& list);

} // namespace kv

// A form description: the text that holds a window's components and their
// property values, read when the window is created and written back by the
// designer tool.
//
//   object fJatek: TfJatek
//     Caption = 'Kavora'
//     Font.Style = [fsBold]
//     AttenControl = 1.0
//     object tbuttKilep: THemisphereButton
//       Hint = 'Kil'#233'p'
//       ImageOut = {
//         424D3E16000000000000...
//         0000}
//     end
//   end
//
// Strings are byte strings in the ANSI code page (1250). The writer keeps the
// file pure ASCII: printable ASCII stays as it is, every other byte becomes a
// #nnn code, so that no editor or tool can re-encode the texts unnoticed. The
// reader takes both forms and keeps the bytes as they are.
#pragma once

#include "toolkit/errors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv {

// A malformed description: the message names the file, the line and what was
// expected there ("<file>, line 12: '=' expected").
class EFormDescriptionError : public EReadError {
public:
    EFormDescriptionError(const std::string& file, int line, const std::string& expected);
    int Line() const { return line_; }
    const std::string& Expected() const { return expected_; }

private:
    int line_;
    std::string expected_;
};

// An enumeration value, a Boolean (True, False) or a colour name.
struct FormIdent {
    std::string name;
    bool operator==(const FormIdent&) const = default;
};

// A set of enumeration values, in the order written.
struct FormSet {
    std::vector<std::string> members;
    bool operator==(const FormSet&) const = default;
};

using FormBytes = std::vector<std::uint8_t>;

// Integer, real number, identifier, string (bytes), set or binary block.
using FormValue = std::variant<std::int32_t, double, FormIdent, std::string, FormSet, FormBytes>;

struct FormProperty {
    std::string name; // may be dotted: "Font.Name"
    FormValue value;
    int line = 0; // where it was read; 0 when built in memory

    // Typed access for a loader. A value of another kind raises an
    // EReadError that names the property, its line and the kind expected.
    std::int32_t AsInt() const;
    double AsFloat() const; // an integer is taken as a real number too
    bool AsBool() const;    // the identifiers True and False
    const std::string& AsIdent() const;
    const std::string& AsString() const;
    const std::vector<std::string>& AsSet() const;
    const FormBytes& AsBytes() const;

    bool operator==(const FormProperty& other) const {
        return name == other.name && value == other.value;
    }
};

struct FormObject {
    std::string name;
    std::string className;
    std::vector<FormProperty> properties{}; // in file order
    std::vector<FormObject> children{};     // in file order
    int line = 0;

    const FormProperty* Find(std::string_view propertyName) const;
    // Like Find, but a missing property raises an EReadError naming it.
    const FormProperty& Get(std::string_view propertyName) const;
    // Replaces the value of an existing property in place, or appends it.
    void Set(std::string_view propertyName, FormValue value);

    bool operator==(const FormObject& other) const {
        return name == other.name && className == other.className &&
               properties == other.properties && children == other.children;
    }
};

// Reads a description; `fileName` is only used in error messages.
FormObject ReadFormDescription(std::string_view text, const std::string& fileName);

// Writes the canonical text of a description: two spaces of indentation per
// level, LF line ends, binary blocks 64 hex digits a line. Reading the result
// gives the same tree back, and a canonical file is written byte for byte as
// it was read. Names that are not identifiers and real numbers that are not
// finite cannot be written: EWriteError.
std::string WriteFormDescription(const FormObject& root);

} // namespace kv

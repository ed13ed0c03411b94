// Writing a form description in its canonical layout, which the reader reads
// back to the same tree.
#include "toolkit/form_description.h"

#include <charconv>
#include <cmath>

namespace kv {

namespace {

// 32 bytes make the 64 hex digits a line that WriteFormDescription promises.
constexpr size_t kBytesPerHexLine = 32;

// The same rule as the reader's identifiers: an ASCII letter or '_' first, then letters, digits or
// '_'; an empty name fails.
bool IsIdentifier(std::string_view s) {
    if (s.empty())
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

const std::string& CheckIdentifier(const std::string& s) {
    if (!IsIdentifier(s))
        throw EWriteError("Form description: '" + s + "' is not an identifier");
    return s;
}

// Dotted identifiers; the first part may not be a keyword of the format.
const std::string& CheckPropertyName(const std::string& name) {
    // Only the first part is tested against the keywords, because the reader checks for 'object'
    // and 'end' at the start of a line: 'Font.end' is fine, 'end.Font' is not. An empty part, as
    // in 'a..b' or 'a.', fails the identifier test.
    const size_t dot = name.find('.');
    const std::string_view first = std::string_view(name).substr(0, dot);
    bool valid = first != "object" && first != "end";
    size_t start = 0;
    while (valid) {
        const size_t end = name.find('.', start);
        valid = IsIdentifier(std::string_view(name).substr(start, end - start));
        // The last part has no dot after it: end is npos, substr takes the rest, and the loop
        // stops.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!valid)
        throw EWriteError("Form description: '" + name + "' is not a property name");
    return name;
}

void Indent(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void WriteReal(std::string& out, double value) {
    if (!std::isfinite(value))
        throw EWriteError("Form description: a real number must be finite");
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    const std::string_view text(buf, static_cast<size_t>(end - buf));
    // Example: to_chars prints 100.0 as '100', which the reader would take as an integer, so '.0'
    // is added; '1e+20' and '0.5' are left as they are.
    out += text;
    // Shortest form that reads back exactly; it must not look like an integer.
    if (text.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

// Runs of printable ASCII go into one quoted part, every other byte becomes #code, and quoted
// tracks whether a part is open. Example: 'a', a tab and 'b' give 'a'#9'b'; a quote inside a part
// is doubled.
void WriteString(std::string& out, const std::string& s) {
    bool quoted = false;
    for (const char ch : s) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 32 && byte <= 126) {
            if (!quoted)
                out += '\'';
            quoted = true;
            out += ch;
            if (ch == '\'')
                out += '\'';
        } else {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#';
            out += std::to_string(byte);
        }
    }
    // The empty string is written as '' so that a value is still there; the reader reads it back
    // as an empty string.
    if (s.empty())
        out += "''";
    else if (quoted)
        out += '\'';
}

// Each run of 32 bytes starts on a new line, indented one level deeper than the property, and the
// closing brace follows the last digit on its line; no bytes gives '{}'.
void WriteBytes(std::string& out, const FormBytes& bytes, int depth) {
    static const char digits[] = "0123456789ABCDEF";
    out += '{';
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % kBytesPerHexLine == 0) {
            out += '\n';
            Indent(out, depth + 1);
        }
        // High nibble first, in upper-case digits, the pair order the reader assembles.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    out += '}';
}

void WriteValue(std::string& out, const FormValue& value, int depth) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        out += std::to_string(*i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        WriteReal(out, *d);
    } else if (const auto* ident = std::get_if<FormIdent>(&value)) {
        out += CheckIdentifier(ident->name);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        WriteString(out, *s);
    } else if (const auto* set = std::get_if<FormSet>(&value)) {
        out += '[';
        for (size_t i = 0; i < set->members.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += CheckIdentifier(set->members[i]);
        }
        out += ']';
    } else {
        WriteBytes(out, std::get<FormBytes>(value), depth);
    }
}

// Properties are written before children, the order the reader requires.
void WriteObject(std::string& out, const FormObject& obj, int depth) {
    Indent(out, depth);
    out += "object " + CheckIdentifier(obj.name) + ": " + CheckIdentifier(obj.className) + "\n";
    for (const FormProperty& p : obj.properties) {
        // Find returns the first property of a name, so any later property with the same name is a
        // duplicate that the reader would reject.
        if (obj.Find(p.name) != &p)
            throw EWriteError("Form description: " + p.name + " is set twice in " + obj.name);
        Indent(out, depth + 1);
        out += CheckPropertyName(p.name) + " = ";
        // depth + 1 is the property's level, so a binary block's digits sit one level below it.
        WriteValue(out, p.value, depth + 1);
        out += '\n';
    }
    for (const FormObject& child : obj.children)
        WriteObject(out, child, depth + 1);
    Indent(out, depth);
    out += "end\n";
}

} // namespace

// The text is built in a local string, so a thrown EWriteError returns no partial output.
std::string WriteFormDescription(const FormObject& root) {
    std::string out;
    WriteObject(out, root, 0);
    return out;
}

} // namespace kv

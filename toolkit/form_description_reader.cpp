// Reading a form description: a small recursive-descent reader over the text,
// counting lines so that every error can say where it was found.
#include "toolkit/form_description.h"

#include <charconv>

namespace kv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters and '_' only, the same rule IsIdentifier applies in the writer, so every name the
// writer accepts reads back.
bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}

// Returns -1 for anything that is not a hex digit; ReadBinary uses the sign both to end a run of
// digits and to reject a stray character.
int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Holds the text, a cursor and the current line. Every read method starts at pos_ and leaves it
// just after what it consumed. line_ advances only where SkipLines or EndOfLine pass a '\n', so it
// always names the line that pos_ is on.
class Reader {
public:
    Reader(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    // Blank lines may surround the single root object; anything after its 'end' other than blanks
    // and line breaks fails, so a file holds exactly one tree.
    FormObject ReadRoot() {
        SkipLines();
        FormObject root = ReadObject();
        SkipLines();
        if (!AtEnd())
            Fail("end of file");
        return root;
    }

private:
    std::string_view text_;
    // A reference: the file name must outlive the Reader, which holds because ReadFormDescription
    // uses the Reader only within its own call.
    const std::string& file_;
    size_t pos_ = 0;
    int line_ = 1;

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    [[noreturn]] void Fail(const std::string& expected) const {
        // At the end of a file that ends with a line break, blame its last line.
        const bool afterLastLine = AtEnd() && !text_.empty() && text_.back() == '\n';
        throw EFormDescriptionError(file_, afterLastLine ? line_ - 1 : line_, expected);
    }

    // Spaces and tabs; a CR is taken as a blank so that CR LF files read too.
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r'))
            ++pos_;
    }

    void SkipLines() {
        for (;;) {
            SkipBlanks();
            // A blank-only line is consumed whole with its line break; the first other character
            // is left in place for the caller.
            if (Peek() != '\n' || AtEnd())
                return;
            ++pos_;
            ++line_;
        }
    }

    // Trailing blanks are allowed, and the end of the text counts as the end of a line, so the
    // last line needs no line break.
    void EndOfLine() {
        SkipBlanks();
        if (AtEnd())
            return;
        if (Peek() != '\n')
            Fail("end of line");
        ++pos_;
        ++line_;
    }

    // Matches a whole word only: 'objects' or 'end_' is not a keyword, because the character after
    // the word must not be an identifier character.
    bool AtWord(std::string_view word) const {
        return text_.substr(pos_, word.size()) == word &&
               (pos_ + word.size() >= text_.size() || !IsIdentChar(text_[pos_ + word.size()]));
    }

    // `what` names the expected item in the error; the identifier is copied out, so the tree does
    // not depend on the text staying alive.
    std::string ReadIdent(const char* what) {
        if (!IsIdentStart(Peek()))
            Fail(what);
        const size_t start = pos_;
        while (!AtEnd() && IsIdentChar(Peek()))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    FormObject ReadObject() {
        FormObject obj;
        // Taken before anything is read, so errors and loaders point at the 'object' line.
        obj.line = line_;
        if (!AtWord("object"))
            Fail("'object'");
        pos_ += 6;
        SkipBlanks();
        obj.name = ReadIdent("object name");
        SkipBlanks();
        if (Peek() != ':')
            Fail("':'");
        ++pos_;
        SkipBlanks();
        obj.className = ReadIdent("class name");
        EndOfLine();
        // Each pass handles one line: 'end' closes this object, 'object' recurses for a child, and
        // anything else is a property. Recursion depth follows the nesting of the text.
        for (;;) {
            SkipLines();
            if (AtEnd())
                Fail("'end'");
            if (AtWord("end")) {
                // Skips the three letters of 'end'; the line must then end, so text after 'end' is
                // an error.
                pos_ += 3;
                EndOfLine();
                return obj;
            }
            if (AtWord("object")) {
                obj.children.push_back(ReadObject());
            } else if (!obj.children.empty()) {
                // Properties come before the children, as the writer puts them.
                Fail("'object' or 'end'");
            } else {
                ReadProperty(obj);
            }
        }
    }

    void ReadProperty(FormObject& obj) {
        FormProperty p;
        p.line = line_;
        p.name = ReadIdent("property name");
        // Each part of a dotted name is a full identifier, with no blanks around the dots:
        // 'Font.Style' reads, but 'Font .Style' fails at '='.
        while (Peek() == '.') {
            ++pos_;
            p.name += '.';
            p.name += ReadIdent("property name after '.'");
        }
        // Duplicates are rejected, so a loader sees each property name once per object.
        if (obj.Find(p.name))
            Fail("a single value for " + p.name);
        SkipBlanks();
        if (Peek() != '=')
            Fail("'='");
        ++pos_;
        SkipBlanks();
        p.value = ReadValue();
        EndOfLine();
        obj.properties.push_back(std::move(p));
    }

    FormValue ReadValue() {
        // The first character alone decides the kind: a digit or '-' starts a number, a letter an
        // identifier (True, False and colour names included), a quote or '#' a string, '[' a set,
        // and '{' a binary block. A leading '+' or '.' is no value.
        const char c = Peek();
        if (AtEnd())
            Fail("value");
        if (c == '-' || IsDigit(c))
            return ReadNumber();
        if (IsIdentStart(c))
            return FormIdent{ReadIdent("value")};
        if (c == '\'' || c == '#')
            return ReadString();
        if (c == '[')
            return ReadSet();
        if (c == '{')
            return ReadBinary();
        Fail("value");
    }

    void SkipDigits(const char* what) {
        if (!IsDigit(Peek()))
            Fail(what);
        while (IsDigit(Peek()))
            ++pos_;
    }

    // The token is scanned first to decide its kind, then from_chars parses exactly that span. A
    // '.' or an exponent makes it a real, so '1' is an integer while '1.0' and '1e3' are reals. An
    // integer beyond int32, such as 2147483648, fails rather than becoming a real.
    FormValue ReadNumber() {
        const size_t start = pos_;
        if (Peek() == '-')
            ++pos_;
        SkipDigits("digit");
        bool real = false;
        if (Peek() == '.') {
            ++pos_;
            SkipDigits("digit after '.'");
            real = true;
        }
        // An exponent needs digits: '1e' and '1e+' fail, while '2E-3' reads as 0.002.
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-')
                ++pos_;
            SkipDigits("digit of the exponent");
            real = true;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (real) {
            double value = 0;
            if (std::from_chars(first, last, value).ec != std::errc())
                Fail("real number in range");
            return value;
        }
        std::int32_t value = 0;
        if (std::from_chars(first, last, value).ec != std::errc())
            Fail("integer from -2147483648 to 2147483647");
        return value;
    }

    // Quoted parts ('' stands for a quote) and #nnn byte codes, side by side.
    std::string ReadString() {
        std::string out;
        for (;;) {
            if (Peek() == '\'') {
                ++pos_;
                for (;;) {
                    // A quoted part must close on its own line.
                    if (AtEnd() || Peek() == '\n')
                        Fail("closing quote");
                    // A doubled quote inside a quoted part adds one quote and continues; a single
                    // quote closes the part. Example: 'it''s' gives it's, and '' gives an empty
                    // string.
                    const char c = text_[pos_++];
                    if (c == '\'') {
                        if (Peek() != '\'')
                            break;
                        ++pos_;
                    }
                    out += c;
                }
            } else if (Peek() == '#') {
                ++pos_;
                if (!IsDigit(Peek()))
                    Fail("character code after '#'");
                int code = 0;
                // The code is checked after each digit, so a long run of digits fails as soon as
                // it passes 255 instead of overflowing; leading zeros are allowed, as in #009.
                while (IsDigit(Peek())) {
                    code = code * 10 + (Peek() - '0');
                    if (code > 255)
                        Fail("character code from 0 to 255");
                    ++pos_;
                }
                out += static_cast<char>(code);
            } else {
                // Parts follow each other with no blanks between them: 'a'#13#10'b' is one string
                // of four bytes, and a blank ends the string.
                return out;
            }
        }
    }

    FormSet ReadSet() {
        FormSet set;
        // Skips '['. Blanks may follow it, each member and each comma; '[]' gives an empty set,
        // while '[a,]' fails because a member must follow each comma.
        ++pos_;
        SkipBlanks();
        if (Peek() == ']') {
            ++pos_;
            return set;
        }
        for (;;) {
            set.members.push_back(ReadIdent("set member"));
            SkipBlanks();
            if (Peek() == ']') {
                ++pos_;
                return set;
            }
            if (Peek() != ',')
                Fail("',' or ']'");
            ++pos_;
            SkipBlanks();
        }
    }

    // Hex digit pairs up to the closing brace, over as many lines as they take.
    FormBytes ReadBinary() {
        FormBytes bytes;
        ++pos_;
        // At most one byte for every two characters up to the brace.
        const size_t end = text_.find('}', pos_);
        // Example: ten characters between '{' and '}' reserve 5 bytes; blanks and line breaks
        // among them only make the estimate larger.
        bytes.reserve(((end == std::string_view::npos ? text_.size() : end) - pos_) / 2);
        // Holds the first digit of an unfinished byte, or -1. It carries across blanks and line
        // breaks, so the two digits of a byte may be split: '{ A B }' reads as the single byte
        // 0xAB.
        int high = -1;
        for (;;) {
            SkipLines();
            if (AtEnd())
                Fail("'}'");
            if (Peek() == '}') {
                // A lone digit left at the brace means an odd digit count.
                if (high >= 0)
                    Fail("second hex digit of the last byte");
                ++pos_;
                return bytes;
            }
            if (HexValue(Peek()) < 0)
                Fail("hex digit or '}'");
            // The digits of a line in one go: stored images are most of a
            // form's text, and this loop most of its reading time.
            for (int digit; pos_ < text_.size() && (digit = HexValue(text_[pos_])) >= 0; ++pos_) {
                if (high < 0) {
                    high = digit;
                } else {
                    bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
                    high = -1;
                }
            }
        }
    }
};

} // namespace

// Each call uses a fresh Reader, so calls share no state.
FormObject ReadFormDescription(std::string_view text, const std::string& fileName) {
    return Reader(text, fileName).ReadRoot();
}

} // namespace kv

#include "playdata/encode.h"

#include "toolkit/class_registry.h"
#include "toolkit/errors.h"
#include "toolkit/form_description.h"

#include <algorithm>
#include <cstddef>

namespace kv {

namespace {

// Plain texts longer than this are cut to kCutLength when the output is in
// decimal form.
constexpr std::size_t kLongestText = 64;
constexpr std::size_t kCutLength = 63;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "#65#0#200" for the bytes 65, 0, 200.
std::string ToDecimalForm(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 4);
    for (const char c : bytes) {
        out += '#';
        out += std::to_string(static_cast<unsigned char>(c));
    }
    return out;
}

// Every run of digits becomes one byte (its value modulo 256); every other
// character only ends a run. A run too large for a 32-bit signed integer is
// a conversion error, as the integer conversion of the run would report.
std::string FromDecimalForm(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        if (!IsDigit(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        std::int64_t value = 0;
        bool fits = true;
        for (; end < text.size() && IsDigit(text[end]); ++end) {
            if (fits) {
                value = value * 10 + (text[end] - '0');
                fits = value <= INT32_MAX;
            }
        }
        if (!fits)
            throw EConvertError::InvalidInteger(text.substr(start, end - start));
        out += static_cast<char>(value % 256);
        start = end;
    }
    return out;
}

void XorWithKey(std::string& text, const std::string& key) {
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(text[i] ^ key[i % key.size()]);
}

// The wrap-around is by 255, not 256: a byte 0 and a byte 255 move to the
// same value, which stored files depend on.
void MoveBytes(std::string& text, std::int32_t amount) {
    for (char& c : text) {
        int n = static_cast<unsigned char>(c) + amount;
        if (n > 255)
            n -= 255;
        if (n < 0)
            n += 255;
        c = static_cast<char>(n);
    }
}

} // namespace

void TEncodeBaseClass::SetMoveNumber(std::int32_t value) {
    moveNumber_ = std::clamp<std::int32_t>(value, -100, 100);
}

void TEncodeBaseClass::SetDecimalOut(bool value) {
    decimalOut_ = value;
    if (decimalOut_ && text_.size() > kLongestText)
        text_.resize(kCutLength);
}

void TEncodeBaseClass::SetTextIn(const std::string& value) {
    text_ = value;
    if (text_.size() > kLongestText && decimalOut_ && text_[0] != '#')
        text_.resize(kCutLength);
}

std::string TEncodeBaseClass::TextOut() {
    if (text_.empty())
        return text_;
    const bool decimalInput = decimalOut_ && text_[0] == '#';
    // Work on a copy so that a conversion error leaves the working text whole.
    std::string text = decimalInput ? FromDecimalForm(text_) : text_;
    for (std::size_t i = 0; i < 3 && i < sequence_.size(); ++i) {
        switch (sequence_[i]) {
        case '1':
            if (!key_.empty())
                XorWithKey(text, key_);
            break;
        case '2':
            if (turning_)
                std::reverse(text.begin(), text.end());
            break;
        case '3':
            if (moveNumber_ != 0)
                MoveBytes(text, moveNumber_);
            break;
        default:
            break;
        }
    }
    if (decimalOut_ && !decimalInput)
        text = ToDecimalForm(text);
    text_ = text;
    return text_;
}

std::string Tencode::TextInOut() {
    textInOut_ = TextOut();
    return textInOut_;
}

void Tencode::SetTextInOut(const std::string& value) {
    textInOut_ = value;
    SetTextIn(textInOut_);
}

bool TEncodeBaseClass::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "Key")
        SetKey(p.AsString());
    else if (p.name == "Turning")
        SetTurning(p.AsBool());
    else if (p.name == "MoveNumber")
        SetMoveNumber(p.AsInt());
    else if (p.name == "DecimalOut")
        SetDecimalOut(p.AsBool());
    else if (p.name == "Sequence")
        SetSequence(p.AsString());
    else
        return TComponent::ReadProperty(p, reader);
    return true;
}

void RegisterEncode() {
    RegisterComponentClass<Tencode>("Tencode");
}

} // namespace kv

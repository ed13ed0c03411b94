// Unit Encode: the text scrambling codec. It runs up to three byte-wise steps
// (XOR with a key, Turning = reverse the byte order, Move = add a number to
// every byte) in the order `Sequence` names, and can write its result in a
// printable decimal form ("#" and the value of each byte). There is no decode
// mode: the caller runs the inverse steps in the reverse order, and an input
// in decimal form is recognised by its leading "#".
#pragma once

#include "toolkit/component.h"

#include <cstdint>
#include <string>

namespace kv {

// A non-visual component: a form description sets its properties.
class TEncodeBaseClass : public TComponent {
public:
    explicit TEncodeBaseClass(TComponent* owner = nullptr) : TComponent(owner) {}

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

    // Key of the XOR step; an empty key disables the step.
    const std::string& Key() const { return key_; }
    void SetKey(const std::string& value) { key_ = value; }

    bool Turning() const { return turning_; }
    void SetTurning(bool value) { turning_ = value; }

    // Clamped to -100..100; 0 disables the Move step.
    std::int32_t MoveNumber() const { return moveNumber_; }
    void SetMoveNumber(std::int32_t value);

    // Decimal-form output, and recognition of decimal-form input.
    bool DecimalOut() const { return decimalOut_; }
    void SetDecimalOut(bool value);

    // Its first three characters name the steps: '1' XOR, '2' Turning, '3' Move.
    const std::string& Sequence() const { return sequence_; }
    void SetSequence(const std::string& value) { sequence_ = value; }

    // Sets the working text. A plain text longer than 64 bytes is cut to 63
    // when the output is in decimal form.
    void SetTextIn(const std::string& value);

    // Transforms the working text, keeps the result as the new working text
    // and returns it. Raises EConvertError for a decimal-form number that
    // does not fit 32 bits; the working text then stays as it was.
    std::string TextOut();

private:
    std::string key_ = "QWXYZ";
    bool turning_ = true;
    std::int32_t moveNumber_ = 10;
    bool decimalOut_ = true;
    std::string sequence_ = "123";
    std::string text_; // the working text; zero bytes are ordinary bytes
};

class Tencode : public TEncodeBaseClass {
public:
    using TEncodeBaseClass::TEncodeBaseClass;

    // Writing passes the value to TextIn; reading runs TextOut and keeps the
    // result. Each read transforms again.
    std::string TextInOut();
    void SetTextInOut(const std::string& value);

private:
    std::string textInOut_;
};

// Makes Tencode known to form descriptions.
void RegisterEncode();

} // namespace kv

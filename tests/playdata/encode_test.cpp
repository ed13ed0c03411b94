/*
 * Tests the Tencode codec, which works through the steps named by the digits of its sequence (1
 * XORs with the key, 2 reverses when Turning is on, 3 moves each byte by the move number) and can
 * read and write a decimal form of "#" plus a number per byte. Most cases go through Convert,
 * which sets every property, then the text, then reads the result once. Other tests cover the cut
 * to 63 bytes, clamping, defaults, repeated reads and conversion errors.
 */
#include "playdata/encode.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace kv {
namespace {

using namespace std::string_literals;

// Mirrors the codec's properties; the empty key and sequence and the zero move differ from the
// component's own defaults, so each case sets what it relies on.
struct Settings {
    std::string key;
    bool turning = true;
    int moveNumber = 0;
    bool decimalOut = true;
    std::string sequence;
};

// The text is set last so that every property is in place before the read of TextInOut runs the
// steps.
std::string Convert(const Settings& s, const std::string& input) {
    Tencode codec;
    codec.SetKey(s.key);
    codec.SetTurning(s.turning);
    codec.SetMoveNumber(s.moveNumber);
    codec.SetDecimalOut(s.decimalOut);
    codec.SetSequence(s.sequence);
    codec.SetTextInOut(input);
    return codec.TextInOut();
}

struct ConvertCase {
    const char* what;
    Settings settings;
    std::string input;
    std::string expected;
};

// Lets gtest name a failing case by its description rather than by its bytes.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.what;
}

class EncodeConvert : public testing::TestWithParam<ConvertCase> {};

TEST_P(EncodeConvert, GivesExpectedBytes) {
    const ConvertCase& c = GetParam();
    EXPECT_EQ(Convert(c.settings, c.input), c.expected) << c.what;
}

// Worked example, sequence "23": "abc" reversed is 99 98 97, moved by 10 gives 109 108 107. In
// "Move wraps", 0xFA+10 = 260 wraps to 260-255 = 5, and 0x00-10 = -10 wraps to 245 (0xF5). "#300"
// gives 300 mod 256 = 44, which is ','.
INSTANTIATE_TEST_SUITE_P(
    Steps, EncodeConvert,
    testing::Values(
        ConvertCase{"worked example, out", {"", true, 10, true, "23"}, "abc", "#109#108#107"},
        ConvertCase{"worked example, back", {"", true, -10, true, "32"}, "#109#108#107", "abc"},
        ConvertCase{"file password, out", {"qmtwp3va", true, 10, true, "132"}, "abc", "#33#25#26"},
        ConvertCase{
            "file password, back", {"qmtwp3va", true, -10, true, "231"}, "#33#25#26", "abc"},
        ConvertCase{
            "key repeats every K bytes", {"ab", true, 0, false, "1"}, "ababc", "\0\0\0\0\x02"s},
        ConvertCase{"key longer than text", {"qmtwp3va", true, 0, true, "1"}, "ab", "#16#15"},
        ConvertCase{"empty key skips XOR", {"", true, 0, true, "1"}, "AB", "#65#66"},
        ConvertCase{"Turning off skips reversal", {"", false, 0, false, "2"}, "abc", "abc"},
        ConvertCase{"zero bytes and control codes carried",
                    {"", true, 0, false, "2"},
                    "\x01\0\x1f\n"s,
                    "\n\x1f\0\x01"s},
        ConvertCase{
            "control codes become plain numbers", {"", true, 0, true, "2"}, "\x01\0\r"s, "#13#0#1"},
        ConvertCase{"Move wraps by 255 upward",
                    {"", true, 10, false, "3"},
                    "\xfa\xff\x00"s,
                    "\x05\x0a\x0a"},
        ConvertCase{
            "Move wraps by 255 downward", {"", true, -10, false, "3"}, "\x05\x00"s, "\xfa\xf5"},
        ConvertCase{"empty sequence: decimal form only", {"k", true, 10, true, ""}, "AB", "#65#66"},
        ConvertCase{"no valid step in sequence", {"k", true, 10, true, "04x"}, "AB", "#65#66"},
        ConvertCase{
            "characters after the third ignored", {"k", true, 10, true, "0003"}, "AB", "#65#66"},
        ConvertCase{"empty input", {"k", true, 10, true, "123"}, "", ""},
        ConvertCase{"decimal #65#66", {"", true, 0, true, ""}, "#65#66", "AB"},
        ConvertCase{"decimal ##65", {"", true, 0, true, ""}, "##65", "A"},
        ConvertCase{"decimal #65x66", {"", true, 0, true, ""}, "#65x66", "AB"},
        ConvertCase{"decimal #300 is modulo 256", {"", true, 0, true, ""}, "#300", ","},
        ConvertCase{"decimal #abc has no bytes", {"", true, 0, true, "2"}, "#abc", ""},
        ConvertCase{"decimal largest 32-bit value", {"", true, 0, true, ""}, "#2147483647", "\xff"},
        ConvertCase{"decimal leading zeros", {"", true, 0, true, ""}, "#00000000000000065", "A"},
        ConvertCase{"# is plain without DecimalOut", {"", true, 0, false, ""}, "#65", "#65"}));

// A plain text is cut to 63 bytes only when it is longer than 64 and the
// output is in decimal form; the decimal form has one "#" per byte.
TEST(Encode, CutsLongPlainTextOnlyForDecimalOutput) {
    struct Case {
        std::size_t length;
        bool decimalOut;
        std::size_t outputBytes;
    } const cases[] = {{63, true, 63},  {64, true, 64},  {65, true, 63},
                       {63, false, 63}, {64, false, 64}, {65, false, 65}};
    // In decimal form each byte is written with one "#", so counting "#" gives the number of
    // bytes.
    for (const Case& c : cases) {
        const std::string out =
            Convert({"", true, 0, c.decimalOut, ""}, std::string(c.length, 'a'));
        const std::size_t bytes =
            c.decimalOut ? static_cast<std::size_t>(std::count(out.begin(), out.end(), '#'))
                         : out.size();
        EXPECT_EQ(bytes, c.outputBytes) << c.length << " decimal " << c.decimalOut;
    }
}

// 100 copies of "#65" make 300 input bytes, yet all 100 'A's come back, because input already in
// decimal form is not cut.
TEST(Encode, NeverCutsDecimalFormInput) {
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += "#65";
    EXPECT_EQ(Convert({"", true, 0, true, ""}, input), std::string(100, 'A'));
}

// Switching DecimalOut on cuts a working text of more than 64 bytes to 63,
// even one in decimal form.
TEST(Encode, SwitchingDecimalOutOnCutsTheWorkingText) {
    Tencode codec;
    codec.SetSequence("");
    codec.SetDecimalOut(false);
    std::string input;
    for (int i = 0; i < 30; ++i)
        input += "#65";
    codec.SetTextIn(input);
    // The 30 copies of "#65" make 90 bytes, which are cut to 63, or 21 copies of "#65", so 21 'A's
    // come out.
    codec.SetDecimalOut(true);
    EXPECT_EQ(codec.TextOut(), std::string(21, 'A'));
}

TEST(Encode, MoveNumberIsClamped) {
    Tencode codec;
    // Values beyond 100 either way come back as 100 or -100, and values inside the range are kept.
    for (const auto& [set, read] : {std::pair{250, 100}, {-250, -100}, {100, 100}, {-7, -7}}) {
        codec.SetMoveNumber(set);
        EXPECT_EQ(codec.MoveNumber(), read) << set;
    }
}

TEST(Encode, DefaultsOfTheComponent) {
    Tencode codec;
    EXPECT_EQ(codec.Key(), "QWXYZ");
    EXPECT_TRUE(codec.Turning());
    EXPECT_EQ(codec.MoveNumber(), 10);
    EXPECT_TRUE(codec.DecimalOut());
    EXPECT_EQ(codec.Sequence(), "123");
}

// Each read runs the steps again over the last result: the decimal form
// first, then the transformed bytes of that decimal form.
TEST(Encode, ReadingTextInOutTwiceTransformsTwice) {
    Tencode codec;
    codec.SetKey("qmtwp3va");
    codec.SetSequence("132");
    codec.SetTextInOut("abc");
    EXPECT_EQ(codec.TextInOut(), "#33#25#26");
    // The second read takes "#33#25#26" from the first read as its input and decodes it back to
    // bytes before the steps run again.
    EXPECT_EQ(codec.TextInOut(), "x~Z");
}

TEST(Encode, NumberTooLargeFailsAndKeepsWorkingText) {
    Tencode codec;
    codec.SetSequence("");
    // 2147483648 is one more than the largest 32-bit int, so decoding it throws.
    codec.SetTextInOut("#66#2147483648#65");
    try {
        codec.TextInOut();
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'2147483648' is not a valid integer value");
    }
    // With DecimalOut off, TextOut shows the working text as it is, which proves the failed read
    // left it unchanged.
    codec.SetDecimalOut(false);
    EXPECT_EQ(codec.TextOut(), "#66#2147483648#65");
}

} // namespace
} // namespace kv

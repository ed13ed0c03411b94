/*
 * Tests the reader and writer of a text format for trees of named objects. ReadFormDescription
 * parses text into a FormObject tree of typed properties, keeping each object's and property's
 * source line, and WriteFormDescription renders a tree as canonical text. Round trips are checked
 * in both directions, text to tree to text and tree to text to tree, and parameterized cases check
 * how each kind of value is read and then written back. The tests also cover how syntax errors
 * report the file, line and expected token, how typed accessors fail with the property's name and
 * line, how Set edits a tree, and which trees the writer refuses.
 */
#include "toolkit/form_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

using ::testing::HasSubstr;

// A canonical description with every kind of value, nesting, a string with
// CP1250 bytes and a binary block longer than one line.
const char kCanonical[] =
    "object fJatek: TfJatek\n"
    "  Left = -8\n"
    "  Caption = 'Kavora'\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  BorderIcons = []\n"
    "  Visible = False\n"
    "  AttenControl = 1.0\n"
    "  object Panel1: TPanel\n"
    "    Align = alBottom\n"
    "    object tbuttKilep: THemisphereButton\n"
    "      Hint = 'Kil'#233'p'\n"
    "      Quote = 'It''s'#13#10\n"
    "      Empty = ''\n"
    "      Nothing = {}\n"
    "      ImageMask = {\n"
    "        000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "        202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F\n"
    "        40FF}\n"
    "    end\n"
    "  end\n"
    "  object Panel8: TPanel\n"
    "  end\n"
    "end\n";

// Exact equality means canonical text is what the writer emits: two spaces of indent per level,
// bytes above 127 in strings as #nnn, and a hex block broken into lines of 32 bytes, indented two
// spaces deeper than the property.
TEST(FormDescriptionTest, CanonicalTextRoundTripsByteForByte) {
    const FormObject root = ReadFormDescription(kCanonical, "fjatek.txt");
    EXPECT_EQ(WriteFormDescription(root), kCanonical);

    EXPECT_EQ(root.name, "fJatek");
    EXPECT_EQ(root.className, "TfJatek");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[1].name, "Panel8");
    const FormObject& button = root.children[0].children.at(0);
    EXPECT_EQ(button.className, "THemisphereButton");
    EXPECT_EQ(button.line, 11);
    // #233 becomes the single byte 0xE9. Strings are kept as raw bytes, with no conversion to
    // another encoding.
    EXPECT_EQ(button.Get("Hint").AsString(), "Kil\xE9p");
    EXPECT_EQ(button.Get("Quote").AsString(), "It's\r\n");
    EXPECT_EQ(button.Get("Hint").line, 12);

    // The first two hex lines give bytes 0x00 to 0x3F, which is 64 bytes, and "40FF" adds 0x40 and
    // 0xFF. That makes 66 bytes, where each byte up to index 64 equals its index.
    FormBytes mask(66);
    for (size_t i = 0; i < 65; ++i)
        mask[i] = static_cast<std::uint8_t>(i);
    mask[65] = 0xFF;
    EXPECT_EQ(button.Get("ImageMask").AsBytes(), mask);
}

TEST(FormDescriptionTest, TreeBuiltInMemoryReadsBackEqual) {
    FormObject root{.name = "fData", .className = "TfData"};
    root.Set("Caption", std::string("Adatok"));
    // Holds a control byte, DEL, high bytes, a quote and a hash, so the writer must escape each of
    // them in a way the reader undoes.
    root.Set("Hint", std::string("\x01\x7F\x80\xFF'#"));
    // 1/3, the smallest subnormal 5e-324 and -1e300 are equal after the round trip only if the
    // writer prints enough digits for each double to read back exactly.
    root.Set("AttenControl", 1.0 / 3);
    root.Set("Tiny", 5e-324);
    root.Set("Huge", -1e300);
    // 1000 bytes span many 32-byte block lines.
    root.Set("Data", FormBytes(1000, 0xA5));
    FormObject child{.name = "web", .className = "TEdit"};
    child.Set("TabOrder", std::int32_t{1});
    root.children.push_back(child);

    EXPECT_EQ(ReadFormDescription(WriteFormDescription(root), "x"), root);
}

// One property line: the text read, the value it gives, and the text written
// back (the same for canonical text).
struct ValueCase {
    const char* text;
    FormValue value;
    const char* canonical;
};

class FormValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FormValueTest, ReadsAndWritesTheValue) {
    const ValueCase& c = GetParam();
    const std::string text = std::string("object A: TA\n  P = ") + c.text + "\nend\n";
    const FormObject obj = ReadFormDescription(text, "t");
    EXPECT_EQ(obj.Get("P").value, c.value);
    EXPECT_EQ(WriteFormDescription(obj),
              std::string("object A: TA\n  P = ") + c.canonical + "\nend\n");
}

// Reals are always written with a fraction or an exponent, such as "1.0" or "1e-05", so they read
// back as reals, not integers. True is kept as an identifier. A quote given as #39 is written as a
// doubled quote. A raw 0xE9 byte is written as #233. Set spacing is normalized, hex digits may be
// in either case, and whitespace, including newlines, is ignored inside a block, even between the
// two digits of one byte.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FormValueTest,
    ::testing::Values(
        ValueCase{"0", std::int32_t{0}, "0"}, ValueCase{"-8", std::int32_t{-8}, "-8"},
        ValueCase{"2147483647", std::int32_t{2147483647}, "2147483647"},
        ValueCase{"-2147483648", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        ValueCase{"1.0", 1.0, "1.0"}, ValueCase{"1.000000000000000000", 1.0, "1.0"},
        ValueCase{"-0.25", -0.25, "-0.25"}, ValueCase{"2.5e3", 2500.0, "2500.0"},
        ValueCase{"1E-5", 1e-5, "1e-05"},
        ValueCase{"hbLowered", FormIdent{"hbLowered"}, "hbLowered"},
        ValueCase{"True", FormIdent{"True"}, "True"},
        ValueCase{"'Kavora v1.2'", std::string("Kavora v1.2"), "'Kavora v1.2'"},
        ValueCase{"''''", std::string("'"), "''''"}, ValueCase{"''", std::string(), "''"},
        ValueCase{"'J'#225't'#233'k'", std::string("J\xE1t\xE9k"), "'J'#225't'#233'k'"},
        ValueCase{"#245#251", std::string("\xF5\xFB"), "#245#251"},
        ValueCase{"'a''b'#39'c'", std::string("a'b'c"), "'a''b''c'"},
        ValueCase{"'Kil\xE9p'", std::string("Kil\xE9p"), "'Kil'#233'p'"},
        ValueCase{"[]", FormSet{}, "[]"}, ValueCase{"[ dtCopy ]", FormSet{{"dtCopy"}}, "[dtCopy]"},
        ValueCase{"[ofHideReadOnly,ofFileMustExist]",
                  FormSet{{"ofHideReadOnly", "ofFileMustExist"}},
                  "[ofHideReadOnly, ofFileMustExist]"},
        ValueCase{"{}", FormBytes{}, "{}"},
        ValueCase{"{0aFf}", FormBytes{0x0A, 0xFF}, "{\n    0AFF}"},
        ValueCase{"{\n  00 01\n\n  0\n2 }", FormBytes{0, 1, 2}, "{\n    000102}"}));

TEST(FormDescriptionTest, ToleratesCrLfBlankLinesAndTabs) {
    const char text[] = "\r\nobject A: TA\r\n\tLeft = 1\r\n\r\n\tobject B: TB\r\n\tend\r\nend\r\n";
    const FormObject obj = ReadFormDescription(text, "t");
    EXPECT_EQ(obj.Get("Left").AsInt(), 1);
    EXPECT_EQ(obj.children.at(0).line, 5);
    EXPECT_EQ(WriteFormDescription(obj), "object A: TA\n  Left = 1\n  object B: TB\n  end\nend\n");
}

struct MalformedCase {
    const char* text;
    int line;
    const char* expected;
};

class MalformedDescriptionTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptionTest, ReportsLineAndExpectation) {
    const MalformedCase& c = GetParam();
    try {
        ReadFormDescription(c.text, "fdata.txt");
        FAIL() << "no error for: " << c.text;
    } catch (const EFormDescriptionError& e) {
        EXPECT_EQ(e.Line(), c.line);
        EXPECT_EQ(e.Expected(), c.expected);
        EXPECT_EQ(e.Message(),
                  "fdata.txt, line " + std::to_string(c.line) + ": " + c.expected + " expected");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedDescriptionTest,
    ::testing::Values(
        MalformedCase{"", 1, "'object'"}, MalformedCase{"objekt A: TA\nend\n", 1, "'object'"},
        MalformedCase{"object : TA\nend\n", 1, "object name"},
        MalformedCase{"object A TA\nend\n", 1, "':'"},
        MalformedCase{"object A:\nend\n", 1, "class name"},
        MalformedCase{"object A: TA extra\nend\n", 1, "end of line"},
        MalformedCase{"object A: TA\n  Left 5\nend\n", 2, "'='"},
        MalformedCase{"object A: TA\n  Left =\nend\n", 2, "value"},
        MalformedCase{"object A: TA\n  Left = ?\nend\n", 2, "value"},
        MalformedCase{"object A: TA\n  Left = 5 6\nend\n", 2, "end of line"},
        MalformedCase{"object A: TA\n  Left = 2147483648\nend\n", 2,
                      "integer from -2147483648 to 2147483647"},
        MalformedCase{"object A: TA\n  Left = -\nend\n", 2, "digit"},
        MalformedCase{"object A: TA\n  Atten = 1.\nend\n", 2, "digit after '.'"},
        MalformedCase{"object A: TA\n  Atten = 1e400\nend\n", 2, "real number in range"},
        MalformedCase{"object A: TA\n  Font. = 1\nend\n", 2, "property name after '.'"},
        MalformedCase{"object A: TA\n  Caption = 'abc\nend\n", 2, "closing quote"},
        MalformedCase{"object A: TA\n  Caption = 'a'#\nend\n", 2, "character code after '#'"},
        MalformedCase{"object A: TA\n  Caption = #256\nend\n", 2, "character code from 0 to 255"},
        MalformedCase{"object A: TA\n  Style = [fsBold fsItalic]\nend\n", 2, "',' or ']'"},
        MalformedCase{"object A: TA\n  Style = [fsBold,]\nend\n", 2, "set member"},
        MalformedCase{"object A: TA\n  Data = {\n    0102\n    03G4}\nend\n", 4,
                      "hex digit or '}'"},
        MalformedCase{"object A: TA\n  Data = {\n    010\n  }\nend\n", 4,
                      "second hex digit of the last byte"},
        MalformedCase{"object A: TA\n  Data = {\n    0102\n", 3, "'}'"},
        MalformedCase{"object A: TA\n  Left = 1\n", 2, "'end'"},
        MalformedCase{"object A: TA\n  Left = 1\n  Left = 2\nend\n", 3, "a single value for Left"},
        MalformedCase{"object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4,
                      "'object' or 'end'"},
        MalformedCase{"object A: TA\nend\nobject B: TB\nend\n", 3, "end of file"}));

TEST(FormDescriptionTest, TypedAccessorsNameTheProperty) {
    const FormObject obj = ReadFormDescription("object A: TA\n"
                                               "  Width = 60\n"
                                               "  Caption = 'x'\n"
                                               "  ShowHint = True\n"
                                               "  Enabled = False\n"
                                               "  Cursor = crHandPoint\n"
                                               "end\n",
                                               "t");
    EXPECT_EQ(obj.Get("Width").AsInt(), 60);
    // AsFloat also accepts an integer value and widens it.
    EXPECT_EQ(obj.Get("Width").AsFloat(), 60.0);
    EXPECT_TRUE(obj.Get("ShowHint").AsBool());
    EXPECT_FALSE(obj.Get("Enabled").AsBool());
    EXPECT_EQ(obj.Get("Cursor").AsIdent(), "crHandPoint");
    // Find returns null for a missing property, while Get throws (see the last expectation below).
    EXPECT_EQ(obj.Find("Height"), nullptr);

    // Runs the access and returns the EReadError message. If nothing is thrown it returns "no
    // error", so a failing expectation shows a readable value.
    auto message = [](auto&& access) {
        try {
            access();
        } catch (const EReadError& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    // Each message names the property, its line, the kind expected and the kind actually found.
    EXPECT_EQ(message([&] { obj.Get("Caption").AsInt(); }),
              "Property Caption (line 3): an integer expected, found a string");
    EXPECT_EQ(message([&] { obj.Get("Cursor").AsBool(); }),
              "Property Cursor (line 6): True or False expected, found an identifier");
    EXPECT_EQ(message([&] { obj.Get("Width").AsBytes(); }),
              "Property Width (line 2): a binary block expected, found an integer");
    EXPECT_EQ(message([&] { obj.Get("Width").AsSet(); }),
              "Property Width (line 2): a set expected, found an integer");
    EXPECT_EQ(message([&] { obj.Get("Height"); }), "Object A (line 1): property Height expected");
}

TEST(FormDescriptionTest, SetReplacesInPlaceOrAppends) {
    // Set replaces an existing property in its position and appends a new one at the end. A block
    // is written with its bytes on a line of their own after the "{".
    FormObject obj = ReadFormDescription("object A: TA\n  Left = 1\n  Top = 2\nend\n", "t");
    obj.Set("Left", std::int32_t{5});
    obj.Set("ImageOut", FormBytes{1});
    EXPECT_EQ(WriteFormDescription(obj),
              "object A: TA\n  Left = 5\n  Top = 2\n  ImageOut = {\n    01}\nend\n");
}

TEST(FormDescriptionTest, WriterRefusesWhatCouldNotBeReadBack) {
    // Takes a plain function pointer, which captureless lambdas convert to. Each change is applied
    // to a fresh, otherwise valid object, so only that change can cause the EWriteError.
    auto fails = [](void (*change)(FormObject&)) {
        FormObject obj{.name = "A", .className = "TA"};
        change(obj);
        EXPECT_THROW(WriteFormDescription(obj), EWriteError);
    };
    // The refused trees are: names with a space or a leading digit, a dotted name with an empty
    // part, the keyword end used as a property name, an identifier containing '-', an empty set
    // member, NaN, infinity, and two properties with the same name. The reader would reject the
    // text written for each of these.
    fails([](FormObject& o) { o.name = "two words"; });
    fails([](FormObject& o) { o.className = "9T"; });
    fails([](FormObject& o) { o.Set("Font..Name", std::int32_t{1}); });
    fails([](FormObject& o) { o.Set("end", std::int32_t{1}); });
    fails([](FormObject& o) { o.Set("P", FormIdent{"a-b"}); });
    fails([](FormObject& o) { o.Set("P", FormSet{{"ok", ""}}); });
    fails([](FormObject& o) { o.Set("P", std::numeric_limits<double>::quiet_NaN()); });
    fails([](FormObject& o) { o.Set("P", HUGE_VAL); });
    fails([](FormObject& o) { o.properties.assign(2, FormProperty{"Left", std::int32_t{1}}); });
}

} // namespace
} // namespace kv

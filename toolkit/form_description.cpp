#include "toolkit/form_description.h"

#include <algorithm>

namespace kv {

// The message carries the line and the expected text, and both are also kept as fields so a caller
// can inspect them without parsing the message.
EFormDescriptionError::EFormDescriptionError(const std::string& file, int line,
                                             const std::string& expected)
    : EReadError(Format("%s, line %d: %s expected", file.c_str(), line, expected.c_str())),
      line_(line), expected_(expected) {}

namespace {

const char* KindName(const FormValue& value) {
    // Ordered exactly as the alternatives of FormValue, because the variant index picks the name;
    // a new alternative needs a name at the same position here.
    static const char* const names[] = {"an integer", "a real number", "an identifier",
                                        "a string",   "a set",         "a binary block"};
    return names[value.index()];
}

[[noreturn]] void WrongKind(const FormProperty& p, const char* expected) {
    throw EReadError(Format("Property %s (line %d): %s expected, found %s", p.name.c_str(), p.line,
                            expected, KindName(p.value)));
}

template <class T> const T& As(const FormProperty& p, const char* expected) {
    if (const T* v = std::get_if<T>(&p.value))
        return *v;
    // Reached only on a mismatch; WrongKind never returns, so no value is needed after it.
    WrongKind(p, expected);
}

} // namespace

std::int32_t FormProperty::AsInt() const {
    return As<std::int32_t>(*this, "an integer");
}

double FormProperty::AsFloat() const {
    // An integer is widened, so 'Scale = 2' reads as 2.0 where a real is wanted; AsInt has no such
    // path, so a real number given where an integer is wanted raises the error.
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
        return *i;
    return As<double>(*this, "a real number");
}

bool FormProperty::AsBool() const {
    // Booleans are identifiers compared case-sensitively, so 'true', 'TRUE' or a number such as 1
    // raises the error.
    const FormIdent* ident = std::get_if<FormIdent>(&value);
    if (ident && ident->name == "True")
        return true;
    if (ident && ident->name == "False")
        return false;
    WrongKind(*this, "True or False");
}

const std::string& FormProperty::AsIdent() const {
    return As<FormIdent>(*this, "an identifier").name;
}

const std::string& FormProperty::AsString() const {
    return As<std::string>(*this, "a string");
}

const std::vector<std::string>& FormProperty::AsSet() const {
    return As<FormSet>(*this, "a set").members;
}

const FormBytes& FormProperty::AsBytes() const {
    return As<FormBytes>(*this, "a binary block");
}

const FormProperty* FormObject::Find(std::string_view propertyName) const {
    auto it = std::find_if(properties.begin(), properties.end(),
                           [&](const FormProperty& p) { return p.name == propertyName; });
    return it == properties.end() ? nullptr : &*it;
}

const FormProperty& FormObject::Get(std::string_view propertyName) const {
    if (const FormProperty* p = Find(propertyName))
        return *p;
    // %.*s prints the view by its length, because a string_view need not end in a NUL.
    throw EReadError(Format("Object %s (line %d): property %.*s expected", name.c_str(), line,
                            static_cast<int>(propertyName.size()), propertyName.data()));
}

void FormObject::Set(std::string_view propertyName, FormValue value) {
    for (FormProperty& p : properties) {
        if (p.name == propertyName) {
            p.value = std::move(value);
            return;
        }
    }
    properties.push_back({std::string(propertyName), std::move(value)});
}

} // namespace kv

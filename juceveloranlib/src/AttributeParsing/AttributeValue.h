#pragma once

#include <juce_graphics/juce_graphics.h>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Veloran::JuceVeloranLib
{
// Type code of a declared attribute.
enum AttributeType : std::int32_t
{
    kBool = 0,
    kInt = 1,
    kUnsigned = 2,
    kDouble = 3,
    kText = 4,
    kColour = 5,
};

// The typed value of a declared attribute. Its conversions refuse another
// kind with std::invalid_argument and a number outside the target's range
// with std::out_of_range; it never parses XML text.
class AttributeValue
{
public:
    // Kind numbers, in the order of the alternatives.
    enum Kind : std::size_t
    {
        kKindBool = 0,
        kKindInt64 = 1,
        kKindUInt64 = 2,
        kKindDouble = 3,
        kKindText = 4,
        // A text owned elsewhere: the value must not outlive it.
        kKindBorrowedText = 5,
        kKindColour = 6,
    };

    using Storage =
        std::variant<bool, std::int64_t, std::uint64_t, double, std::string, const std::string*, juce::Colour>;

    AttributeValue() = default;
    AttributeValue(bool value) : mValue(value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AttributeValue(T value)
        : mValue(static_cast<std::int64_t>(value))
    {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) AttributeValue(T value) : mValue(static_cast<std::uint64_t>(value)) {}
    AttributeValue(float value) : mValue(static_cast<double>(value)) {}
    AttributeValue(double value) : mValue(value) {}
    AttributeValue(std::string value) : mValue(std::move(value)) {}
    AttributeValue(std::string_view value) : mValue(std::string(value)) {}
    AttributeValue(const char* value) : mValue(std::string(value)) {}
    // Borrowed text.
    AttributeValue(const std::string* value) : mValue(value) {}
    AttributeValue(juce::Colour value) : mValue(value) {}

    static AttributeValue Borrowed(const std::string& text) { return AttributeValue(&text); }

    Kind GetKind() const { return static_cast<Kind>(mValue.index()); }
    // The declared type code that a default of this kind gives.
    AttributeType GetType() const;
    bool IsText() const { return GetKind() == kKindText || GetKind() == kKindBorrowedText; }
    // Same kind, the two text kinds counting as one.
    bool SameKindAs(const AttributeValue& other) const;

    explicit operator bool() const;
    explicit operator std::int64_t() const;
    explicit operator std::uint64_t() const;
    explicit operator double() const;
    explicit operator int() const;
    explicit operator unsigned() const;
    explicit operator float() const;
    explicit operator const std::string&() const;
    explicit operator std::string_view() const;
    explicit operator juce::Colour() const;

    // The other value converted to this value's kind, then compared.
    bool operator==(const AttributeValue& other) const;

    // Explicit conversions that also read and write texts: numbers in
    // decimal ("%f" for doubles), booleans "0"/"1" (and "true"/"false" when
    // read), colours as eight hexadecimal digits AARRGGBB (six: opaque).
    bool ToBool() const;
    int ToInt() const;
    unsigned ToUnsigned() const;
    double ToDouble() const;
    float ToFloat() const;
    std::string ToString() const;
    juce::Colour ToColour() const;

    // The value as error texts write it.
    std::string Describe() const;

private:
    Storage mValue{false};
};
} // namespace Veloran::JuceVeloranLib

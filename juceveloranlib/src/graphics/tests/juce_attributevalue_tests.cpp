/*
 * Pins how AttributeValue converts and compares, then how AttributesHolder reaches members by name
 * through a table of definitions. The value tests run a conversion through Outcome, which turns a
 * result or a refusal into one text, so both are compared the same way, down to the exact wording.
 * The holder tests use small classes whose GetAttributeDefinitions builds a static table on the
 * first call and returns it afterwards. GetAttribute, SetAttribute and CopyAttributesFrom work
 * through the getters, setters, types and flags in that table, so a change to the conversion rules
 * shows up in both halves.
 */
#include "juceveloranlib/src/AttributeParsing/AttributesHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace Veloran::JuceVeloranLib;

namespace
{
// "value" for a conversion that succeeds, else the exception's kind and text.
template <class Call>
std::string Outcome(Call&& call)
{
    // Only these two exception types become text. Another type passes through to the test and
    // fails it, so an unexpected kind of error can't be mistaken for a refusal.
    try
    {
        // The call runs inside the try, so a throwing conversion leaves no "value " text behind:
        // the handler's text is the whole result.
        return "value " + call();
    }
    catch (const std::invalid_argument& error)
    {
        return std::string("invalid_argument: ") + error.what();
    }
    catch (const std::out_of_range& error)
    {
        return std::string("out_of_range: ") + error.what();
    }
}

// The exact type of the converted value picks the overload, so the cast at the call site also
// decides how the number is printed.
std::string Text(std::int64_t v)
{
    return std::to_string(v);
}
std::string Text(std::uint64_t v)
{
    return std::to_string(v);
}
// Prints through Describe, which gives a double six decimals: 2.9 becomes "2.900000", the form
// that the table below expects.
std::string Text(double v)
{
    return AttributeValue(v).Describe();
}

// Borrowed values point at this string instead of holding a copy, so it has to outlive them. At
// namespace scope it lasts through the tests that use it.
const std::string kBorrowed = "borrowed";
// The parts 16, 32 and 48 are 10, 20 and 30 in hexadecimal, and a colour made from three parts is
// opaque. That gives the text FF102030 used below.
const juce::Colour kSampleColour(static_cast<juce::uint8>(16), 32, 48);
} // namespace

// Every kind against every conversion, with the exact refusal texts.
TEST(AttributeValue, ConversionTable)
{
    // One row holds a value and the text that Outcome gives for each conversion of it: "value ..."
    // for success, or the exception's kind and message.
    struct Case
    {
        AttributeValue value;
        const char* toBool;
        const char* toInt64;
        const char* toUInt64;
        const char* toDouble;
        // Serves two conversions, to const std::string& and to std::string_view, which have to
        // give the same text and the same refusal.
        const char* toText;
        const char* toColour;
    };
    const std::string numberText = "Number attribute '%' can't implicitly convert to string. Use ToString().";
    // Numbers convert to one another if the value fits: -1 is refused as uint64, and 2^63, one
    // above the largest int64, is refused as int64 but fits uint64. Conversion to bool asks
    // whether the number is nonzero, so -1 gives 1. A fraction is cut off, so 2.9 gives 2. Texts
    // and colours don't turn into numbers through a cast, and numbers don't turn into texts or
    // colours.
    const Case cases[] = {
        {AttributeValue(true), "value 1", "value 1", "value 1", "value 1.000000",
         "invalid_argument: Number attribute '1' can't implicitly convert to string. Use ToString().",
         "invalid_argument: Number attribute '1' can't convert to juce::Colour."},
        {AttributeValue(std::int64_t(-1)), "value 1", "value -1",
         "out_of_range: Attribute value '-1' doesn't fit in an uint64.", "value -1.000000",
         "invalid_argument: Number attribute '-1' can't implicitly convert to string. Use ToString().",
         "invalid_argument: Number attribute '-1' can't convert to juce::Colour."},
        {AttributeValue(std::uint64_t(1) << 63), "value 1",
         "out_of_range: Attribute value '9223372036854775808' doesn't fit in an int64.", "value 9223372036854775808",
         "value 9223372036854775808.000000",
         "invalid_argument: Number attribute '9223372036854775808' can't implicitly convert to string. Use "
         "ToString().",
         "invalid_argument: Number attribute '9223372036854775808' can't convert to juce::Colour."},
        {AttributeValue(2.9), "value 1", "value 2", "value 2", "value 2.900000",
         "invalid_argument: Number attribute '2.900000' can't implicitly convert to string. Use ToString().",
         "invalid_argument: Number attribute '2.900000' can't convert to juce::Colour."},
        {AttributeValue(std::string("abc")), "invalid_argument: std::string attribute 'abc' can't convert to bool.",
         "invalid_argument: std::string attribute 'abc' can't implicitly convert to int. Use ToInt()",
         "invalid_argument: std::string attribute 'abc' can't implicitly convert to unsigned. Use ToUnsigned()",
         "invalid_argument: std::string attribute 'abc' can't implicitly convert to double. Use ToDouble()",
         "value abc",
         "invalid_argument: std::string attribute 'abc' can't implicitly convert to Colour. Use ToColour()"},
        {AttributeValue::Borrowed(kBorrowed),
         "invalid_argument: std::string attribute 'borrowed' can't convert to bool.",
         "invalid_argument: std::string attribute 'borrowed' can't implicitly convert to int. Use ToInt()",
         "invalid_argument: std::string attribute 'borrowed' can't implicitly convert to unsigned. Use ToUnsigned()",
         "invalid_argument: std::string attribute 'borrowed' can't implicitly convert to double. Use ToDouble()",
         "value borrowed",
         "invalid_argument: std::string attribute 'borrowed' can't implicitly convert to Colour. Use ToColour()"},
        {AttributeValue(kSampleColour), "invalid_argument: Colour attribute 'FF102030' can't convert to bool",
         "invalid_argument: Colour attribute 'FF102030' can't convert to int",
         "invalid_argument: Colour attribute 'FF102030' can't convert to int",
         "invalid_argument: Colour attribute 'FF102030' can't convert to double",
         "invalid_argument: Colour attribute 'FF102030' can't implicitly convert to string. Use ToString().",
         "value FF102030"},
    };
    for (const Case& c : cases)
    {
        const AttributeValue& v = c.value;
        // Printed when a check fails, to tell which row of the table it came from.
        const std::string name = v.Describe();
        // The cast stands inside the lambda so that it runs within Outcome's try. Evaluated
        // outside, a refusal would end the test instead of being compared.
        EXPECT_EQ(Outcome([&] { return std::string(static_cast<bool>(v) ? "1" : "0"); }), c.toBool) << name;
        EXPECT_EQ(Outcome([&] { return Text(static_cast<std::int64_t>(v)); }), c.toInt64) << name;
        EXPECT_EQ(Outcome([&] { return Text(static_cast<std::uint64_t>(v)); }), c.toUInt64) << name;
        EXPECT_EQ(Outcome([&] { return Text(static_cast<double>(v)); }), c.toDouble) << name;
        // The lambda's deduced return type is a plain std::string, so the text behind the
        // reference is copied before Outcome uses it.
        EXPECT_EQ(Outcome([&] { return static_cast<const std::string&>(v); }), c.toText) << name;
        EXPECT_EQ(Outcome([&] { return std::string(static_cast<std::string_view>(v)); }), c.toText) << name;
        // The argument true asks for the alpha as well, which gives eight digits such as FF102030
        // instead of six.
        EXPECT_EQ(Outcome([&] { return static_cast<juce::Colour>(v).toDisplayString(true).toStdString(); }), c.toColour)
            << name;
    }
}

TEST(AttributeValue, NumericBoundaries)
{
    // Starts from a double, so the checks below cover the step from floating point to integer,
    // where an out-of-range cast would be undefined behaviour in C++.
    const auto int64Of = [](double v) {
        return Outcome([&] { return Text(static_cast<std::int64_t>(AttributeValue(v))); });
    };
    const auto uint64Of = [](double v) {
        return Outcome([&] { return Text(static_cast<std::uint64_t>(AttributeValue(v))); });
    };
    // This is 2^63. The largest int64, 2^63 - 1, has no exact double and rounds up to this same
    // value, so a check of the form "greater than the maximum as a double" would let it through.
    EXPECT_EQ(int64Of(9223372036854775808.0),
              "out_of_range: Attribute value '9223372036854775808.000000' doesn't fit in an int64.");
    // The lowest int64 is exactly -2^63, which a double can hold, so the range includes its lower
    // end.
    EXPECT_EQ(int64Of(-9223372036854775808.0), "value -9223372036854775808");
    // The fraction is cut toward zero: -2.9 gives -2, not -3.
    EXPECT_EQ(int64Of(-2.9), "value -2");
    // Comparisons with not a number are false, so a range check has to be written such that a
    // false comparison means refusal.
    EXPECT_EQ(int64Of(std::nan("")), "out_of_range: Attribute value 'nan' doesn't fit in an int64.");
    // This is 2^64, one above the largest uint64, and again the value to which that maximum rounds
    // as a double.
    EXPECT_EQ(uint64Of(18446744073709551616.0),
              "out_of_range: Attribute value '18446744073709551616.000000' doesn't fit in an uint64.");
    // Cutting the fraction would give 0, which fits, yet the value is refused: negative input is
    // turned away even when its integer part is zero.
    EXPECT_EQ(uint64Of(-0.5), "out_of_range: Attribute value '-0.500000' doesn't fit in an uint64.");
    EXPECT_EQ(uint64Of(0.0), "value 0");
    // Negative zero compares equal to zero, so it doesn't count as negative and passes.
    EXPECT_EQ(uint64Of(-0.0), "value 0");

    // The narrower types have a check of their own: 2^31 fits int64 but is one above the largest
    // int. The refusal names the type asked for, not the wide one.
    EXPECT_EQ(Outcome([] { return std::to_string(static_cast<int>(AttributeValue(std::int64_t(1) << 31))); }),
              "out_of_range: Attribute value '2147483648' doesn't fit in an int.");
    // Exactly the lowest int, so it's still accepted.
    EXPECT_EQ(Outcome([] { return std::to_string(static_cast<int>(AttributeValue(-2147483648.0))); }),
              "value -2147483648");
    // 2^32 is one above the largest 32-bit unsigned.
    EXPECT_EQ(Outcome([] { return std::to_string(static_cast<unsigned>(AttributeValue(std::uint64_t(1) << 32))); }),
              "out_of_range: Attribute value '4294967296' doesn't fit in an unsigned.");
    // The largest float is about 3.4e38, so 1e39 is refused instead of becoming infinity. The long
    // number is the double nearest to 1e39 written out in full.
    EXPECT_EQ(Outcome([] { return std::to_string(static_cast<float>(AttributeValue(1e39))); }),
              "out_of_range: Attribute value '999999999999999939709166371603178586112.000000' doesn't fit in a float.");
    EXPECT_EQ(Outcome([] { return std::to_string(static_cast<float>(AttributeValue(true))); }), "value 1.000000");
    // Not a number fits in no float, whether given as a number or as a text.
    EXPECT_EQ(Outcome([] { return std::to_string(static_cast<float>(AttributeValue(std::nan("")))); }),
              "out_of_range: Attribute value 'nan' doesn't fit in a float.");
    // A cast would refuse the text for being a text. ToFloat parses it first, so this reaches the
    // float check with a not-a-number value.
    EXPECT_EQ(Outcome([] { return std::to_string(AttributeValue("nan").ToFloat()); }),
              "out_of_range: Attribute value 'nan' doesn't fit in a float.");
}

TEST(AttributeValue, KindsAndTypes)
{
    // A value made without an argument is a bool, not a separate empty kind, so it can't be told
    // from a bool by its kind.
    EXPECT_EQ(AttributeValue().GetKind(), AttributeValue::kKindBool);
    EXPECT_EQ(AttributeValue(3).GetType(), kInt);
    EXPECT_EQ(AttributeValue(3u).GetType(), kUnsigned);
    // There is no separate float type: a float is held as a double and reports kDouble.
    EXPECT_EQ(AttributeValue(3.0f).GetType(), kDouble);
    EXPECT_EQ(AttributeValue("x").GetType(), kText);
    // The kind tells how the value is held, the type what it means. Owned and borrowed texts
    // differ in kind but share kText, so code that compares types treats them alike.
    EXPECT_EQ(AttributeValue::Borrowed(kBorrowed).GetKind(), AttributeValue::kKindBorrowedText);
    EXPECT_EQ(AttributeValue::Borrowed(kBorrowed).GetType(), kText);
    EXPECT_EQ(AttributeValue(kSampleColour).GetType(), kColour);
    // A borrowed text points into its owner: copying copies the pointer.
    std::string owner = "first";
    const AttributeValue borrowed = AttributeValue::Borrowed(owner);
    const AttributeValue copy = borrowed;
    // Changed after both values exist, so reading "second" through the copy shows that neither
    // kept the first text. The owner has to stay alive as long as such values are read.
    owner = "second";
    EXPECT_EQ(static_cast<const std::string&>(copy), "second");
}

TEST(AttributeValue, EqualityConvertsTheOtherValue)
{
    // The unnamed string on the right lives until the comparison is finished, so the borrowed
    // pointer is still valid while it's read.
    EXPECT_TRUE(AttributeValue(std::string("same")) == AttributeValue::Borrowed(std::string("same")));
    EXPECT_TRUE(AttributeValue::Borrowed(kBorrowed) == AttributeValue("borrowed"));
    EXPECT_TRUE(AttributeValue(1) == AttributeValue(true));
    EXPECT_TRUE(AttributeValue(2.0) == AttributeValue(2));
    EXPECT_FALSE(AttributeValue(2.5) == AttributeValue(2));
    // The left side's kind decides how the two are compared: 7 is converted to bool and becomes
    // true. A chain of equal values therefore doesn't mean that the numbers are the same.
    EXPECT_TRUE(AttributeValue(true) == AttributeValue(7));
    EXPECT_TRUE(AttributeValue(kSampleColour) == AttributeValue(juce::Colour(0xFF102030u)));
    // The right side is the one converted, so it's the one refused. Swapping the operands changes
    // the message: here the number can't become a text, and below the text can't become an int.
    EXPECT_EQ(Outcome([] { return std::to_string(AttributeValue("1") == AttributeValue(1)); }),
              "invalid_argument: Number attribute '1' can't implicitly convert to string. Use ToString().");
    EXPECT_EQ(Outcome([] { return std::to_string(AttributeValue(1) == AttributeValue("1")); }),
              "invalid_argument: std::string attribute '1' can't implicitly convert to int. Use ToInt()");
}

TEST(AttributeValue, ExplicitTextConversions)
{
    // The To... methods parse texts, which the casts refuse, so "42" becomes 42 here where a cast
    // to int would throw.
    EXPECT_EQ(AttributeValue("42").ToInt(), 42);
    EXPECT_EQ(AttributeValue("+7").ToInt(), 7);
    EXPECT_EQ(AttributeValue(2.9).ToInt(), 2);
    EXPECT_EQ(AttributeValue("7").ToUnsigned(), 7u);
    EXPECT_DOUBLE_EQ(AttributeValue("2.5").ToDouble(), 2.5);
    EXPECT_FLOAT_EQ(AttributeValue("2.5").ToFloat(), 2.5f);
    EXPECT_TRUE(AttributeValue("1").ToBool());
    EXPECT_FALSE(AttributeValue("false").ToBool());
    EXPECT_EQ(AttributeValue(1.5).ToString(), "1.500000");
    EXPECT_EQ(AttributeValue(true).ToString(), "1");
    EXPECT_EQ(AttributeValue(kSampleColour).ToString(), "FF102030");
    // Eight digits carry their own alpha, 80 here. The six digits below carry none and get FF, so
    // 0x00FF00 becomes the opaque FF00FF00.
    EXPECT_EQ(AttributeValue("80FF0000").ToColour().getARGB(), 0x80FF0000u);
    EXPECT_EQ(AttributeValue("0x00FF00").ToColour().getARGB(), 0xFF00FF00u);
    // An unsigned number is taken directly as the packed alpha, red, green and blue value.
    EXPECT_EQ(AttributeValue(0xFF0000FFu).ToColour().getARGB(), 0xFF0000FFu);
    // The whole text has to be a number: "4x" is refused instead of giving the leading 4.
    EXPECT_THROW(AttributeValue("4x").ToInt(), std::invalid_argument);
    // Well formed, but above the largest int, 2147483647. That is reported as out of range, while
    // text that is no number is an invalid argument.
    EXPECT_THROW(AttributeValue("99999999999").ToInt(), std::out_of_range);
    EXPECT_THROW(AttributeValue("-1").ToUnsigned(), std::out_of_range);
    // Too large for a double, yet reported as an invalid argument, unlike the integer overflow
    // above. Callers that tell the two exceptions apart depend on this.
    EXPECT_THROW(AttributeValue("1e999").ToDouble(), std::invalid_argument);
    EXPECT_THROW(AttributeValue("maybe").ToBool(), std::invalid_argument);
    EXPECT_THROW(AttributeValue("red").ToColour(), std::invalid_argument);
    // A double is no packed colour, even though an unsigned number is accepted above.
    EXPECT_THROW(AttributeValue(1.5).ToColour(), std::invalid_argument);
    EXPECT_THROW(AttributeValue(kSampleColour).ToInt(), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Declared attributes

namespace
{
// Covers the ways to declare an attribute: bound to a member, declared without a member, and with
// a getter and setter written by hand.
class Base : public AttributesHolder
{
public:
    const AttributeDefinitions& GetAttributeDefinitions() const override
    {
        // Built on the first call and then shared by all objects of the class. The accessors
        // therefore receive the holder as an argument and must not capture one particular object.
        static const AttributeDefinitions kTable = [] {
            AttributeDefinitions table;
            table.mKindName = "base";
            DeclareMemberAttribute(table, "size", &Base::mSize, AttributeValue(1.0));
            DeclareMemberAttribute(table, "name", &Base::mName, AttributeValue(std::string()));
            DeclareMemberAttribute(table, "count", &Base::mCount, AttributeValue(0));
            DeclareMemberAttribute(table, "on", &Base::mOn, AttributeValue(false));
            DeclareMemberAttribute(table, "colour", &Base::mColour, AttributeValue(juce::Colour()));
            // No member stands behind this one: reads give the default 5, and writes have no
            // effect.
            DeclareAttribute(table, "declared-only", AttributeValue(5));
            AttributeDefinition locked;
            locked.mType = kInt;
            // The cast to a reference throws std::bad_cast if the holder is of another class,
            // instead of reading memory that isn't a Base.
            locked.mGetter = [](const AttributesHolder& holder) {
                return AttributeValue(dynamic_cast<const Base&>(holder).mLocked);
            };
            locked.mSetter = [](AttributesHolder& holder, const AttributeValue& value) {
                // ToInt also parses texts, so this setter accepts more than the member attributes,
                // which refuse the text "13".
                dynamic_cast<Base&>(holder).mLocked = value.ToInt();
            };
            // Keeps the attribute out of CopyAttributesFrom, while reading and writing it by name
            // go through the accessors above.
            locked.mFlags = kAttributeNotCopied;
            Declare(table, "locked", std::move(locked));
            return table;
        }();
        return kTable;
    }

    // Public so that the tests can change and inspect members without going through the accessors.
    // The initial values repeat the declared defaults, which the table doesn't write into the
    // object.
    float mSize = 1.0f;
    std::string mName;
    int mCount = 0;
    bool mOn = false;
    juce::Colour mColour;
    int mLocked = 0;
};

// Re-declares "count" with another default and an accessor that counts its calls.
class Derived : public Base
{
public:
    const AttributeDefinitions& GetAttributeDefinitions() const override
    {
        // The table is static, but building it needs an object to call Base's version on. The
        // first object asked provides that, and the finished table keeps no pointer to it.
        static const AttributeDefinitions kTable = [base = static_cast<const Base*>(this)] {
            // The qualified name turns off virtual dispatch. A plain call would come back to this
            // function while its static table is still being initialised. The result is copied, so
            // changes here don't reach Base's table.
            AttributeDefinitions table = base->Base::GetAttributeDefinitions();
            table.mKindName = "derived";
            AttributeDefinition count;
            count.mType = kInt;
            // A default in the table only: the member itself still starts at the 0 given in Base.
            count.mDefault = AttributeValue(10);
            count.mGetter = [](const AttributesHolder& holder) {
                return AttributeValue(dynamic_cast<const Derived&>(holder).mCount);
            };
            count.mSetter = [](AttributesHolder& holder, const AttributeValue& value) {
                auto& derived = dynamic_cast<Derived&>(holder);
                derived.mCount = value.ToInt();
                // Lets the copy tests see whether the setter ran, which the value of mCount alone
                // can't show when both sides were equal.
                ++derived.mSetterCalls;
            };
            // Replaces the inherited "count" entry, so the table keeps the same number of
            // attributes as Base's.
            Declare(table, "count", std::move(count));
            return table;
        }();
        return kTable;
    }
    int mSetterCalls = 0;
};

// An unrelated class sharing some names.
class Other : public AttributesHolder
{
public:
    const AttributeDefinitions& GetAttributeDefinitions() const override
    {
        static const AttributeDefinitions kTable = [] {
            AttributeDefinitions table;
            table.mKindName = "other";
            // A double here and a float in Base, but the attribute is still copied between the two
            // classes.
            DeclareMemberAttribute(table, "size", &Other::mSize, AttributeValue(0.0));
            // Same name, another type: not copied.
            DeclareMemberAttribute(table, "name", &Other::mNameNumber, AttributeValue(0));
            DeclareMemberAttribute(table, "on", &Other::mOn, AttributeValue(false));
            return table;
        }();
        return kTable;
    }
    double mSize = 0.0;
    int mNameNumber = 0;
    bool mOn = false;
};
} // namespace

TEST(AttributesHolder, GetAndSetByName)
{
    Base object;
    object.SetAttribute("size", AttributeValue(2.5));
    object.SetAttribute("name", AttributeValue("knob"));
    object.SetAttribute("count", AttributeValue(12));
    // The number goes through the conversion to bool, so 1 turns the member on.
    object.SetAttribute("on", AttributeValue(1));
    object.SetAttribute("colour", AttributeValue(kSampleColour));
    EXPECT_FLOAT_EQ(object.mSize, 2.5f);
    EXPECT_EQ(object.mName, "knob");
    EXPECT_EQ(object.mCount, 12);
    EXPECT_TRUE(object.mOn);
    EXPECT_EQ(object.mColour, kSampleColour);
    // Texts are handed out borrowed.
    EXPECT_EQ(object.GetAttribute("name").GetKind(), AttributeValue::kKindBorrowedText);
    // 2.5 has an exact float form, so passing through the float member loses nothing and the
    // doubles can be compared directly.
    EXPECT_DOUBLE_EQ(static_cast<double>(object.GetAttribute("size")), 2.5);

    // A declared-only attribute keeps its default whatever is written.
    object.SetAttribute("declared-only", AttributeValue(99));
    EXPECT_EQ(static_cast<int>(object.GetAttribute("declared-only")), 5);
    // The value 3 includes flag 2, the one that keeps an attribute out of copies.
    EXPECT_EQ(GetAttributeFromMap(object.GetAttributeDefinitions(), "declared-only").mFlags, 3u);

    // Written out because the message is checked too. FAIL covers the case where nothing is
    // thrown, which would otherwise pass unnoticed.
    try
    {
        object.GetAttribute("missing");
        FAIL();
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "attribute missing not found.");
    }
    EXPECT_THROW(object.SetAttribute("missing", AttributeValue(1)), std::out_of_range);
    // A refused conversion leaves the member as it was.
    EXPECT_THROW(object.SetAttribute("count", AttributeValue(kSampleColour)), std::invalid_argument);
    // Members take the checked conversions: a text is no number.
    EXPECT_THROW(object.SetAttribute("count", AttributeValue("13")), std::invalid_argument);
    EXPECT_EQ(object.mCount, 12);
    // Not a number never reaches a float member.
    EXPECT_THROW(object.SetAttribute("size", AttributeValue(std::nan(""))), std::out_of_range);
    EXPECT_FLOAT_EQ(object.mSize, 2.5f);
}

TEST(AttributesHolder, DeclaringTwiceKeepsTheSecond)
{
    AttributeDefinitions table;
    // Can be called without an object: declaring only fills the table handed in.
    AttributesHolder::DeclareAttribute(table, "x", AttributeValue(1));
    AttributesHolder::DeclareAttribute(table, "x", AttributeValue("text"));
    ASSERT_EQ(table.mDefinitions.size(), 1u);
    // The type follows the default value of the last declaration, here a text, and nothing of the
    // earlier number remains.
    EXPECT_EQ(GetAttributeFromMap(table, "x").mType, kText);

    const Base base;
    const Derived derived;
    // The same name has default 10 in one table and 0 in the other, which shows that Derived
    // changed its own copy.
    EXPECT_EQ(GetAttributeFromMap(derived.GetAttributeDefinitions(), "count").mDefault.ToInt(), 10);
    EXPECT_EQ(GetAttributeFromMap(base.GetAttributeDefinitions(), "count").mDefault.ToInt(), 0);
    EXPECT_EQ(derived.GetAttributeDefinitions().mKindName, "derived");
    EXPECT_EQ(derived.GetAttributeDefinitions().mDefinitions.size(),
              base.GetAttributeDefinitions().mDefinitions.size());
}

TEST(AttributesHolder, CopyWithinOneClass)
{
    Derived source;
    Derived destination;
    destination.CopyAttributesFrom(source);
    EXPECT_EQ(destination.mSetterCalls, 0) << "all values equal: no setter runs";

    source.mCount = 3;
    source.mName = "copied";
    source.mLocked = 7;
    destination.CopyAttributesFrom(source);
    // "count" and "name" both differ, but only the setter of "count" keeps a tally, so one call is
    // expected.
    EXPECT_EQ(destination.mSetterCalls, 1);
    EXPECT_EQ(destination.mCount, 3);
    EXPECT_EQ(destination.mName, "copied");
    EXPECT_EQ(destination.mLocked, 0) << "flag 2 keeps it out of the copy";
}

TEST(AttributesHolder, CopyBetweenRelatedAndUnrelatedClasses)
{
    Base base;
    base.mCount = 4;
    Derived derived;
    derived.CopyAttributesFrom(base);
    EXPECT_EQ(derived.mCount, 4);
    // The source's table is Base's, yet the counting setter ran: the destination writes through
    // its own definition.
    EXPECT_EQ(derived.mSetterCalls, 1);

    Other other;
    other.mSize = 8.0;
    other.mNameNumber = 5;
    other.mOn = true;
    Base target;
    target.mName = "kept";
    // Attributes are matched by name and type. "name" is a number in the source and a text here,
    // and since a number is refused as a text, the copy has to skip it instead of trying the
    // conversion.
    target.CopyAttributesFrom(other);
    EXPECT_FLOAT_EQ(target.mSize, 8.0f);
    EXPECT_TRUE(target.mOn);
    EXPECT_EQ(target.mName, "kept") << "same name, another type";
}

TEST(AttributesHolder, NameHashIsFnv1a)
{
    // With no byte to mix in, the result is the 64-bit FNV offset basis itself.
    EXPECT_EQ(HashAttributeName(""), 14695981039346656037ull);
    // FNV-1a applies the exclusive or before the multiplication. The opposite order, FNV-1, gives
    // other numbers for these names.
    EXPECT_EQ(HashAttributeName("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(HashAttributeName("foobar"), 0x85944171f73967e8ull);
}

namespace
{
// Keeps a single image path and records the calls it receives, so the test can see what the
// attribute's accessors pass on.
class ImageOwner : public AttributesHolder, public IImageAttributeOwner
{
public:
    const AttributeDefinitions& GetAttributeDefinitions() const override
    {
        static const AttributeDefinitions kTable = [] {
            AttributeDefinitions table;
            // No member is named: the attribute reads and writes through the two overridden image
            // methods below.
            DeclareImageAttribute(table, "bg-image");
            return table;
        }();
        return kTable;
    }
    std::string GetImageEntryPath(std::string_view entry) const override
    {
        // Other entries give an empty path instead of an error.
        return entry == "bg-image" ? mPath : std::string();
    }
    bool SetDrawableImage(std::string_view entry, const std::string& image, bool warn) override
    {
        mCalls.push_back(std::string(entry) + "=" + image + (warn ? " warn" : ""));
        // The stored path differs from the name handed in, so a read that returns it must have
        // asked GetImageEntryPath and not remembered the written text.
        mPath = "/images/" + image;
        return true;
    }
    std::string mPath;
    std::vector<std::string> mCalls;
};
} // namespace

TEST(AttributesHolder, ImageAttributesGoThroughTheImageEntries)
{
    ImageOwner owner;
    EXPECT_EQ(owner.GetAttribute("bg-image").ToString(), "");
    owner.SetAttribute("bg-image", AttributeValue("knob.png"));
    // Exactly one call, with the warn argument set: the attribute's setter asks for warnings
    // itself.
    EXPECT_EQ(owner.mCalls, (std::vector<std::string>{"bg-image=knob.png warn"}));
    EXPECT_EQ(owner.GetAttribute("bg-image").ToString(), "/images/knob.png");
    const AttributeDefinition& definition = GetAttributeFromMap(owner.GetAttributeDefinitions(), "bg-image");
    // Flag 4 alone: flag 2, which keeps an attribute out of copies, isn't set for images.
    EXPECT_EQ(definition.mFlags, 4u);
    EXPECT_EQ(definition.mType, kText);
}

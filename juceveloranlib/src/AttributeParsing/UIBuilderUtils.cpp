/*
 * Turns the attributes and control elements of GUI XML into values, colours and callback calls. An
 * attribute is looked up on the element and then on its style, substituted or evaluated against
 * the constant tables of ParsingContext, and converted with a range check. BuildArrayNodes is the
 * centre of the expansion: it handles for, if, with, array and template elements itself, recurses
 * into their bodies and passes ordinary elements to the caller's function. Loops, definitions and
 * instances communicate with their bodies through the shared constant tables, so their names are
 * published before a body is walked and erased after it. Failures are thrown as CException.
 */
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "basictools/Timing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

// Errors are located at this source (lambdas would name "operator()").
#define DECLUI_THROW(message)                                                                                          \
    throw ::Veloran::CException((message), "juceveloranlib/src/DeclarativeUI/UIBuilderUtils", __LINE__)

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
const char* const kGuiChannel = "gui";

// Numbers in messages are written without the locale: "%f" is six decimals.
std::string FixedText(double value)
{
    // NaN and the infinities get fixed words here, so a NaN with its sign bit set also reads
    // "nan".
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that is 317 characters. The conversion therefore fits, and its error code needs no test.
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

// Writes no decimals, so 12.0 becomes "12". Callers pass values that are already truncated;
// another value would be rounded here and the message would show a number that was not the one
// compared.
std::string WholeText(double value)
{
    if (!std::isfinite(value))
        return FixedText(value);
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0);
    return std::string(buffer.data(), result.ptr);
}

// With the context "if" and the name "constant" the text is "if: Attribute (constant) required not
// defined"; an empty context drops the prefix and its colon.
std::string RequiredMessage(std::string_view name, const std::string& contextText)
{
    std::string message;
    if (!contextText.empty())
        message = contextText + ": ";
    message += "Attribute (";
    message += name;
    message += ") required not defined";
    return message;
}

// "a" for the first variable, "a" + k for the k-th.
std::string Numbered(const char* base, int k)
{
    // The first name has no number: k = 1 gives "src" and k = 2 gives "src2", so an attribute
    // spelled "src1" is not found by the loops that count with this.
    return k == 1 ? std::string(base) : std::string(base) + std::to_string(k);
}

bool IsSingleLetter(std::string_view text)
{
    return text.size() == 1 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

bool IsLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// The argument must be an ASCII letter. Case is dropped: 'c' and 'C' both give 2, which lets
// mixed-case bounds be compared.
int LetterIndex(char c)
{
    return IsLowerLetter(c) ? c - 'a' : c - 'A';
}

// The whole text must be one number: "1.5x" and " 1.5" are refused. For "1.5x" the value has
// already been written when false is returned, so callers must use it after true or reset it
// themselves.
bool ReadWholeDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Converts the evaluated double to T; throws for a value T can't hold.
// The prefix is "" (optional form) or context + ": " (required form).
struct Conversion
{
    // Held by reference, so the string must outlive the object. The callers build a Conversion as
    // a temporary next to a string that lives at least as long.
    const std::string& prefix;
    std::string_view name;

    [[noreturn]] void TooBig(const std::string& value, const std::string& maximum) const
    {
        std::string message = prefix + "attribute ";
        message += name;
        message += " too big: " + value + " (max " + maximum + ")";
        DECLUI_THROW(message);
    }
    [[noreturn]] void OutOfRange(const std::string& value) const
    {
        std::string message = prefix + "attribute ";
        message += name;
        message += " out of range: " + value;
        DECLUI_THROW(message);
    }

    // The fraction is cut before the limit is tested: with a maximum of 10, 10.9 passes as 10 and
    // 11 throws.
    int operator()(double value, int maximum) const
    {
        // NaN compares false with both bounds below and would reach the cast, whose result is
        // undefined for it.
        if (std::isnan(value))
            OutOfRange("nan");
        const double truncated = std::trunc(value);
        if (truncated > static_cast<double>(maximum))
            TooBig(WholeText(truncated), std::to_string(maximum));
        // This bound protects the cast and is no caller's limit; negative values down to the
        // smallest int are accepted.
        if (truncated < static_cast<double>(std::numeric_limits<int>::min()))
            OutOfRange(WholeText(truncated));
        return static_cast<int>(truncated);
    }

    // Accepts the signed and the unsigned 64-bit range. The upper bound is written as a double
    // because the largest 64-bit integer has no exact double and would round up to 2^64.
    std::uint64_t operator()(double value, std::uint64_t maximum) const
    {
        if (std::isnan(value))
            OutOfRange("nan");
        const double truncated = std::trunc(value);
        // 2^64 and above can't be held.
        if (truncated >= 18446744073709551616.0)
            TooBig(WholeText(truncated), std::to_string(maximum));
        // Below -2^63 the step through the signed type would be undefined. From there up to -1 the
        // value wraps: -1 becomes 18446744073709551615.
        if (truncated < -9223372036854775808.0)
            OutOfRange(WholeText(truncated));
        // A negative value wraps to a large unsigned value.
        const std::uint64_t converted = truncated < 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated))
                                                      : static_cast<std::uint64_t>(truncated);
        // Tested after the wrap, so a negative input passes when the caller's maximum is large
        // enough for the wrapped value; with a maximum of 100, -1 is reported as too big.
        if (converted > maximum)
            TooBig(std::to_string(converted), std::to_string(maximum));
        return converted;
    }

    // A finite value outside the float range is refused before the cast, which would be undefined.
    // Infinities and NaN can be cast: positive infinity then fails against a finite maximum, while
    // negative infinity and NaN are returned.
    float operator()(double value, float maximum) const
    {
        constexpr double kLargest = std::numeric_limits<float>::max();
        if (std::isfinite(value) && std::fabs(value) > kLargest)
        {
            if (value > 0)
                TooBig(FixedText(value), FixedText(maximum));
            OutOfRange(FixedText(value));
        }
        const float converted = static_cast<float>(value);
        if (maximum < converted)
            TooBig(FixedText(converted), FixedText(maximum));
        return converted;
    }

    // NaN is returned unchanged, because the comparison with the maximum is false for it.
    double operator()(double value, double maximum) const
    {
        if (maximum < value)
            TooBig(FixedText(value), FixedText(maximum));
        return value;
    }

    // A value other than zero is true, so 0.5, -1 and NaN all count as true. A maximum of false
    // admits nothing but zero.
    bool operator()(double value, bool maximum) const
    {
        const bool converted = value != 0.0;
        if (maximum < converted)
            TooBig(converted ? "1" : "0", maximum ? "1" : "0");
        return converted;
    }
};

// Reports the first key, in map order, that contains the text or is contained in it: "NUM"
// conflicts with "NUMBER" whichever of them is in the map. An exact match counts too, and an empty
// text matches the first key of a non-empty map. Without a match the output is cleared, so an
// earlier result can't be mistaken for a new one.
template <class Map>
bool FindKeyInMap(const std::string& text, const Map& map, std::string& found)
{
    for (const auto& entry : map)
    {
        const std::string& key = entry.first;
        if (key.find(text) != std::string::npos || text.find(key) != std::string::npos)
        {
            found = key;
            return true;
        }
    }
    found.clear();
    return false;
}

// Takes "#", "0x" or no prefix, followed by exactly six or eight hexadecimal digits. Six digits
// mean an opaque colour: "#102030" gives 0xFF102030, while "#80102030" keeps its own alpha of
// 0x80.
std::optional<Colour32> ParseColourLiteral(const std::string& text)
{
    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // Counted after the prefix is removed, so "0x1234" is refused although the text has six
    // characters.
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Parsing stops at the first character that is no digit; without the pointer test "12345G"
    // would be read as 0x12345.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return std::nullopt;
    return digits.size() == 6 ? (0xFF000000u | value) : value;
}

// Keeps the nesting of walks bounded.
class DepthGuard
{
public:
    // Throws before the increment. The destructor of an object whose constructor threw does not
    // run, so the counter stays balanced.
    explicit DepthGuard(ParsingContext& context) : mContext(context)
    {
        if (mContext.mExpansionDepth >= kMaxExpansionDepth)
            DECLUI_THROW("Template elements nested too deeply (more than " + std::to_string(kMaxExpansionDepth) +
                         " levels)");
        ++mContext.mExpansionDepth;
    }
    ~DepthGuard() { --mContext.mExpansionDepth; }
    // A copy would lower the counter a second time when it is destroyed.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    ParsingContext& mContext;
};

// Marks a template as being expanded.
class OpenTemplateGuard
{
public:
    // Searches the whole stack of open ids and not just its top, so a template that reaches itself
    // through another one, a to b to a, is refused as well.
    OpenTemplateGuard(ParsingContext& context, const std::string& id) : mContext(context)
    {
        if (std::find(mContext.mOpenTemplates.begin(), mContext.mOpenTemplates.end(), id) !=
            mContext.mOpenTemplates.end())
            DECLUI_THROW(std::string("template:") + " recursive use of id '" + id + "'");
        mContext.mOpenTemplates.push_back(id);
    }
    // Removes the last id, which is this guard's own as long as guards are local objects and end
    // in the reverse order of their creation.
    ~OpenTemplateGuard() { mContext.mOpenTemplates.pop_back(); }
    OpenTemplateGuard(const OpenTemplateGuard&) = delete;
    OpenTemplateGuard& operator=(const OpenTemplateGuard&) = delete;

private:
    ParsingContext& mContext;
};

const char* const kRefusedArrayMessage =
    "<array> and <replace> nodes are not supported in this context. Use <for> instead.";

// The caller keeps the returned timer in the scope of the expansion, so its lifetime covers that
// work. It stays empty without kTimeExpansions or when the child has no title; a missing title on
// the parent just leaves that part of the label empty.
std::optional<CTiming> StartTimer(const XmlTools::Node* parent, const XmlTools::Node* child, unsigned flags)
{
    std::optional<CTiming> timer;
    if ((flags & kTimeExpansions) == 0)
        return timer;
    const XmlTools::Attribute* title = FindAttribute("title", child, nullptr);
    if (title == nullptr)
        return timer;
    const XmlTools::Attribute* parentTitle = FindAttribute("title", parent, nullptr);
    timer.emplace("Build Array " + ValueOf(title) + " - parent : " + (parentTitle ? ValueOf(parentTitle) : ""), 2,
                  true);
    return timer;
}

void ExpandFor(const XmlTools::Node* forNode, ParsingContext& context, const std::string& name,
               const NodeFunction& function, unsigned flags)
{
    // Parsed once before the first round, so changes that the body makes to the constants don't
    // move the loop's bounds. The list holds at least one variable, because a "for" without "src"
    // throws; with an empty list the loop below would not end.
    std::vector<ForLoopVariable> variables = ParseForNode(forNode, context);
    std::map<std::string, double>* numeric =
        (flags & kPublishNumericConstants) != 0 ? &context.mNumericConstants : nullptr;
    for (;;)
    {
        bool all = true;
        // Next stands to the left of && so that it runs for each variable even when an earlier one
        // has ended. With the operands swapped, later variables would miss the call in which they
        // erase their constants.
        for (ForLoopVariable& variable : variables)
            all = variable.Next(context.mStringConstants, numeric) && all;
        if (!all)
            break;
        // The body is walked with the caller's name and flags, so nested loops, conditions and
        // templates expand in it under the same rules.
        BuildArrayNodes(forNode, context, name, function, flags);
    }
}

void ExpandIf(const XmlTools::Node* ifNode, ParsingContext& context, const std::string& name,
              const NodeFunction& function, unsigned flags)
{
    const std::string text = GetRequiredAttribute("constant", ifNode, nullptr, context.mStringConstants, "if");
    // The fraction is cut toward zero: a constant of 1.9 counts as 1 and holds, 0.9 counts as 0
    // and does not.
    const int value =
        TruncateToInt(ArithmeticExpression::evaluate(text, context.mNumericConstants), "<if>: constant " + text);
    // The attribute's presence switches the test and its value is not read. Without it the value
    // must be exactly 1, so 2 fails; with it 2 holds, while 0 and -1 still fail.
    const bool holds = FindAttribute("positive_or_negative", ifNode, nullptr) != nullptr ? value >= 1 : value == 1;
    if (holds)
        BuildArrayNodes(ifNode, context, name, function, flags);
}

void LogMessageNode(const XmlTools::Node* messageNode, ParsingContext& context)
{
    CLog* const log = CSingleton<CLog>::GetInstance();
    // Leaves before anything is substituted or evaluated, so with the channel off the expression
    // in an "eval" message is not computed either.
    if (!log->IsEnabled(kGuiChannel, kLogNotice))
        return;
    const XmlTools::Attribute* title = FindAttribute("title", messageNode, nullptr);
    const XmlTools::Attribute* textAttribute = FindAttribute("text", messageNode, nullptr);
    const std::string text = SubstituteConstants(textAttribute ? ValueOf(textAttribute) : "", context.mStringConstants);
    std::string line = "[XML][DEBUG] Message node " + (title ? ValueOf(title) : "") + ": " + text;
    if (FindAttribute("eval", messageNode, nullptr) != nullptr)
    {
        const double value = ArithmeticExpression::evaluate(text, context.mNumericConstants);
        const double truncated = std::trunc(value);
        // Casting a double outside the int range is undefined, so such a value is logged with its
        // decimals. Within the range the whole part is shown: 3.7 is logged as 3.
        const bool fits = std::isfinite(truncated) && truncated >= std::numeric_limits<int>::min() &&
                          truncated <= std::numeric_limits<int>::max();
        line += ". Evaluated to: " + (fits ? std::to_string(static_cast<int>(truncated)) : FixedText(value));
    }
    log->Log(kGuiChannel, kLogNotice, line);
}

void ExpandTemplateInstance(const XmlTools::Node* instance, std::string_view elementName, ParsingContext& context,
                            const std::string& name, const NodeFunction& function, unsigned flags)
{
    // Nine is the length of "template:". The caller has checked that the name is longer, so the id
    // has at least one character.
    const std::string id(elementName.substr(9));
    const auto found = context.mComponentTemplates.find(id);
    if (found == context.mComponentTemplates.end())
        DECLUI_THROW(std::string("template:") + " invalid id: '" + id + "' not found in the component template map");
    // Copies: the callback may register further templates.
    const XmlTools::Node* const definition = found->second.mNode;
    // The local copy also has to outlive the remover declared further down, which refers to it;
    // locals are destroyed in reverse order, so it does.
    const std::vector<TemplateAttribute> parameters = found->second.mParameters;

    // Opened before the instance's attributes are read and published, so a recursive use is
    // reported before it touches the constants of the outer instance.
    OpenTemplateGuard open(context, id);
    const TemplateInstanceAttributes attributes = ComponentTemplate::ReadInstanceAttributes(instance);
    ComponentTemplate::ApplyAttributes(attributes, context, parameters);
    // The instance's constants go also when its body fails: a caller that
    // goes on (a GUI reloaded after an error) must not see them.
    struct RemoveOnExit
    {
        ParsingContext& mContext;
        const std::vector<TemplateAttribute>& mParameters;
        ~RemoveOnExit() { ComponentTemplate::RemoveAttributes(mContext, mParameters); }
    } remove{context, parameters};
    // On leaving, the parameter constants are erased first and the id is closed after that, the
    // reverse of the order in which they were set up.
    BuildArrayNodes(definition, context, name, function, flags);
}
} // namespace

// The element is searched before the style, so its own attribute overrides the style's attribute
// of the same name. A null style is skipped and a null element throws. The result points into the
// document, and null means that neither holds the name.
const XmlTools::Attribute* FindAttribute(std::string_view name, const XmlTools::Node* element,
                                         const XmlTools::Node* style)
{
    if (element == nullptr)
        DECLUI_THROW("Node null when accessing to attribute " + std::string(name));
    for (const XmlTools::Node* node : {element, style})
    {
        if (node == nullptr)
            continue;
        for (const XmlTools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            if (NameOf(attribute) == name)
                return attribute;
        }
    }
    return nullptr;
}

// Records the names of the element and its style in a bit set of 256 slots. It is taken once: an
// attribute added to either node later may be reported as absent, so the lookup has to be built
// after the nodes are complete.
AttributeLookup::AttributeLookup(const XmlTools::Node* element, const XmlTools::Node* style)
    : mElement(element), mStyle(style)
{
    for (const XmlTools::Node* node : {element, style})
    {
        if (node == nullptr)
            continue;
        for (const XmlTools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const std::size_t slot = Slot(NameOf(attribute));
            // The slot is split into word and bit: slot 130 sets bit 2 of word 2.
            mNames[slot / 64] |= std::uint64_t{1} << (slot % 64);
        }
    }
}

std::size_t AttributeLookup::Slot(std::string_view name)
{
    // A few characters and the length: hashing whole names cost more than the
    // walks it saves. Names that share them only cost a walk.
    const std::size_t size = name.size();
    // Goes through unsigned char, since a negative char would be sign-extended and spill into the
    // other fields of the key.
    const auto at = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(name[i])}; };
    std::uint64_t key = size & 0xFFu;
    // Packs the first, middle, last and second character above the length. In a five-letter name
    // the character at index 3 is not read, so two names that differ there alone share a slot. An
    // empty name has no characters to read and keeps a key of 0.
    if (size != 0)
        key |= at(0) << 8 | at(size / 2) << 16 | at(size - 1) << 24 | at(std::min<std::size_t>(1, size - 1)) << 32;
    static_assert(kWords * 64 == 256);
    // The top eight bits of the product give a slot from 0 to 255, which is why the set must have
    // exactly 256 bits.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 56);
}

// False is certain: neither node had the name when the lookup was built. True may come from
// another name in the same slot, so the caller still has to search.
bool AttributeLookup::MayHold(std::string_view name) const
{
    const std::size_t slot = Slot(name);
    return (mNames[slot / 64] >> (slot % 64) & 1u) != 0;
}

const XmlTools::Attribute* AttributeLookup::Find(std::string_view name) const
{
    // A null element is let through on purpose of the call below, which throws for it; returning
    // null here would turn that error into a missing attribute.
    if (mElement != nullptr && !MayHold(name))
        return nullptr;
    return FindAttribute(name, mElement, mStyle);
}

// Looks at direct children and returns the first match. The type test leaves out text, comments
// and other nodes that are not elements. The element itself must not be null.
const XmlTools::Node* FindChildElement(const XmlTools::Node* element, std::string_view name)
{
    for (const XmlTools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element && NameOf(child) == name)
            return child;
    }
    return nullptr;
}

// The name is tried as written and then with string constants substituted, so a style whose name
// matches the raw text wins. No attribute means no style and gives null; a name that matches
// neither way throws with the text as written.
const XmlTools::Node* GetPredefinedStyle(const XmlTools::Attribute* styleAttribute,
                                         const std::map<std::string, XmlTools::Node*>& styles,
                                         const std::map<std::string, std::string>& stringConstants)
{
    if (styleAttribute == nullptr)
        return nullptr;
    const std::string written = ValueOf(styleAttribute);
    if (const auto found = styles.find(written); found != styles.end())
        return found->second;
    if (const auto found = styles.find(SubstituteConstants(written, stringConstants)); found != styles.end())
        return found->second;
    DECLUI_THROW("Style " + written + " not existing");
}

const XmlTools::Node* GetPredefinedStyle(const XmlTools::Node* element, const ParsingContext& context)
{
    // Looked up on the element alone, since the style is what is being determined here.
    return GetPredefinedStyle(FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles,
                              context.mStringConstants);
}

std::string SubstituteConstants(const std::string& text, const std::map<std::string, std::string>& stringConstants)
{
    return ExpandVariables(text, stringConstants);
}

// Only absence is an error: an attribute that is present with an empty value counts as defined.
std::string GetRequiredAttribute(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                                 const std::map<std::string, std::string>& stringConstants,
                                 const std::string& contextText)
{
    const XmlTools::Attribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        DECLUI_THROW(RequiredMessage(name, contextText));
    return SubstituteConstants(ValueOf(attribute), stringConstants);
}

std::string GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                                  const std::string& defaultText,
                                  const std::map<std::string, std::string>& stringConstants)
{
    const XmlTools::Attribute* attribute = FindAttribute(name, element, style);
    // The default is returned as given; constants in it are not substituted, unlike those in an
    // attribute's text.
    if (attribute == nullptr)
        return defaultText;
    return SubstituteConstants(ValueOf(attribute), stringConstants);
}

namespace
{
// Shared core of the numeric readers. The default is returned without a test against the maximum,
// so 200 comes back even when the maximum is 100. The text is evaluated with the numeric
// constants; string constants are not substituted into it first.
template <class T>
T ValueOrDefault(const XmlTools::Attribute* attribute, std::string_view name, T defaultValue,
                 const std::map<std::string, double>& numericConstants, T maximum,
                 const std::string& prefix = std::string())
{
    if (attribute == nullptr)
        return defaultValue;
    const double value = ArithmeticExpression::evaluate(ValueOf(attribute), numericConstants);
    return Conversion{prefix, name}(value, maximum);
}
} // namespace

int GetOwnedAttributeOrDefault(const std::string& owner, std::string_view name, const XmlTools::Node* element,
                               const XmlTools::Node* style, int defaultValue,
                               const std::map<std::string, double>& numericConstants, int maximum)
{
    // With the owner "knob" a message reads "knob: attribute width too big: 12 (max 10)". An empty
    // owner adds no prefix.
    return ValueOrDefault(FindAttribute(name, element, style), name, defaultValue, numericConstants, maximum,
                          owner.empty() ? owner : owner + ": ");
}

template <class T>
T GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                        T defaultValue, const std::map<std::string, double>& numericConstants, T maximum)
{
    return ValueOrDefault(FindAttribute(name, element, style), name, defaultValue, numericConstants, maximum);
}

// Gives the same result as the form with element and style, but a name that the lookup rules out
// costs no walk over the attributes. This suits readers that ask one element for many optional
// names.
template <class T>
T GetAttributeOrDefault(std::string_view name, const AttributeLookup& lookup, T defaultValue,
                        const std::map<std::string, double>& numericConstants, T maximum)
{
    return ValueOrDefault(lookup.Find(name), name, defaultValue, numericConstants, maximum);
}

template <class T>
T GetRequiredAttributeAs(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                         const std::map<std::string, double>& numericConstants, const std::string& contextText,
                         T maximum)
{
    const XmlTools::Attribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        DECLUI_THROW(RequiredMessage(name, contextText));
    const double value = ArithmeticExpression::evaluate(ValueOf(attribute), numericConstants);
    // A named string and not a temporary member, because Conversion keeps a reference to it.
    const std::string prefix = contextText + ": ";
    return Conversion{prefix, name}(value, maximum);
}

// The templates are defined in this source, so other sources can link just the types instantiated
// here. A new type needs a line in this list and a matching overload in Conversion.
template int GetAttributeOrDefault<int>(std::string_view, const XmlTools::Node*, const XmlTools::Node*, int,
                                        const std::map<std::string, double>&, int);
template float GetAttributeOrDefault<float>(std::string_view, const XmlTools::Node*, const XmlTools::Node*, float,
                                            const std::map<std::string, double>&, float);
template double GetAttributeOrDefault<double>(std::string_view, const XmlTools::Node*, const XmlTools::Node*, double,
                                              const std::map<std::string, double>&, double);
template std::uint64_t GetAttributeOrDefault<std::uint64_t>(std::string_view, const XmlTools::Node*,
                                                            const XmlTools::Node*, std::uint64_t,
                                                            const std::map<std::string, double>&, std::uint64_t);
template bool GetAttributeOrDefault<bool>(std::string_view, const XmlTools::Node*, const XmlTools::Node*, bool,
                                          const std::map<std::string, double>&, bool);
// The lookup form exists for int, float and double; std::uint64_t and bool are available through
// the form with element and style.
template int GetAttributeOrDefault<int>(std::string_view, const AttributeLookup&, int,
                                        const std::map<std::string, double>&, int);
template float GetAttributeOrDefault<float>(std::string_view, const AttributeLookup&, float,
                                            const std::map<std::string, double>&, float);
template double GetAttributeOrDefault<double>(std::string_view, const AttributeLookup&, double,
                                              const std::map<std::string, double>&, double);
// The required form has no bool instantiation.
template int GetRequiredAttributeAs<int>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                         const std::map<std::string, double>&, const std::string&, int);
template float GetRequiredAttributeAs<float>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                             const std::map<std::string, double>&, const std::string&, float);
template double GetRequiredAttributeAs<double>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                               const std::map<std::string, double>&, const std::string&, double);
template std::uint64_t GetRequiredAttributeAs<std::uint64_t>(std::string_view, const XmlTools::Node*,
                                                             const XmlTools::Node*,
                                                             const std::map<std::string, double>&, const std::string&,
                                                             std::uint64_t);

// File and line come from the caller, so the error points to the place that needs the attribute
// and not to this helper.
void CheckRequired(const XmlTools::Attribute* attribute, const char* file, int line, std::string_view name,
                   const std::string& contextText)
{
    if (attribute == nullptr)
        throw CException(RequiredMessage(name, contextText), file, line);
}

bool IsSliderElementName(std::string_view name)
{
    // The size must match the number of names: a larger one would add empty entries, and an empty
    // name would then count as a slider. The comparison is exact and case-sensitive.
    static constexpr std::array<std::string_view, 9> kSliders = {
        "slider",      "softbar",    "softknob",        "softimageknob",    "slidingknob",
        "imageslider", "textslider", "imagetextslider", "curveslopeslider",
    };
    return std::find(kSliders.begin(), kSliders.end(), name) != kSliders.end();
}

void ApplyAliasMap(const std::map<std::string, std::string>& aliases,
                   std::map<std::string, std::string>& stringConstants)
{
    // Aliases are applied in name order and each assignment is visible to the next, so the value
    // of a later alias may use the new value of an earlier one.
    for (const auto& [name, value] : aliases)
    {
        const auto found = stringConstants.find(name);
        // Aliases overwrite constants that exist and don't create any. The old values are not
        // kept, so the last assignment remains after the expansion.
        if (found == stringConstants.end())
            DECLUI_THROW("Constants " + name + " has not be defined in constants");
        // Substituted before the assignment: the alias's old value may be used.
        std::string substituted = SubstituteConstants(value, stringConstants);
        found->second = std::move(substituted);
    }
}

// A missing constant counts as true. When it is defined, just 1.0 means true, so 2 gives false.
bool IsUsingPlaylists(const ParsingContext& context)
{
    const auto found = context.mNumericConstants.find("IS_USING_PLAYLISTS");
    return found == context.mNumericConstants.end() || found->second == 1.0;
}

bool FindKeyInString(const std::string& text, const std::map<std::string, double>& map, std::string& found)
{
    return FindKeyInMap(text, map, found);
}

bool FindKeyInString(const std::string& text, const std::map<std::string, std::string>& map, std::string& found)
{
    return FindKeyInMap(text, map, found);
}

bool FindKeyInString(const std::string& text, const std::map<std::string, Colour32>& map, std::string& found)
{
    return FindKeyInMap(text, map, found);
}

Colour32 ColourFromString(const ParsingContext& context, const std::string& text)
{
    // A plugged-in parser takes over completely; its result is returned and none of the steps
    // below is tried after it.
    if (context.mColourParser)
        return context.mColourParser(context, text);

    // Tries the name as written before the name with string constants substituted, so an exact
    // constant is preferred.
    const auto lookUp = [&context](const std::string& name) -> std::optional<Colour32> {
        if (const auto found = context.mColourConstants.find(name); found != context.mColourConstants.end())
            return found->second;
        const std::string substituted = SubstituteConstants(name, context.mStringConstants);
        if (const auto found = context.mColourConstants.find(substituted); found != context.mColourConstants.end())
            return found->second;
        return std::nullopt;
    };

    if (const std::size_t slash = text.find('/'); slash != std::string::npos)
    {
        // Exactly one slash with text on both sides is accepted: "/50", "NAME/" and "NAME/50/2"
        // throw.
        if (text.find('/', slash + 1) != std::string::npos || slash == 0 || slash + 1 == text.size())
            DECLUI_THROW("Attribute color malformed " + text + ". Expecting color formated as COLOR_NAME/alpha_value.");
        const std::string name = text.substr(0, slash);
        const std::optional<Colour32> colour = lookUp(name);
        if (!colour)
            DECLUI_THROW(name + " is not a valid color constant name.");
        double alpha = 0.0;
        // An unreadable alpha counts as 0 and makes the colour fully transparent instead of
        // failing. NaN has to be caught here, because the clamp would let it through to the
        // integer cast.
        if (!ReadWholeDouble(text.substr(slash + 1), alpha) || std::isnan(alpha))
            alpha = 0.0;
        alpha = std::clamp(alpha, 0.0, 100.0);
        // The alpha is a percentage of the constant's own alpha and doesn't replace it: 0x80 at 50
        // gives 64, which is 0x40, and 0xFF at 50 gives 127.5, rounded to 128 or 0x80.
        const double scaled = std::round(static_cast<double>(*colour >> 24) * alpha / 100.0);
        const auto newAlpha = static_cast<Colour32>(std::min(scaled, 255.0));
        return (*colour & 0x00FFFFFFu) | (newAlpha << 24);
    }
    // Constants come before literals, so a constant whose name looks like a colour number wins
    // over that number. The literal is tried as written and then once more after substitution,
    // which lets a string constant hold "#102030".
    if (const std::optional<Colour32> colour = lookUp(text))
        return *colour;
    if (const std::optional<Colour32> colour = ParseColourLiteral(text))
        return *colour;
    if (const std::optional<Colour32> colour = ParseColourLiteral(SubstituteConstants(text, context.mStringConstants)))
        return *colour;
    DECLUI_THROW("Invalid colour " + text);
}

// Cuts toward zero, so -0.5 gives 0 and 2.9 gives 2. The bounds are tested on the cut value, which
// lets 2147483647.9 pass. NaN needs its own test because it compares false with both bounds.
int TruncateToInt(double value, const std::string& what)
{
    if (std::isnan(value))
        DECLUI_THROW(what + " is not a number");
    const double truncated = std::trunc(value);
    if (truncated < static_cast<double>(std::numeric_limits<int>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int>::max()))
        DECLUI_THROW(what + " out of range: " + WholeText(truncated));
    return static_cast<int>(truncated);
}

// ---- Layout constants ------------------------------------------------------

void AssignConstants(std::map<std::string, double>& constants, const ConstantValue* first, const ConstantValue* last)
{
    // Points just behind the entry assigned last. When the values arrive in the map's order and
    // its keys follow each other directly, each existing entry is found with one comparison
    // instead of a search. Another order gives the same result with more searches.
    auto next = constants.end();
    for (const ConstantValue* entry = first; entry != last; ++entry)
    {
        const ConstantValue& value = *entry;
        auto it = next;
        if (it == constants.end() || it->first != value.mName)
        {
            // The position serves twice: it finds an existing key, and for a missing one it is the
            // right hint for the insertion.
            it = constants.lower_bound(value.mName);
            if (it == constants.end() || it->first != value.mName)
                it = constants.emplace_hint(it, value.mName, value.mValue);
        }
        it->second = value.mValue;
        next = std::next(it);
    }
}

// ---- Template elements -----------------------------------------------------

void ForEachChildNode(const XmlTools::Node* element, ParsingContext& context, const NodeFunction& function,
                      unsigned flags)
{
    // The empty name switches off the filter, so ordinary elements of all names reach the
    // function.
    BuildArrayNodes(element, context, std::string(), function, flags);
}

void BuildArrayNodes(const XmlTools::Node* element, ParsingContext& context, const std::string& name,
                     const NodeFunction& function, unsigned flags)
{
    // An absent element is a valid empty body and is left before it counts as a nesting level.
    if (element == nullptr)
        return;
    DepthGuard depth(context);

    // One "replace" or "group" child changes the mode for the whole element. Its children then go
    // through BuildReplaceNodes and the branches further down are not used for them, which is why
    // a "for" beside them is refused: it would not be expanded.
    if (FindChildElement(element, "replace") != nullptr || FindChildElement(element, "group") != nullptr)
    {
        if ((flags & kRefuseArrayAndReplace) != 0)
            DECLUI_THROW(kRefusedArrayMessage);
        if (FindChildElement(element, "for") != nullptr)
            DECLUI_THROW("Can't mix <for> and <replace> inside the same node");
        BuildReplaceNodes(element, context, name, function, (flags & kPublishNumericConstants) != 0);
        return;
    }

    ForEachElement(element, [&](const XmlTools::Node* child) {
        // Control elements are tested before the name filter, so on this path the function is not
        // called for them even when the filter asks for such a name. An "attribute" child is
        // skipped because it declares a template parameter and belongs to no body.
        const std::string_view childName = NameOf(child);
        if (childName == "for")
        {
            // Declared ahead of the expansion so that the timer is still alive while the loop
            // runs.
            const std::optional<CTiming> timer = StartTimer(element, child, flags);
            ExpandFor(child, context, name, function, flags);
        }
        else if (childName.size() > 9 && childName.substr(0, 9) == "template:")
        {
            ExpandTemplateInstance(child, childName, context, name, function, flags);
        }
        else if (childName == "attribute")
        {}
        else if (childName == "if")
        {
            ExpandIf(child, context, name, function, flags);
        }
        else if (childName == "with")
        {
            // All values are computed before the first one is published, so a definition can't use
            // another one of the same element; a nested "with" can.
            const WithDefinitions definitions = ParseWithNode(child, context);
            definitions.Apply(context.mStringConstants, context);
            BuildArrayNodes(child, context, name, function, flags);
            // The names must be gone before the next sibling is walked: Apply refuses existing
            // constants, so a second "with" using the same names would throw.
            definitions.Remove(context);
        }
        else if (childName == "array")
        {
            if ((flags & kRefuseArrayAndReplace) != 0)
                DECLUI_THROW(kRefusedArrayMessage);
            const std::optional<CTiming> timer = StartTimer(element, child, flags);
            // The array's own children supply the "replace" elements and the body. An array
            // without any "replace" or "group" builds its children once.
            BuildReplaceNodes(child, context, name, function, (flags & kPublishNumericConstants) != 0);
        }
        else if (childName == "message")
        {
            LogMessageNode(child, context);
        }
        else if (name.empty() || childName == name)
        {
            // With a filter set, elements of other names are passed over without an error.
            function(child);
        }
    });
}

std::vector<ForLoopVariable> ParseForNode(const XmlTools::Node* forNode, ParsingContext& context)
{
    std::vector<ForLoopVariable> variables;
    // Guarantees that the returned list is not empty, which the loop in ExpandFor relies on.
    if (FindAttribute("src", forNode, nullptr) == nullptr)
        DECLUI_THROW("<for>: requires at least one src.");

    // One setting for all variables of the element; without the attribute the end value belongs to
    // the loop.
    bool inclusive = true;
    if (const XmlTools::Attribute* attribute = FindAttribute("inclusive", forNode, nullptr))
        inclusive = XmlTools::GetBoolAttribute(attribute, std::string(NameOf(forNode)), context.mNumericConstants);

    // Counts src, src2, src3 and stops at the first gap: with src and src4 present, src4 is
    // ignored.
    for (int k = 1;; ++k)
    {
        const std::string srcName = Numbered("src", k);
        const XmlTools::Attribute* src = FindAttribute(srcName, forNode, nullptr);
        if (src == nullptr)
            break;
        const std::string fromName = Numbered("from", k);
        const std::string toName = Numbered("to", k);
        const XmlTools::Attribute* from = FindAttribute(fromName, forNode, nullptr);
        const XmlTools::Attribute* to = FindAttribute(toName, forNode, nullptr);
        if (from == nullptr || to == nullptr)
            DECLUI_THROW("<for>: " + srcName + " needs " + fromName + " and " + toName + ".");

        ForLoopVariable variable;
        variable.mName = ValueOf(src);
        variable.mInclusive = inclusive;
        const std::string incName = Numbered("inc", k);
        variable.mStep = GetAttributeOrDefault<int>(incName, forNode, nullptr, 1, context.mNumericConstants);
        // Values are stepped from "from" toward "to"; a step that does not move
        // toward it would never end.
        if (variable.mStep <= 0)
            DECLUI_THROW("<for>: " + incName + " of " + variable.mName + " must be greater than 0 (" +
                         std::to_string(variable.mStep) + ").");

        const std::string fromText = ValueOf(from);
        std::string toText = ValueOf(to);
        std::int64_t distance = 0;
        // Two single letters are taken as letters and not evaluated, so a numeric constant with a
        // one-letter name can't be used for both bounds at once. If just one bound is a letter,
        // both are evaluated as expressions.
        if (IsSingleLetter(fromText) && IsSingleLetter(toText))
        {
            variable.mLetter = true;
            // The end takes the case of the start, so "a" to "F" runs to 'f'. Otherwise the
            // distance would include the gap between the two cases in the character table.
            toText[0] = static_cast<char>(IsLowerLetter(fromText[0]) ? ('a' + LetterIndex(toText[0]))
                                                                     : ('A' + LetterIndex(toText[0])));
            variable.mDescending = toText[0] < fromText[0];
            distance = std::abs(toText[0] - fromText[0]);
            variable.mFrom = fromText;
            variable.mTo = toText;
        }
        else
        {
            const int fromValue = TruncateToInt(ArithmeticExpression::evaluate(fromText, context.mNumericConstants),
                                                "<for>: " + fromName);
            const int toValue =
                TruncateToInt(ArithmeticExpression::evaluate(toText, context.mNumericConstants), "<for>: " + toName);
            variable.mDescending = toValue < fromValue;
            // Computed in 64 bits, since the distance between the smallest and the largest int
            // doesn't fit into an int.
            distance = std::abs(static_cast<std::int64_t>(toValue) - fromValue);
            // Stored as plain decimal text, because Next detects the end by comparing texts; an
            // expression such as "2+1" would not equal "3".
            variable.mFrom = std::to_string(fromValue);
            variable.mTo = std::to_string(toValue);
        }
        // Counts the start and each full step: 0 to 10 by 4 gives 10 / 4 + 1 = 3, for 0, 4 and 8.
        // Equal bounds give 1. A non-inclusive end is not subtracted here; Next handles it.
        variable.mCount = distance / variable.mStep + 1;
        if (variable.mCount > kMaxExpansionCount)
            DECLUI_THROW("<for>: " + variable.mName + " has too many values (" + std::to_string(variable.mCount) +
                         ", at most " + std::to_string(kMaxExpansionCount) + ").");
        // The variables advance together, so their counts must agree. Comparing with the previous
        // one is enough, since that one was compared with its own predecessor.
        if (!variables.empty() && variables.back().mCount != variable.mCount)
            DECLUI_THROW("<for>: All src must have the same number of values (" + std::to_string(variable.mCount) +
                         " values for " + variable.mName + " conflicts with " +
                         std::to_string(variables.back().mCount) + " for previous srcs.");
        variables.push_back(std::move(variable));
    }
    return variables;
}

// Advances by one value and publishes it, or erases the variable's constants and returns false at
// the end. An empty mCurrent means that the loop has not started. The tables must be the same in
// each call, because the last call cleans up what the earlier ones wrote.
bool ForLoopVariable::Next(std::map<std::string, std::string>& stringConstants,
                           std::map<std::string, double>* numericConstants)
{
    const auto finish = [&]() {
        stringConstants.erase(mName);
        // Letters are published as text alone, so there is no numeric constant of this loop to
        // erase.
        if (numericConstants != nullptr && !mLetter)
            numericConstants->erase(mName);
        mFinished = true;
        return false;
    };

    if (mFinished)
        return false;
    // The count ends loops whose steps miss the end: 0 to 10 by 4 has given three values after 8
    // and stops there instead of going on to 12.
    if (!mCurrent.empty() && (mCurrent == mTo || mGiven >= mCount))
        return finish();

    if (mCurrent.empty())
    {
        mCurrent = mFrom;
        // An existing constant is refused because the end of the loop erases the name; a nested
        // loop that reuses the outer loop's name would take the outer value away.
        if (stringConstants.count(mName) != 0)
            DECLUI_THROW("<for>: constant " + mName + " must not exist !!");
        if (numericConstants != nullptr && numericConstants->count(mName) != 0)
            DECLUI_THROW("<for>: constant " + mName + " must not exist !");
        std::string other;
        // Names that contain one another are refused too, such as "i" beside "index". The numeric
        // table is examined when this loop publishes into it.
        if (FindKeyInString(mName, stringConstants, other) ||
            (numericConstants != nullptr && FindKeyInString(mName, *numericConstants, other)))
            DECLUI_THROW("Conflict in constant names in <for> node (one is a substring of the other): " + mName +
                         " vs " + other + " ");
        if (numericConstants != nullptr && !mLetter)
            (*numericConstants)[mName] = static_cast<double>(std::stoll(mCurrent));
    }
    else if (mLetter)
    {
        // The count has been tested above, so the step stays between the two bounds and the result
        // is still a letter.
        const int moved = mCurrent[0] + (mDescending ? -mStep : mStep);
        mCurrent = std::string(1, static_cast<char>(moved));
    }
    else
    {
        const std::int64_t current = std::stoll(mCurrent);
        const std::int64_t moved = current + (mDescending ? -mStep : mStep);
        mCurrent = std::to_string(moved);
        if (numericConstants != nullptr)
            (*numericConstants)[mName] = static_cast<double>(moved);
    }
    ++mGiven;

    // Without "inclusive" the end value is dropped when it is reached: 0 to 3 gives 0, 1, 2, and
    // equal bounds give no value at all. The numeric constant has been written by then, and finish
    // erases it.
    if (!mInclusive && mCurrent == mTo)
        return finish();
    stringConstants[mName] = mCurrent;
    return true;
}

WithDefinitions ParseWithNode(const XmlTools::Node* withNode, ParsingContext& context)
{
    WithDefinitions definitions;
    // A "with" that has no src yields no definitions and raises no error; its body is still walked
    // once.
    for (int k = 1;; ++k)
    {
        const std::string srcName = Numbered("src", k);
        const XmlTools::Attribute* src = FindAttribute(srcName, withNode, nullptr);
        if (src == nullptr)
            break;
        const std::string stringName = Numbered("string", k);
        const std::string doubleName = Numbered("double", k);
        const XmlTools::Attribute* text = FindAttribute(stringName, withNode, nullptr);
        const XmlTools::Attribute* number = FindAttribute(doubleName, withNode, nullptr);
        // Exactly one of the two value forms must be present, since the choice decides which
        // tables the name is published in.
        if (text != nullptr && number != nullptr)
            DECLUI_THROW("<with>: " + srcName + " can't have both " + stringName + " and " + doubleName + ".");
        if (text == nullptr && number == nullptr)
            DECLUI_THROW("<with>: " + srcName + " needs " + stringName + " or " + doubleName + ".");
        if (text != nullptr)
        {
            definitions.mStrings.emplace_back(ValueOf(src),
                                              SubstituteConstants(ValueOf(text), context.mStringConstants));
        }
        else
        {
            // String constants are substituted before the evaluation, so the expression may be
            // assembled from texts as well as from numeric constants.
            const std::string substituted = SubstituteConstants(ValueOf(number), context.mStringConstants);
            definitions.mNumbers.emplace_back(ValueOf(src),
                                              ArithmeticExpression::evaluate(substituted, context.mNumericConstants));
        }
    }
    return definitions;
}

void WithDefinitions::Apply(std::map<std::string, std::string>& stringConstants, ParsingContext& context) const
{
    std::string other;
    for (const auto& [name, text] : mStrings)
    {
        // Remove erases by name, so overwriting a constant here would lose the outer value for
        // good.
        if (stringConstants.count(name) != 0)
            DECLUI_THROW("<with>: constant " + name + " must not exist !!");
        // Definitions applied earlier in this loop are already in the table, so conflicts within
        // one element are found as well.
        if (FindKeyInString(name, stringConstants, other))
            DECLUI_THROW("Conflict in constant names in <with> node (one is a substring of the other): " + name +
                         " vs " + other + " ");
        stringConstants[name] = text;
    }
    for (const auto& [name, number] : mNumbers)
    {
        // A number is published in both tables, so both are examined before either is written.
        for (const bool numeric : {true, false})
        {
            const bool exists = numeric ? context.mNumericConstants.count(name) != 0 : stringConstants.count(name) != 0;
            if (exists)
                DECLUI_THROW("<with>: constant " + name + " must not exist !");
            const bool conflict = numeric ? FindKeyInString(name, context.mNumericConstants, other)
                                          : FindKeyInString(name, stringConstants, other);
            if (conflict)
                DECLUI_THROW("Conflict in constant names in <with> node (one is a substring of the other): " + name +
                             " vs " + other + " ");
        }
        // The numeric constant keeps its fraction while the text gets the whole part: 2.7 is
        // published as 2.7 and as "2". The conversion comes before the writes, so a value outside
        // the int range leaves no entry for this name.
        const int truncated = TruncateToInt(number, "<with>: " + name);
        context.mNumericConstants[name] = number;
        stringConstants[name] = std::to_string(truncated);
    }
}

// Undoes Apply and is meant to follow it: it erases by name without knowing who defined the
// constant. Numbers are taken out of both tables.
void WithDefinitions::Remove(ParsingContext& context) const
{
    for (const auto& definition : mStrings)
        context.mStringConstants.erase(definition.first);
    for (const auto& definition : mNumbers)
    {
        context.mNumericConstants.erase(definition.first);
        context.mStringConstants.erase(definition.first);
    }
}

// ---- Replace and array -------------------------------------------------------

namespace
{
// One alias of a "replace" element and how its values are written.
struct ReplaceAlias
{
    std::string mName;
    // Letters: 0 decimal, 'a' lower case, 'A' upper case.
    char mLetterBase = 0;
    // Distance from the main value to this alias, so one running number serves all aliases of the
    // element.
    std::int64_t mOffset = 0;

    // With a letter base the value is an index and must lie in 0 to 25: base 'A' and value 2 give
    // "C". The callers check that range beforehand.
    std::string Text(std::int64_t value) const
    {
        return mLetterBase != 0 ? std::string(1, static_cast<char>(mLetterBase + value)) : std::to_string(value);
    }
};

std::int64_t ReplaceBound(const XmlTools::Attribute* attribute, const ParsingContext& context, const char* what)
{
    // A missing bound is 0, so a "replace" with neither bound runs once, for the value 0.
    if (attribute == nullptr)
        return 0;
    return TruncateToInt(ArithmeticExpression::evaluate(ValueOf(attribute), context.mNumericConstants),
                         std::string("<replace>: ") + what);
}

// Adds one duplicate per "item". The alias map is shared with the caller and keeps growing, so an
// item inherits what earlier items of the same value have set unless it overwrites it.
void AddItemDuplicates(const XmlTools::Node* replace, const XmlTools::Node* group,
                       std::map<std::string, std::string>& aliases, std::vector<AliasMapEntry>& list)
{
    ForEachElement(replace, [&](const XmlTools::Node* item) {
        if (NameOf(item) != "item")
            return;
        for (int k = 1;; ++k)
        {
            const std::string srcName = Numbered("src", k);
            const std::string destName = Numbered("dest", k);
            const XmlTools::Attribute* src = FindAttribute(srcName, item, nullptr);
            // Ends the list for src2 and above. A missing first src falls through to the check
            // below and throws, so an item must define at least one alias.
            if (src == nullptr && k > 1)
                break;
            CheckRequired(src, __FILE__, __LINE__, srcName, std::string());
            const XmlTools::Attribute* dest = FindAttribute(destName, item, nullptr);
            CheckRequired(dest, __FILE__, __LINE__, destName, std::string());
            // Expanded with the aliases gathered so far, so a dest may use the running value or an
            // earlier dest. This happens before the assignment, because src may name an alias that
            // dest refers to.
            std::string value = ExpandVariables(ValueOf(dest), aliases);
            aliases[ValueOf(src)] = std::move(value);
        }
        VLOG(kGuiChannel, kLogNotice, "[XML] Array - Duplicate node - Item - Add one duplicate. Src = ",
             ValueOf(FindAttribute("src", item, nullptr)), " Dest = ", ValueOf(FindAttribute("dest", item, nullptr)));
        if (static_cast<std::int64_t>(list.size()) >= kMaxExpansionCount)
            DECLUI_THROW("<replace>: too many duplicates (at most " + std::to_string(kMaxExpansionCount) + ")");
        // Stores a copy of the map, since the next item continues to change it. The limit above
        // counts the whole list, across groups.
        list.push_back(AliasMapEntry{aliases, group});
    });
}
} // namespace

std::vector<AliasMapEntry> ReplaceNodeGetListOfAliasMap(const XmlTools::Node* element, ParsingContext& context)
{
    // The element itself comes first and is treated like a group, so "replace" children placed
    // directly in it work without a "group" around them.
    std::vector<const XmlTools::Node*> groups{element};
    ForEachElement(element, [&](const XmlTools::Node* child) {
        if (NameOf(child) == "group")
            groups.push_back(child);
        else if (groups.size() > 1)
            DECLUI_THROW("Group failed in " + std::string(NameOf(element)) +
                         ": as soon as there is a group, we cant have different children - move it to a group "
                         "wihtout replace");
    });

    std::vector<AliasMapEntry> list;
    for (const XmlTools::Node* group : groups)
    {
        // Listed once without aliases, so its children are built one time with the constants as
        // they stand.
        if (FindChildElement(group, "replace") == nullptr)
        {
            list.push_back(AliasMapEntry{{}, group});
            continue;
        }
        // Several "replace" elements in one group follow each other and are not multiplied: ranges
        // of three and two values give five duplicates.
        ForEachElement(group, [&](const XmlTools::Node* replace) {
            if (NameOf(replace) != "replace")
                return;
            const XmlTools::Attribute* src = FindAttribute("src", replace, nullptr);
            const XmlTools::Attribute* fromAttribute = FindAttribute("from", replace, nullptr);
            const XmlTools::Attribute* toAttribute = FindAttribute("to", replace, nullptr);

            ReplaceAlias main;
            std::int64_t from = 0;
            std::int64_t to = 0;
            if (fromAttribute != nullptr && toAttribute != nullptr && IsSingleLetter(ValueOf(fromAttribute)) &&
                IsSingleLetter(ValueOf(toAttribute)))
            {
                const char first = ValueOf(fromAttribute)[0];
                // The start decides the case of the letters written; for the end just the position
                // in the alphabet matters.
                main.mLetterBase = IsLowerLetter(first) ? 'a' : 'A';
                from = LetterIndex(first);
                to = LetterIndex(ValueOf(toAttribute)[0]);
            }
            else
            {
                from = ReplaceBound(fromAttribute, context, "from");
                to = ReplaceBound(toAttribute, context, "to");
            }
            const std::int64_t low = std::min(from, to);
            const std::int64_t high = std::max(from, to);
            // Checked before the loop below starts, so a huge range fails at once instead of
            // filling the list up to its limit.
            if (high - low + 1 > kMaxExpansionCount)
                DECLUI_THROW("<replace>: too many values (" + std::to_string(high - low + 1) + ", at most " +
                             std::to_string(kMaxExpansionCount) + ")");

            std::vector<ReplaceAlias> moving;
            // Further aliases move along with the main value and have a start but no end of their
            // own. As elsewhere, the numbering stops at the first gap.
            for (int k = 2; const XmlTools::Attribute* srcK = FindAttribute(Numbered("src", k), replace, nullptr); ++k)
            {
                ReplaceAlias alias;
                alias.mName = ValueOf(srcK);
                const std::string fromName = Numbered("from", k);
                const XmlTools::Attribute* fromK = FindAttribute(fromName, replace, nullptr);
                if (fromK != nullptr && IsSingleLetter(ValueOf(fromK)))
                {
                    const char first = ValueOf(fromK)[0];
                    alias.mLetterBase = IsLowerLetter(first) ? 'a' : 'A';
                    // With a main range of 1 to 3 and a from2 of "C" the offset is 2 - 1 = 1, so
                    // the values 1 to 3 become the indices 2 to 4 and are written C, D, E.
                    alias.mOffset = LetterIndex(first) - from;
                    // Both ends of the range are tested here, which is what keeps the index in
                    // ReplaceAlias::Text within the alphabet.
                    if (high + alias.mOffset > 25)
                        DECLUI_THROW("Can't use letters in array node because it would go after Z.");
                    if (low + alias.mOffset < 0)
                        DECLUI_THROW("Can't use letters in array node because it would go before A.");
                }
                else if (fromK != nullptr)
                {
                    alias.mOffset = ReplaceBound(fromK, context, fromName.c_str()) - from;
                }
                else
                {
                    // Without its own start the alias counts from 0: a main range of 5 to 7 gives
                    // 0, 1, 2.
                    alias.mOffset = -from;
                }
                moving.push_back(std::move(alias));
            }

            const bool hasItems = FindChildElement(replace, "item") != nullptr;
            for (std::int64_t j = low; j <= high; ++j)
            {
                std::map<std::string, std::string> aliases;
                if (src != nullptr)
                {
                    main.mName = ValueOf(src);
                    // The loop runs upward, and a descending range is mirrored for the main alias:
                    // for 3 to 1 the running values 1, 2, 3 are written as 3, 2, 1.
                    aliases[main.mName] = main.Text(from <= to ? j : from + to - j);
                }
                for (const ReplaceAlias& alias : moving)
                    aliases[alias.mName] = alias.Text(j + alias.mOffset);

                if (hasItems)
                {
                    AddItemDuplicates(replace, group, aliases, list);
                }
                else
                {
                    VLOG(kGuiChannel, kLogNotice,
                         "[XML] Array - Duplicate node - No item - Add one duplicate. Src = ", main.mName,
                         " Dest = ", j);
                    if (static_cast<std::int64_t>(list.size()) >= kMaxExpansionCount)
                        DECLUI_THROW("<replace>: too many duplicates (at most " + std::to_string(kMaxExpansionCount) +
                                     ")");
                    // The map belongs to this round alone and can be moved; the branch with items
                    // has to copy it.
                    list.push_back(AliasMapEntry{std::move(aliases), group});
                }
            }
        });
    }
    VLOG(kGuiChannel, kLogNotice, "[XML] Array - Duplicate node ", list.size(), " times.");
    return list;
}

void BuildReplaceNodes(const XmlTools::Node* element, ParsingContext& context, const std::string& name,
                       const NodeFunction& function, bool publishNumeric)
{
    // The list is complete before the first alias is applied, so bounds given as expressions are
    // evaluated with the constants from before the expansion.
    const std::vector<AliasMapEntry> list = ReplaceNodeGetListOfAliasMap(element, context);
    for (const AliasMapEntry& entry : list)
    {
        // The aliases must already exist as string constants, otherwise this throws. It also means
        // that the subscript below finds its key and adds nothing to the table.
        ApplyAliasMap(entry.mAliases, context.mStringConstants);
        if (publishNumeric)
        {
            for (const auto& alias : entry.mAliases)
            {
                double value = 0.0;
                // Only texts that are numbers as a whole are published. For a letter the numeric
                // table is left alone and keeps the value it had under that name.
                if (ReadWholeDouble(context.mStringConstants[alias.first], value))
                    context.mNumericConstants[alias.first] = value;
            }
        }
        ForEachElement(entry.mNode, [&](const XmlTools::Node* child) {
            const std::string_view childName = NameOf(child);
            // The "replace" elements describe the duplication and are no part of the body. Other
            // children go straight to the function without being expanded here, so a nested
            // control element reaches it as it is when no name filter is set.
            if (childName == "replace" || (!name.empty() && childName != name))
                return;
            function(child);
        });
    }
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::JuceVeloranLib
{
// Returns the stored text as it is, without substituting constants in it. A missing name throws,
// so an empty result means that the constant itself is empty.
std::string GetConstStringAlias(const DeclarativeUI::ParsingContext& context, const std::string& name)
{
    const auto found = context.mStringConstants.find(name);
    if (found == context.mStringConstants.end())
        throw CException("String constant is missing : " + name, "Veloran::JuceVeloranLib::GetConstStringAlias",
                         __LINE__);
    return found->second;
}
} // namespace Veloran::JuceVeloranLib

/*
 * Fills an ISliderAttribute from a slider's XML node and also describes many of the same fields as
 * a schema of named definitions, each with a default, a getter and a setter. GetSliderAttribute is
 * the XML path: it reads attributes from the node and its predefined style, parses them and writes
 * them straight into the record. BuildSliderAttributes is the schema path, which reaches the
 * fields through member pointers on whatever holder it is given. Both paths translate the drag
 * release words with ParseDragReleasePos, so they accept the same spellings. Malformed words and
 * incomplete mappings are reported as CException.
 */
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <cstdlib>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/ISlider";

// Reads the number at the front of the text and ignores the rest, so "12px" gives 12 and "3.7"
// gives 3. Text without a leading number gives 0 rather than an error.
std::int32_t LeadingInteger(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The cast is to a reference, so a holder that is not an ISliderAttribute raises std::bad_cast
// instead of yielding a null pointer.
const ISliderAttribute& RecordOf(const AttributesHolder& holder)
{
    return dynamic_cast<const ISliderAttribute&>(holder);
}

ISliderAttribute& RecordOf(AttributesHolder& holder)
{
    return dynamic_cast<ISliderAttribute&>(holder);
}
} // namespace

// Uses the same -1 that GetSliderAttribute stores when no precision attribute is present.
ISliderAttribute::ISliderAttribute()
{
    mMapping.SetPrecision(-1);
    mMapping.SetFineTunePrecision(-1);
}

// The lambdas capture the member pointer by value, not an object. One definition therefore serves
// whichever record is passed to it, and it may outlive this call.
AttributeDefinitions& ISliderAttribute::DeclareBool(AttributeDefinitions& schema, std::string_view name,
                                                    bool ISliderAttribute::*field, bool defaultValue)
{
    AttributeDefinition definition;
    definition.mType = kBool;
    definition.mDefault = AttributeValue(defaultValue);
    definition.mGetter = [field](const AttributesHolder& holder) { return AttributeValue(RecordOf(holder).*field); };
    definition.mSetter = [field](AttributesHolder& holder, const AttributeValue& value) {
        RecordOf(holder).*field = value.ToBool();
    };
    return AttributesHolder::Declare(schema, name, std::move(definition));
}

AttributeDefinitions& ISliderAttribute::DeclareInt(AttributeDefinitions& schema, std::string_view name,
                                                   std::int32_t ISliderAttribute::*field, std::int32_t defaultValue)
{
    AttributeDefinition definition;
    definition.mType = kInt;
    definition.mDefault = AttributeValue(defaultValue);
    definition.mGetter = [field](const AttributesHolder& holder) { return AttributeValue(RecordOf(holder).*field); };
    definition.mSetter = [field](AttributesHolder& holder, const AttributeValue& value) {
        RecordOf(holder).*field = value.ToInt();
    };
    return AttributesHolder::Declare(schema, name, std::move(definition));
}

// Matching is exact and case-sensitive. The element name only goes into the error message.
std::int32_t ISlider::ParseDragReleasePos(const std::string& text, const std::string& elementName)
{
    if (text == "click")
        return kReleaseAtClick;
    if (text == "middle")
        return kReleaseAtMiddle;
    if (text == "value")
        return kReleaseAtValue;
    if (text == "clip-to-bounds")
        return kReleaseClipToBounds;
    throw CException(elementName + ": unknown drag-release-pos : '" + text + "'", kSource, __LINE__);
}

// Combines words joined by '+' into a bit mask: "shift+left" gives 1 | 16 = 17. Empty words are
// skipped, so "shift++alt" gives 5, but blanks are not trimmed and "shift + left" throws. The word
// "any" clears the bits gathered so far, leaving 0 when it stands alone.
std::int32_t ISlider::ParseMouseModifiers(const std::string& text)
{
    std::int32_t mask = 0;
    std::size_t start = 0;
    // The bound includes text.size() because a trailing '+' leaves start exactly there. substr
    // accepts that position and returns an empty word, which is skipped before the loop ends.
    while (start <= text.size())
    {
        const std::size_t plus = text.find('+', start);
        const std::string word = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (!word.empty())
        {
            if (word == "shift")
                mask |= 1;
            else if (word == "ctrl" || word == "cmd")
                mask |= 2;
            else if (word == "alt")
                mask |= 4;
            else if (word == "left")
                mask |= 16;
            else if (word == "right")
                mask |= 32;
            else if (word == "middle")
                mask |= 64;
            else if (word == "any")
                mask = 0;
            else
                throw CException("unknown mouse modifier '" + word + "'", kSource, __LINE__);
        }
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return mask;
}

// An absent attribute and one that is empty after constant substitution both give the default. To
// ask for a mask of 0 the attribute has to say so, for instance with "any".
std::int32_t ISlider::ReadMouseModifiers(std::string_view name, const XmlTools::Node* node, const XmlTools::Node* style,
                                         std::int32_t defaultValue, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, style);
    if (attribute == nullptr)
        return defaultValue;
    const std::string text =
        DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(attribute), context.mStringConstants);
    return text.empty() ? defaultValue : ParseMouseModifiers(text);
}

void ISlider::GetSliderAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                 ISliderAttribute& record)
{
    using DeclarativeUI::FindAttribute;
    using DeclarativeUI::ValueOf;
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const DeclarativeUI::AttributeLookup lookup(node, style);
    const auto find = [&](std::string_view name) { return lookup.Find(name); };
    // Leaves the field untouched when the attribute is absent, so whatever the record held on
    // entry acts as the default.
    const auto flag = [&](std::string_view name, bool& field) {
        if (const XmlTools::Attribute* attribute = find(name))
            field = XmlTools::GetBoolAttribute(attribute, nodeName, context.mNumericConstants);
    };
    const auto number = [&](std::string_view name, double fallback) {
        return DeclarativeUI::GetAttributeOrDefault<double>(name, lookup, fallback, context.mNumericConstants,
                                                            static_cast<double>(std::numeric_limits<float>::max()));
    };

    // Unlike the flags, the orientation is reset first. A missing attribute means 0 even if the
    // record came in with another value.
    record.mOrientation = 0;
    if (const XmlTools::Attribute* horizontal = find("horizontal"))
        record.mOrientation = XmlTools::GetBoolAttribute(horizontal, nodeName, context.mNumericConstants) ? 1 : 0;
    flag("reverse", record.mReverse);
    flag("fine-tune", record.mFineTune);
    flag("follow-mouse", record.mFollowMouse);
    record.mSensitivity = static_cast<float>(number("sensitivity", 0.004));
    // The fallback is a sixteenth of the sensitivity read just above, so the order of these two
    // lines matters. With neither attribute given the result is 0.004 * 0.0625 = 0.00025.
    record.mFineSensitivity = static_cast<float>(number("fine-sensitivity", record.mSensitivity * 0.0625));
    flag("value-wrap", record.mValueWrap);
    flag("use-wheel", record.mUseWheel);
    flag("discrete-wheel", record.mDiscreteWheel);
    if (const XmlTools::Attribute* tooltip = find("show-standard-tooltip"))
        record.mTooltipTemplate = DeclarativeUI::SubstituteConstants(ValueOf(tooltip), context.mStringConstants);
    flag("unbounded-drag", record.mUnboundedDrag);
    record.mDragReleasePos = ParseDragReleasePos(
        DeclarativeUI::GetAttributeOrDefault("drag-release-pos", node, style, "click", context.mStringConstants),
        nodeName);
    flag("move-in-parent", record.mMoveInParent);

    const XmlTools::Attribute* mapping = find("mapping");
    const XmlTools::Attribute* mappingMin = find("mapping-min");
    const XmlTools::Attribute* mappingMax = find("mapping-max");
    // One of the three attributes is enough to request a mapping, and then both bounds are
    // mandatory. Bounds of 0 and 10 without a kind give a linear mapping over 0..10, while a kind
    // alone throws. With none of them, mOwnMapping and mMapping keep their previous values.
    if (mapping != nullptr || mappingMin != nullptr || mappingMax != nullptr)
    {
        const std::string kind = mapping != nullptr ? ValueOf(mapping) : std::string("linear");
        if (mappingMin == nullptr)
            throw CException("Attribute (mapping-min) required not defined", kSource, __LINE__);
        if (mappingMax == nullptr)
            throw CException("Attribute (mapping-max) required not defined", kSource, __LINE__);
        record.mOwnMapping = true;
        // The mapping is completed in a local and assigned last, so an exception while building it
        // leaves the record's mMapping as it was.
        ParamMapping built(PotardMappingUtils::CreateMappingFromString(kind));
        built.SetRange(ParseLeadingFloat(ValueOf(mappingMin)), ParseLeadingFloat(ValueOf(mappingMax)));
        built.SetPrecision(-1);
        built.SetFineTunePrecision(-1);
        built.SetFlipped(false);
        record.mMapping = built;
    }
    const XmlTools::Attribute* precision = find("mapping-precision");
    const XmlTools::Attribute* finePrecision = find("mapping-precision-finetune");
    // Explicit precisions go into fields of their own and are not applied to the mapping built
    // above, which stays at -1.
    record.mMappingPrecision = precision != nullptr ? LeadingInteger(ValueOf(precision)) : -1;
    record.mMappingFineTunePrecision = finePrecision != nullptr ? LeadingInteger(ValueOf(finePrecision)) : -1;
    // One of the two attributes is enough to set this, so the other precision can still be -1
    // while it is true.
    record.mPrecisionGiven = precision != nullptr || finePrecision != nullptr;

    record.mAutomaticResetMs = DeclarativeUI::GetAttributeOrDefault<int>(
        "automatic-reset-ms", lookup, record.mAutomaticResetMs, context.mNumericConstants);
    // The flag is read as a number so that it can share the numeric lookup: a value other than
    // zero, such as 0.5, switches it on. The current state is passed as 1 or 0 to survive a
    // missing attribute.
    record.mHoverAnimation =
        DeclarativeUI::GetAttributeOrDefault<double>("hover-animation", lookup, record.mHoverAnimation ? 1.0 : 0.0,
                                                     context.mNumericConstants) != 0.0;
    record.mDiscreteValueOffset = DeclarativeUI::GetAttributeOrDefault<int>(
        "discrete-value-offset", lookup, record.mDiscreteValueOffset, context.mNumericConstants);
    flag("slider-tooltip", record.mSliderTooltip);
}

AttributeDefinitions ISlider::BuildSliderAttributes(const AttributeDefinitions& base)
{
    // Works on a copy, so the base schema keeps its own kind name and definitions.
    AttributeDefinitions schema = base;
    schema.mKindName = "slider";
    // Declared as an integer although the XML attribute is read as a boolean, because the field
    // behind it is the 0/1 orientation.
    DeclareInt(schema, "horizontal", &ISliderAttribute::mOrientation, 0);
    DeclareBool(schema, "reverse", &ISliderAttribute::mReverse, false);
    DeclareInt(schema, "mapping-precision-finetune", &ISliderAttribute::mMappingFineTunePrecision, -1);
    DeclareBool(schema, "fine-tune", &ISliderAttribute::mFineTune, true);
    {
        // Written out by hand because the two helpers cover only bool and integer fields.
        AttributeDefinition text;
        text.mType = kText;
        text.mDefault = AttributeValue(std::string());
        text.mGetter = [](const AttributesHolder& holder) {
            return AttributeValue::Borrowed(RecordOf(holder).mTooltipTemplate);
        };
        text.mSetter = [](AttributesHolder& holder, const AttributeValue& value) {
            RecordOf(holder).mTooltipTemplate = value.ToString();
        };
        AttributesHolder::Declare(schema, "show-standard-tooltip", std::move(text));
    }
    DeclareBool(schema, "follow-mouse", &ISliderAttribute::mFollowMouse, false);
    DeclareBool(schema, "unbounded-drag", &ISliderAttribute::mUnboundedDrag, true);
    DeclareInt(schema, "drag-release-pos", &ISliderAttribute::mDragReleasePos, 0);
    // Takes a copy of the definition that DeclareInt has just stored, which keeps its type,
    // default, getter and setter, and adds a parser so that words such as "middle" are understood.
    // DeclareInt has to run first, since at() throws for a missing name.
    AttributesHolder::Declare(schema, "drag-release-pos", [&] {
        AttributeDefinition release = schema.mDefinitions.at("drag-release-pos");
        release.mParser = [](const std::string& text, const std::string& owner) {
            return AttributeValue(ParseDragReleasePos(text, owner));
        };
        return release;
    }());
    DeclareBool(schema, "value-wrap", &ISliderAttribute::mValueWrap, false);
    DeclareInt(schema, "discrete-value-offset", &ISliderAttribute::mDiscreteValueOffset, 0);
    DeclareBool(schema, "use-wheel", &ISliderAttribute::mUseWheel, false);
    DeclareBool(schema, "discrete-wheel", &ISliderAttribute::mDiscreteWheel, false);
    DeclareBool(schema, "slider-tooltip", &ISliderAttribute::mSliderTooltip, true);
    return schema;
}

const AttributeDefinitions& ISlider::GetAttributeDefinitions() const
{
    // Built on the first call and shared by later ones. The base call is qualified on purpose: an
    // unqualified one would dispatch virtually and come back to this function or an override.
    static const AttributeDefinitions kSchema = BuildSliderAttributes(SmartComponent::GetAttributeDefinitions());
    return kSchema;
}
} // namespace Veloran::JuceVeloranLib

#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// Flag bits of ForEachChildNode and BuildArrayNodes.
// Loop values of "for" and alias values of "replace" also become numeric constants.
constexpr unsigned kPublishNumericConstants = 1u << 0;
// Each "for" and "array" child with a "title" is timed on channel "timing".
constexpr unsigned kTimeExpansions = 1u << 1;
// "array" and "replace" are refused.
constexpr unsigned kRefuseArrayAndReplace = 1u << 2;

// Limits that keep hostile files from hanging or overflowing the stack.
// Values of one "for" loop, duplicates of one "replace"/"array" expansion.
constexpr std::int64_t kMaxExpansionCount = 100000;
// Nested walks (template elements, component children, template instances).
constexpr unsigned kMaxExpansionDepth = 200;

using NodeFunction = std::function<void(const XmlTools::Node*)>;

// ---- Attribute access ----------------------------------------------------

// Name and value texts of RapidXML nodes (a missing one reads as empty).
inline std::string_view NameOf(const XmlTools::Node* node)
{
    return std::string_view(node->name(), node->name_size());
}
inline std::string_view NameOf(const XmlTools::Attribute* attribute)
{
    return std::string_view(attribute->name(), attribute->name_size());
}
inline std::string ValueOf(const XmlTools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// Calls function for each child element (not text nodes) in document order.
template <class Function>
void ForEachElement(const XmlTools::Node* element, Function&& function)
{
    for (const XmlTools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
            function(child);
    }
}

// The element's attribute named exactly name, else the style's, else null.
// A null element throws "Node null when accessing to attribute " + name.
const XmlTools::Attribute* FindAttribute(std::string_view name, const XmlTools::Node* element,
                                         const XmlTools::Node* style);

// FindAttribute for a reader that asks one element and its style for many
// names, most of which neither has: the names they hold are summarised once,
// so an absent one is answered without walking their attribute lists. Valid
// while neither node gains an attribute.
class AttributeLookup
{
public:
    AttributeLookup(const XmlTools::Node* element, const XmlTools::Node* style);
    // What FindAttribute(name, element, style) returns (and throws).
    const XmlTools::Attribute* Find(std::string_view name) const;
    const XmlTools::Node* Element() const { return mElement; }

private:
    static constexpr std::size_t kWords = 4;
    static std::size_t Slot(std::string_view name);
    bool MayHold(std::string_view name) const;
    const XmlTools::Node* mElement;
    const XmlTools::Node* mStyle;
    std::uint64_t mNames[kWords] = {};
};

// The first child element named exactly name, or null.
const XmlTools::Node* FindChildElement(const XmlTools::Node* element, std::string_view name);

// The style an element names with its "predefined-style" attribute: looked up
// as written, then with the string constants substituted. Null attribute: null.
const XmlTools::Node* GetPredefinedStyle(const XmlTools::Attribute* styleAttribute,
                                         const std::map<std::string, XmlTools::Node*>& styles,
                                         const std::map<std::string, std::string>& stringConstants);
// The same, reading the element's own "predefined-style" attribute.
const XmlTools::Node* GetPredefinedStyle(const XmlTools::Node* element, const ParsingContext& context);

// ReplaceConstants: plain text substitution of the string constants.
std::string SubstituteConstants(const std::string& text, const std::map<std::string, std::string>& stringConstants);

// Text with the string constants substituted; absent: context + ": " (when
// not empty) + "Attribute (" + name + ") required not defined".
std::string GetRequiredAttribute(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                                 const std::map<std::string, std::string>& stringConstants,
                                 const std::string& contextText = std::string());

// Text form: substituted text, or the default unchanged.
std::string GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                                  const std::string& defaultText,
                                  const std::map<std::string, std::string>& stringConstants);
inline std::string GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element,
                                         const XmlTools::Node* style, const char* defaultText,
                                         const std::map<std::string, std::string>& stringConstants)
{
    return GetAttributeOrDefault(name, element, style, std::string(defaultText), stringConstants);
}

// Typed forms, T one of int, float, double, std::uint64_t, bool: the text is
// an expression over the numeric constants, converted to T (int and uint64
// truncate; a negative uint64 wraps), then checked against maximum
// (inclusive). Above it: "attribute " + name + " too big: " + value +
// " (max " + maximum + ")"; a value outside T's range or NaN for an integer
// type throws too. An absent attribute gives the default, unchecked.
template <class T>
T GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                        T defaultValue, const std::map<std::string, double>& numericConstants,
                        T maximum = std::numeric_limits<T>::max());

// The int form for the readers whose size error names the owner: above the
// maximum, owner + ": " (when not empty) + "attribute " + name + " too big: " +
// value + " (max " + maximum + ")".
int GetOwnedAttributeOrDefault(const std::string& owner, std::string_view name, const XmlTools::Node* element,
                               const XmlTools::Node* style, int defaultValue,
                               const std::map<std::string, double>& numericConstants,
                               int maximum = std::numeric_limits<int>::max());

// The same, through a lookup of the element and its style.
template <class T>
T GetAttributeOrDefault(std::string_view name, const AttributeLookup& lookup, T defaultValue,
                        const std::map<std::string, double>& numericConstants,
                        T maximum = std::numeric_limits<T>::max());

// Required typed form (not for bool); messages begin with context + ": ".
template <class T>
T GetRequiredAttributeAs(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                         const std::map<std::string, double>& numericConstants, const std::string& contextText,
                         T maximum = std::numeric_limits<T>::max());

extern template int GetAttributeOrDefault<int>(std::string_view, const XmlTools::Node*, const XmlTools::Node*, int,
                                               const std::map<std::string, double>&, int);
extern template float GetAttributeOrDefault<float>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                                   float, const std::map<std::string, double>&, float);
extern template double GetAttributeOrDefault<double>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                                     double, const std::map<std::string, double>&, double);
extern template std::uint64_t GetAttributeOrDefault<std::uint64_t>(std::string_view, const XmlTools::Node*,
                                                                   const XmlTools::Node*, std::uint64_t,
                                                                   const std::map<std::string, double>&, std::uint64_t);
extern template bool GetAttributeOrDefault<bool>(std::string_view, const XmlTools::Node*, const XmlTools::Node*, bool,
                                                 const std::map<std::string, double>&, bool);
extern template int GetAttributeOrDefault<int>(std::string_view, const AttributeLookup&, int,
                                               const std::map<std::string, double>&, int);
extern template float GetAttributeOrDefault<float>(std::string_view, const AttributeLookup&, float,
                                                   const std::map<std::string, double>&, float);
extern template double GetAttributeOrDefault<double>(std::string_view, const AttributeLookup&, double,
                                                     const std::map<std::string, double>&, double);
extern template int GetRequiredAttributeAs<int>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                                const std::map<std::string, double>&, const std::string&, int);
extern template float GetRequiredAttributeAs<float>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                                    const std::map<std::string, double>&, const std::string&, float);
extern template double GetRequiredAttributeAs<double>(std::string_view, const XmlTools::Node*, const XmlTools::Node*,
                                                      const std::map<std::string, double>&, const std::string&, double);
extern template std::uint64_t GetRequiredAttributeAs<std::uint64_t>(std::string_view, const XmlTools::Node*,
                                                                    const XmlTools::Node*,
                                                                    const std::map<std::string, double>&,
                                                                    const std::string&, std::uint64_t);

// Throws the required-attribute message, located at file:line, when attribute is null.
void CheckRequired(const XmlTools::Attribute* attribute, const char* file, int line, std::string_view name,
                   const std::string& contextText);

// The element names that the slider factory builds.
bool IsSliderElementName(std::string_view name);

// Writes each alias (in name order) into its existing string constant, its
// value substituted with the constants as they are at that moment; an alias
// that is no string constant throws.
void ApplyAliasMap(const std::map<std::string, std::string>& aliases,
                   std::map<std::string, std::string>& stringConstants);

// True when "IS_USING_PLAYLISTS" is absent or 1.
bool IsUsingPlaylists(const ParsingContext& context);

// The first name, in ascending order, that contains text or is contained in it.
bool FindKeyInString(const std::string& text, const std::map<std::string, double>& map, std::string& found);
bool FindKeyInString(const std::string& text, const std::map<std::string, std::string>& map, std::string& found);
bool FindKeyInString(const std::string& text, const std::map<std::string, Colour32>& map, std::string& found);

// A colour text: "NAME/alpha" (alpha 0..100), a colour constant name (as
// written or substituted), or a literal "#RRGGBB", "#AARRGGBB", "0xAARRGGBB"
// or "AARRGGBB". Uses context.mColourParser when one is set.
Colour32 ColourFromString(const ParsingContext& context, const std::string& text);

// A double converted to int by truncation; NaN or outside int's range throws
// a range error naming what.
int TruncateToInt(double value, const std::string& what);

// ---- Layout constants ----------------------------------------------------

// The constants that place each component after its parent and its previous
// sibling; GUI expressions read them by these names.
namespace LayoutConstants
{
inline const std::string kFill = "FILL";
inline const std::string kParentHeight = "PH";
inline const std::string kParentWidth = "PW";
inline const std::string kPreviousLeft = "PXB";
inline const std::string kPreviousCentreX = "PXC";
inline const std::string kPreviousRight = "PXE";
inline const std::string kPreviousTop = "PYB";
inline const std::string kPreviousCentreY = "PYC";
inline const std::string kPreviousBottom = "PYE";
inline const std::string kThisHeight = "THIS_H";
inline const std::string kThisWidth = "THIS_W";
} // namespace LayoutConstants

struct ConstantValue
{
    // Pixel sizes come as ints.
    template <class Number>
    ConstantValue(const std::string& name, Number value) : mName(name), mValue(static_cast<double>(value))
    {}
    const std::string& mName;
    double mValue;
};

// What constants[name] = value does for each entry in turn. Entries given in
// the map's order cost one search for a run of names that are neighbours in
// the map: every component's placement writes a handful of them.
void AssignConstants(std::map<std::string, double>& constants, const ConstantValue* first, const ConstantValue* last);
inline void AssignConstants(std::map<std::string, double>& constants, std::initializer_list<ConstantValue> values)
{
    AssignConstants(constants, values.begin(), values.end());
}

// ---- Template elements ---------------------------------------------------

// Calls function for every concrete child of element, in document order,
// after expanding "for", "with", "if", "message", "array", "replace"/"group"
// and "template:<id>" children; "attribute" children are skipped.
void ForEachChildNode(const XmlTools::Node* element, ParsingContext& context, const NodeFunction& function,
                      unsigned flags = 0);
// The same, calling function only for children named name (all when empty).
void BuildArrayNodes(const XmlTools::Node* element, ParsingContext& context, const std::string& name,
                     const NodeFunction& function, unsigned flags = 0);

// One variable of a "for" element.
struct ForLoopVariable
{
    std::string mName;
    std::string mFrom;
    std::string mTo;
    // Empty before the first value.
    std::string mCurrent;
    bool mDescending = false;
    bool mInclusive = true;
    int mStep = 1;
    bool mLetter = false;
    // Values the variable takes (the bound of the loop).
    std::int64_t mCount = 0;
    // Values given so far.
    std::int64_t mGiven = 0;
    bool mFinished = false;

    // Sets the next value as a string constant (and a numeric one when
    // numericConstants is given); false, with the constants erased, once
    // there is none.
    bool Next(std::map<std::string, std::string>& stringConstants, std::map<std::string, double>* numericConstants);
};

std::vector<ForLoopVariable> ParseForNode(const XmlTools::Node* forNode, ParsingContext& context);

// The definitions of a "with" element, each list in attribute order.
struct WithDefinitions
{
    std::vector<std::pair<std::string, std::string>> mStrings;
    std::vector<std::pair<std::string, double>> mNumbers;

    void Apply(std::map<std::string, std::string>& stringConstants, ParsingContext& context) const;
    // Erases what Apply wrote.
    void Remove(ParsingContext& context) const;
};

WithDefinitions ParseWithNode(const XmlTools::Node* withNode, ParsingContext& context);

// ---- Replace and array ---------------------------------------------------

// One duplicate: the aliases it sets and the element whose children it instantiates.
struct AliasMapEntry
{
    std::map<std::string, std::string> mAliases;
    const XmlTools::Node* mNode = nullptr;
};

std::vector<AliasMapEntry> ReplaceNodeGetListOfAliasMap(const XmlTools::Node* element, ParsingContext& context);

// Expands element once per duplicate and calls function for each of the
// duplicate's children (but "replace", and those the name filter excludes).
void BuildReplaceNodes(const XmlTools::Node* element, ParsingContext& context, const std::string& name,
                       const NodeFunction& function, bool publishNumeric);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::JuceVeloranLib
{
// The named string constant's value; a missing one throws
// "String constant is missing : " + name.
std::string GetConstStringAlias(const DeclarativeUI::ParsingContext& context, const std::string& name);
} // namespace Veloran::JuceVeloranLib

#define DECLUI_CHECK_REQUIRED(attribute, name, context)                                                                \
    ::Veloran::JuceVeloranLib::DeclarativeUI::CheckRequired((attribute), __FILE__, __LINE__, (name), (context))

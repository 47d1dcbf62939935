#pragma once

#include "juceveloranlib/src/AttributeParsing/AttributeValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace Veloran::JuceVeloranLib
{
class AttributesHolder;

// Flag bits of a declaration.
enum AttributeFlag : std::uint32_t
{
    // Not to be changed at run time (a flash of a component's colour refuses it).
    kAttributeReadOnly = 1,
    // Left out of AttributesHolder::CopyAttributesFrom.
    kAttributeNotCopied = 2,
};

// One declared attribute of a class.
struct AttributeDefinition
{
    AttributeType mType = kBool;
    AttributeValue mDefault;
    std::function<AttributeValue(const AttributesHolder&)> mGetter;
    std::function<void(AttributesHolder&, const AttributeValue&)> mSetter;
    // Turns an attribute text into a value (the owner's name serves its
    // error texts); optional.
    std::function<AttributeValue(const std::string& text, const std::string& ownerName)> mParser;
    std::uint32_t mFlags = 0;
};

// 64-bit FNV-1a over the name's bytes.
std::uint64_t HashAttributeName(std::string_view name);

struct AttributeNameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return static_cast<std::size_t>(HashAttributeName(name)); }
};

// The declared attributes of one class.
struct AttributeDefinitions
{
    // The element kind the table belongs to ("drawable", "slider", ...).
    std::string mKindName;
    std::unordered_map<std::string, AttributeDefinition, AttributeNameHash, std::equal_to<>> mDefinitions;
};

// The declaration of name; throws std::out_of_range "attribute " + name + " not found.".
const AttributeDefinition& GetAttributeFromMap(const AttributeDefinitions& definitions, std::string_view name);

// The component side of image attributes: the image entries of a component
// (the smart component implements it).
class IImageAttributeOwner
{
public:
    virtual ~IImageAttributeOwner() = default;
    // The image path of the entry of that name; empty when there is none.
    virtual std::string GetImageEntryPath(std::string_view entryName) const = 0;
    // Sets the entry's image (a missing file reported at warning level when warn is set).
    virtual bool SetDrawableImage(std::string_view entryName, const std::string& imageName, bool warn) = 0;
};

// Base of every class that declares attributes: any of them can be read,
// written or copied by name through the class's table.
class AttributesHolder
{
public:
    virtual ~AttributesHolder() = default;
    virtual const AttributeDefinitions& GetAttributeDefinitions() const = 0;

    AttributeValue GetAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, const AttributeValue& value);
    // Takes over every attribute of other that differs, except those flagged
    // kAttributeNotCopied; between different tables only names of the same type.
    void CopyAttributesFrom(const AttributesHolder& other);

    // Adds or replaces the declaration of name.
    static AttributeDefinitions& Declare(AttributeDefinitions& table, std::string_view name,
                                         AttributeDefinition definition);
    // A declared attribute stored nowhere: reading gives the default, writing does nothing.
    static AttributeDefinitions& DeclareAttribute(AttributeDefinitions& table, std::string_view name,
                                                  const AttributeValue& defaultValue);
    // An attribute bound to the image entry of that name of an IImageAttributeOwner.
    static AttributeDefinitions& DeclareImageAttribute(AttributeDefinitions& table, std::string_view name);

    // An attribute bound to a member of Holder (bool, int, float, double,
    // std::string or juce::Colour); the setter only stores the converted value.
    template <class Holder, class Member>
    static AttributeDefinitions& DeclareMemberAttribute(AttributeDefinitions& table, std::string_view name,
                                                        Member Holder::*member, const AttributeValue& defaultValue)
    {
        AttributeDefinition definition;
        definition.mType = MemberType<Member>();
        definition.mDefault = defaultValue;
        definition.mGetter = [member](const AttributesHolder& holder) -> AttributeValue {
            const auto& object = dynamic_cast<const Holder&>(holder);
            if constexpr (std::is_same_v<Member, std::string>)
                return AttributeValue::Borrowed(object.*member);
            else
                return AttributeValue(object.*member);
        };
        definition.mSetter = [member](AttributesHolder& holder, const AttributeValue& value) {
            auto& object = dynamic_cast<Holder&>(holder);
            // The checked conversions: a text is no number, a number no text.
            if constexpr (std::is_same_v<Member, std::string>)
                object.*member = static_cast<const std::string&>(value);
            else
                object.*member = static_cast<Member>(value);
        };
        return Declare(table, name, std::move(definition));
    }

private:
    template <class Member>
    static constexpr AttributeType MemberType()
    {
        if constexpr (std::is_same_v<Member, bool>)
            return kBool;
        else if constexpr (std::is_integral_v<Member>)
            return kInt;
        else if constexpr (std::is_floating_point_v<Member>)
            return kDouble;
        else if constexpr (std::is_same_v<Member, std::string>)
            return kText;
        else
        {
            static_assert(std::is_same_v<Member, juce::Colour>, "unsupported member type");
            return kColour;
        }
    }
};
} // namespace Veloran::JuceVeloranLib

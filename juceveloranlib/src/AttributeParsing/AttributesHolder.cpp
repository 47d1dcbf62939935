/*
 * Reads, writes and copies attributes of an object by name, without knowing its concrete class.
 * The object supplies its class's table through GetAttributeDefinitions, the name is looked up
 * there, and the getter or setter stored in the declaration does the work on the object. The
 * static declaring functions fill such a table, so a name must be declared before it can be used.
 */
#include "juceveloranlib/src/AttributeParsing/AttributesHolder.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
std::uint64_t HashAttributeName(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
    {
        // Where char is signed, a byte above 0x7F would widen with its upper bits set and change
        // the hash, hence the cast.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

const AttributeDefinition& GetAttributeFromMap(const AttributeDefinitions& definitions, std::string_view name)
{
    const auto found = definitions.mDefinitions.find(name);
    if (found == definitions.mDefinitions.end())
        throw std::out_of_range("attribute " + std::string(name) + " not found.");
    return found->second;
}

AttributeValue AttributesHolder::GetAttribute(std::string_view name) const
{
    // The value may borrow a string member of this object, so it must not be kept longer than the
    // object lives.
    return GetAttributeFromMap(GetAttributeDefinitions(), name).mGetter(*this);
}

void AttributesHolder::SetAttribute(std::string_view name, const AttributeValue& value)
{
    GetAttributeFromMap(GetAttributeDefinitions(), name).mSetter(*this, value);
}

void AttributesHolder::CopyAttributesFrom(const AttributesHolder& other)
{
    const AttributeDefinitions& destination = GetAttributeDefinitions();
    const AttributeDefinitions& source = other.GetAttributeDefinitions();
    // operator== converts the other value to this one's kind, which can throw, so the kinds are
    // compared first.
    const auto differs = [](const AttributeValue& mine, const AttributeValue& theirs) {
        return !mine.SameKindAs(theirs) || !(mine == theirs);
    };
    // With one shared table every name and type matches, so no lookup in the source is needed.
    if (&destination == &source)
    {
        for (const auto& [name, definition] : destination.mDefinitions)
        {
            if ((definition.mFlags & kAttributeNotCopied) != 0)
                continue;
            const AttributeValue theirs = definition.mGetter(other);
            if (differs(definition.mGetter(*this), theirs))
                definition.mSetter(*this, theirs);
        }
        return;
    }
    for (const auto& [name, definition] : destination.mDefinitions)
    {
        if ((definition.mFlags & kAttributeNotCopied) != 0)
            continue;
        const auto found = source.mDefinitions.find(std::string_view(name));
        // A name the source lacks, or declares with another type, keeps its present value here.
        if (found == source.mDefinitions.end() || found->second.mType != definition.mType)
            continue;
        const AttributeValue theirs = found->second.mGetter(other);
        if (differs(definition.mGetter(*this), theirs))
            definition.mSetter(*this, theirs);
    }
}

AttributeDefinitions& AttributesHolder::Declare(AttributeDefinitions& table, std::string_view name,
                                                AttributeDefinition definition)
{
    auto found = table.mDefinitions.find(name);
    // A std::string key is built only for a new name. An existing entry is overwritten whole, so
    // the last declaration of a name wins.
    if (found == table.mDefinitions.end())
        found = table.mDefinitions.emplace(std::string(name), AttributeDefinition()).first;
    found->second = std::move(definition);
    return table;
}

AttributeDefinitions& AttributesHolder::DeclareAttribute(AttributeDefinitions& table, std::string_view name,
                                                         const AttributeValue& defaultValue)
{
    AttributeDefinition definition;
    definition.mType = defaultValue.GetType();
    definition.mDefault = defaultValue;
    definition.mGetter = [defaultValue](const AttributesHolder&) { return defaultValue; };
    definition.mSetter = [](AttributesHolder&, const AttributeValue&) {};
    definition.mFlags = kAttributeReadOnly | kAttributeNotCopied;
    return Declare(table, name, std::move(definition));
}

AttributeDefinitions& AttributesHolder::DeclareImageAttribute(AttributeDefinitions& table, std::string_view name)
{
    AttributeDefinition definition;
    definition.mType = kText;
    definition.mDefault = AttributeValue(std::string());
    const std::string entry(name);
    // The cast to a reference throws std::bad_cast when the holder is no IImageAttributeOwner.
    definition.mGetter = [entry](const AttributesHolder& holder) {
        return AttributeValue(dynamic_cast<const IImageAttributeOwner&>(holder).GetImageEntryPath(entry));
    };
    definition.mSetter = [entry](AttributesHolder& holder, const AttributeValue& value) {
        dynamic_cast<IImageAttributeOwner&>(holder).SetDrawableImage(entry, static_cast<const std::string&>(value),
                                                                     true);
    };
    // 4 does not contain the kAttributeNotCopied bit (2), so CopyAttributesFrom includes image
    // attributes.
    definition.mFlags = 4;
    return Declare(table, name, std::move(definition));
}
} // namespace Veloran::JuceVeloranLib

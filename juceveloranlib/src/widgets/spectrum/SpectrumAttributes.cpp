/*
 * Gives typed reads over one XML element and the predefined style that the constructor resolves
 * for it once. Flags and colours go through Find and take the fallback when it returns null;
 * numbers and text pass node, style and fallback to GetAttributeOrDefault along with the context's
 * constants.
 */
#include "juceveloranlib/src/widgets/spectrum/SpectrumAttributes.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace AR = AttributeReading;

// The node is kept as a pointer and the context as a reference, so both must outlive this object;
// the name is copied.
SpectrumAttributes::SpectrumAttributes(const XmlTools::Node* node, const std::string& name,
                                       UI::UIBuilderContext& context)
    : mNode(node), mStyle(UI::GetPredefinedStyle(node, context)), mName(name), mContext(context)
{}

const XmlTools::Attribute* SpectrumAttributes::Find(const std::string& attribute) const
{
    return UI::FindAttribute(attribute, mNode, mStyle);
}

// The fallback covers an absent attribute only; one that is present goes to the reader with the
// node's and the view's names.
bool SpectrumAttributes::Flag(const std::string& attribute, bool fallback) const
{
    const XmlTools::Attribute* found = Find(attribute);
    return found != nullptr ? AR::FlagOrConstant(found, std::string(UI::NameOf(mNode)), mContext, mName) : fallback;
}

float SpectrumAttributes::Float(const std::string& attribute, float fallback) const
{
    // Passing the type's largest value as the limit adds no tighter bound.
    return UI::GetAttributeOrDefault<float>(attribute, mNode, mStyle, fallback, mContext.mNumericConstants,
                                            std::numeric_limits<float>::max());
}

int SpectrumAttributes::Int(const std::string& attribute, int fallback) const
{
    return UI::GetAttributeOrDefault<int>(attribute, mNode, mStyle, fallback, mContext.mNumericConstants,
                                          std::numeric_limits<int>::max());
}

// Unlike the other numeric reads, the caller sets the upper limit.
std::uint64_t SpectrumAttributes::Unsigned(const std::string& attribute, std::uint64_t fallback,
                                           std::uint64_t maximum) const
{
    return UI::GetAttributeOrDefault<std::uint64_t>(attribute, mNode, mStyle, fallback, mContext.mNumericConstants,
                                                    maximum);
}

juce::Colour SpectrumAttributes::Colour(const std::string& attribute, juce::Colour fallback) const
{
    const XmlTools::Attribute* found = Find(attribute);
    return found != nullptr ? AR::Colour(found, mContext, mName) : fallback;
}

std::string SpectrumAttributes::Text(const std::string& attribute, const std::string& fallback) const
{
    return UI::GetAttributeOrDefault(attribute, mNode, mStyle, fallback, mContext.mStringConstants);
}
} // namespace Veloran::JuceVeloranLib

#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
namespace DeclarativeUI
{
class SmartComponent;
}

// Where a pop-up, panel or list sits relative to another component (the
// reference): beside it, inside one of its edges, centred on it, or at an
// explicit position, with a padding that follows the editor's scale. Once
// initialised, the position is kept as fractions of the parent's size.
// Message thread.
class ReferencePosition
{
public:
    static constexpr std::int32_t kAlignNone = 128;

    ReferencePosition() = default;
    ReferencePosition(const ReferencePosition&) = default;
    ReferencePosition& operator=(const ReferencePosition&) = default;
    virtual ~ReferencePosition() = default;

    // Reads the "rf-*" attributes (and their older names) of a component element.
    void ReadFromXml(const XmlTools::Node* node, const XmlTools::Node* style, const std::string& componentName,
                     DeclarativeUI::UIBuilderContext& context);
    static std::int32_t ParseAlignment(const std::string& text);
    static std::int32_t AlignmentCode(char letter, char modifier);
    // Sets mX and mY to the component's position in its parent, in pixels.
    void ComputeFromAlignment(DeclarativeUI::SmartComponent& component);
    // Computes the position, checks that the component fits into its parent
    // and keeps the position as fractions of the parent's size.
    void InitRefPosition(DeclarativeUI::SmartComponent& component);
    // The attribute under the new name, else under the legacy name (logged).
    const XmlTools::Attribute* FindAttributeOrLegacy(const XmlTools::Attribute* found, const XmlTools::Node* node,
                                                     const XmlTools::Node* style, const std::string& legacyName,
                                                     const std::string& newName, bool& usedLegacy) const;

    bool mChangeCompPos = true;
    juce::Component* mReference = nullptr;
    std::int32_t mAlignment = kAlignNone;
    std::int32_t mPaddingX = 0;
    std::int32_t mPaddingY = 0;
    float mX = -1.0f;
    float mY = -1.0f;
    std::string mReferenceName;
    bool mAbsolute = false;

private:
    std::string ReferenceNameForLog() const;
    // The reference's top-left corner in the coordinates of the component's parent.
    juce::Point<float> ReferenceOrigin(const DeclarativeUI::SmartComponent& component) const;
};

// The mix-in of the components placed relative to a reference.
class ReferencePositionHandler
{
public:
    virtual ~ReferencePositionHandler() = default;

    // Places component again: the position follows the reference unless it
    // was explicit, and the component moves when the placement says so.
    void ApplyReferencePosition(DeclarativeUI::SmartComponent& component);

    ReferencePosition mReferencePosition;
};
} // namespace Veloran::JuceVeloranLib

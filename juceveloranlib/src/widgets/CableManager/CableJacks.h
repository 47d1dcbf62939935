#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The jack of an input of a patch bay: the parameter that says which output
// it is connected to. "cableinput".
class CableInput : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    static std::unique_ptr<CableInput> Create(const XmlTools::Node* node, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context);

    std::uint32_t mParamId = 0xFFFFFFFFu;
    std::int32_t mNoneIndex = -1;
    // The default connection, -1 for none.
    std::int32_t mBypassIndex = -1;
};

// The jack of an output: the item text its inputs take, and its cables' colour. "cableoutput".
class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    static std::unique_ptr<CableOutput> Create(const XmlTools::Node* node, const std::string& name,
                                               DeclarativeUI::UIBuilderContext& context);

    std::string mTarget;
    juce::Colour mCableColour;
};
} // namespace Veloran::JuceVeloranLib

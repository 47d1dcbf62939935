#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A read-only text that shows one parameter as the parameter writes itself:
// the stored text of a data parameter, else the display text of its value
// with its unit or item name ("paramtext"). Message thread.
class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId);

    static std::unique_ptr<ParamTextDisplay> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    // The value as the parameter writes it: in its mapping, at its precision.
    std::string GetParamValueAsText(std::uint32_t paramId) override;
    // The common attributes may have set a text of their own after creation.
    void UpdateAfterChildrenLoading() override { ShowParameterText(); }
    void ShowParameterText();
};

// The whole percentage of a parameter, followed by "%" ("cpumeter"). The
// engine's load reaches it through the parameter that the processing side
// reports without a lock. The text changes only when the whole percentage
// does. Message thread.
class CpuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);

    static std::unique_ptr<CpuMeter> Create(const XmlTools::Node* node, const std::string& name,
                                            DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    // Background colour over the whole area, then border and text.
    void PaintBackground(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int PercentageOf(float value) const;

    int mShownPercentage = 0;
};

// A parameter as a whole number of a display range followed by a blank and
// a unit ("param-label"): trunc(min + (max - min) x). Message thread.
class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamLabel(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
               std::string unit, int minimum, int maximum);

    static std::unique_ptr<ParamLabel> Create(const XmlTools::Node* node, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context);
    // The text of a normalised value.
    static std::string Format(float value, int minimum, int maximum, const std::string& unit);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override { ShowValue(); }
    void ShowValue();

private:
    std::string mUnit;
    int mMinimum;
    int mMaximum;
};
} // namespace Veloran::JuceVeloranLib

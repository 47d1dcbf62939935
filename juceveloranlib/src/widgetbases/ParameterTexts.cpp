/*
 * Keeps three kinds of text in step with a parameter: its own display text, a whole percentage,
 * and a whole number in a display range with a unit. Each Create reads the parameter attributes,
 * builds the view on the first id and applies the common attributes to it. After that,
 * UpdateViewFromModel reads the value afresh from the main controller, ignoring the id it is
 * given. A view without a controller keeps the text it has.
 */
#include "juceveloranlib/src/widgetbases/ParameterTexts.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
using DeclarativeUI::IViewControlled;

constexpr const char* kSource = "ParameterTexts.cpp";

// The first id of the list wins; the single id is used only when the list is empty.
std::uint32_t FirstParamId(const DeclarativeUI::ParametersAttributes& params)
{
    return params.mIds.empty() ? params.mId : params.mIds.front();
}

// The controller of the view's main parameter; null when it has none.
DeclarativeUI::IParameterController* MainController(IViewControlled& view)
{
    // The lookup reports a missing controller by throwing. Turning that into null here lets the
    // display methods simply return, so a view with no parameter can still be created and
    // refreshed.
    try
    {
        return &view.GetParameterController(IViewControlled::kNoParam);
    }
    catch (const CException&)
    {
        return nullptr;
    }
}

// Leading digits with an optional sign, as the standard conversion reads them; 0 without any.
int LeadingInteger(const std::string& text)
{
    // Parsing stops at the first character that is no digit: "12px" gives 12 and "abc" gives 0. A
    // long can be wider than an int, so the value is clamped before it is narrowed.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
} // namespace

// ---- Parameter text -----------------------------------------------------------------------------

ParamTextDisplay::ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{}

std::unique_ptr<ParamTextDisplay> ParamTextDisplay::Create(const XmlTools::Node* node, const std::string& name,
                                                           DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    auto display = std::make_unique<ParamTextDisplay>(name, context.mControllerGenerator, FirstParamId(params));
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, *display, true);
    // Fills in the text at once, so the display does not wait for the first change of the
    // parameter.
    display->ShowParameterText();
    return display;
}

void ParamTextDisplay::UpdateViewFromModel(std::uint32_t)
{
    ShowParameterText();
}

std::string ParamTextDisplay::GetParamValueAsText(std::uint32_t paramId)
{
    // Looks the controller up directly, not through MainController, so an exception from the
    // lookup reaches the caller.
    const DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    const ParamMapping mapping = controller.GetParamMapping();
    // The controller's value is normalised; the mapping turns it into the parameter's own range
    // before it is formatted.
    return FormatFloat(mapping.NormalizedToMapped(controller.GetValue()), mapping.GetPrecision());
}

void ParamTextDisplay::ShowParameterText()
{
    DeclarativeUI::IParameterController* controller = MainController(*this);
    if (controller == nullptr)
        return;
    // A data parameter shows its stored text, as its value has no part in what is displayed.
    SetText(controller->IsDataParameter() ? controller->GetDataAsText() : controller->GetValueText());
    repaint();
}

// ---- CPU meter -----------------------------------------------------------------------------------

CpuMeter::CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{}

std::unique_ptr<CpuMeter> CpuMeter::Create(const XmlTools::Node* node, const std::string& name,
                                           DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    auto meter = std::make_unique<CpuMeter>(name, context.mControllerGenerator, FirstParamId(params));
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, *meter, true);
    return meter;
}

void CpuMeter::UpdateViewFromModel(std::uint32_t)
{
    DeclarativeUI::IParameterController* controller = MainController(*this);
    if (controller == nullptr)
        return;
    const int shown = PercentageOf(controller->GetValue());
    // Changes too small to see cost no repaint: 0.421 and 0.428 both give 42, so the second
    // returns here.
    if (shown == mShownPercentage)
        return;
    mShownPercentage = shown;
    SetText(std::to_string(shown) + "%");
    repaint();
}

int CpuMeter::PercentageOf(float value) const
{
    // A value that is no number or far outside 0..1 shows its nearest bound.
    const float percent = std::isfinite(value) ? std::clamp(value * 100.0f, -1.0e6f, 1.0e6f) : 0.0f;
    // Cuts towards zero and does not round: 0.999 becomes 99.9 and shows 99, so 100 appears only
    // once the value gets there.
    return static_cast<int>(std::trunc(percent));
}

void CpuMeter::PaintBackground(juce::Graphics& g)
{
    // The fill covers the whole area, so it has to come before the border and the text.
    g.setColour(mBackgroundColour);
    g.fillRect(getLocalBounds());
    DrawBorder(g);
    DrawTextContent(g, mEllipsize);
}

// ---- Parameter label ------------------------------------------------------------------------------

ParamLabel::ParamLabel(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t paramId, std::string unit, int minimum, int maximum)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mUnit(std::move(unit)), mMinimum(minimum),
      mMaximum(maximum)
{}

std::unique_ptr<ParamLabel> ParamLabel::Create(const XmlTools::Node* node, const std::string& name,
                                               DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    // The unit may be left out and is then empty, while both ends of the range are required. All
    // three can come from the node or from its predefined style.
    const std::string unit = DeclarativeUI::GetAttributeOrDefault("unit", node, style, "", context.mStringConstants);
    const XmlTools::Attribute* minimum = DeclarativeUI::FindAttribute("min-val", node, style);
    DeclarativeUI::CheckRequired(minimum, kSource, __LINE__, "min-val", "");
    const XmlTools::Attribute* maximum = DeclarativeUI::FindAttribute("max-val", node, style);
    DeclarativeUI::CheckRequired(maximum, kSource, __LINE__, "max-val", "");
    auto label = std::make_unique<ParamLabel>(name, context.mControllerGenerator, FirstParamId(params), unit,
                                              LeadingInteger(DeclarativeUI::ValueOf(minimum)),
                                              LeadingInteger(DeclarativeUI::ValueOf(maximum)));
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, *label, true);
    // Shows the value straight away; the range and unit it needs were set by the constructor.
    label->ShowValue();
    return label;
}

std::string ParamLabel::Format(float value, int minimum, int maximum, const std::string& unit)
{
    // Maps 0..1 linearly onto the range: with -10..10 and 0.27 this is -10 + 20 * 0.27 = -4.6,
    // which is cut towards zero and shows as -4 before the unit. A minimum above the maximum works
    // too and makes the number fall as the value rises.
    const float shown = static_cast<float>(minimum) + static_cast<float>(maximum - minimum) * value;
    // A value that is no number shows the range's start; huge ones their bound.
    const float bounded = std::isfinite(shown) ? std::clamp(shown, -2.0e9f, 2.0e9f) : static_cast<float>(minimum);
    return std::to_string(static_cast<int>(std::trunc(bounded))) + " " + unit;
}

void ParamLabel::UpdateViewFromModel(std::uint32_t)
{
    ShowValue();
}

void ParamLabel::ShowValue()
{
    DeclarativeUI::IParameterController* controller = MainController(*this);
    if (controller == nullptr)
        return;
    SetText(Format(controller->GetValue(), mMinimum, mMaximum, mUnit));
    repaint();
}
} // namespace Veloran::JuceVeloranLib

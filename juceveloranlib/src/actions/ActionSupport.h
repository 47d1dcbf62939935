#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

// The base of the actions: a listener that ignores clicks unless it says otherwise.
class NonVisualAction : public UI::ISmartComponentListener
{
public:
    explicit NonVisualAction(const std::string& title) : ISmartComponentListener(title) {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}
};

namespace ActionSupport
{
// The parameters an element names ("param", "multiple_params", "params").
UI::ParametersAttributes ReadParameters(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder);

// The attribute's text as written; false when absent.
bool Attribute(const XmlTools::Node* node, const char* name, std::string& text);
// The same with the string constants substituted.
bool SubstitutedAttribute(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder, std::string& text);
// "Attribute (name) required not defined" when absent; constants substituted.
std::string RequiredAttribute(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder);

// Leading blanks, a sign and the leading decimal digits, as strtol reads
// them; 0 for a text without a number, clamped to int's range.
int PlainInt(const std::string& text);
// PlainInt of the attribute, or the default when absent.
int PlainIntAttribute(const XmlTools::Node* node, const char* name, int defaultValue);
// True only when the attribute reads exactly 1 as a plain integer.
bool PlainFlagAttribute(const XmlTools::Node* node, const char* name);
// "0" or "1" (or a numeric constant's name that rounds to one); the default when absent.
bool BoolAttribute(const XmlTools::Node* node, const char* name, const std::string& title, UI::UIBuilder& builder,
                   bool defaultValue);
// Splits at every separator; empty pieces stay.
std::vector<std::string> Split(const std::string& text, char separator);

// The step of the controller's value: trunc(n * v) in single precision,
// clamped to 0 .. n - 1; 0 when n < 1.
std::int32_t StepOf(const UI::IParameterController& controller);
// The normalised value of step i of n steps: i / (n - 1), 0 when n is 1.
float ValueOfStep(std::int32_t step, std::int32_t steps);

// A parameter edit made by an action, as a user's edit reaches the
// component: one gesture (begin, value, end), so the host and the undo
// history see it. With notify the action's own view update runs too.
void EditValue(UI::IViewControlled& view, std::uint32_t id, float value, bool notify);
void EditData(UI::IViewControlled& view, std::uint32_t id, const std::uint8_t* bytes, std::int32_t length, bool notify);
} // namespace ActionSupport
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::ActionSupport
{
// The ids of a parameter record: its list, else its single id. Each must be
// known: an unknown name would bind nothing, and the action's writes would
// land on another parameter. Throws "<title>: unknown parameter ...".
std::vector<std::uint32_t> ParameterIds(const UI::ParametersAttributes& record, const std::string& title);
// One parameter from a given attribute ("forward_to"); the element name in
// the missing-attribute message.
std::uint32_t ParameterFromAttribute(const XmlTools::Node* node, const char* attributeName, const std::string& title,
                                     UI::UIBuilder& builder);
} // namespace Veloran::JuceVeloranLib::ActionSupport

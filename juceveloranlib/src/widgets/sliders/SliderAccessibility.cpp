/*
 * Presents a slider to screen readers as a value from 0 to 1. The handler owns a value interface,
 * and both ask ISliderAccess for the controller on each call, so an unbound slider gives neutral
 * answers. Reads come from the controller, while writes go through SetAccessibleValue. Text to be
 * set first passes NormalisedValueOfText, whose -1 stops the write.
 */
#include "juceveloranlib/src/widgets/sliders/SliderAccessibility.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A screen reader steps a continuous slider by a hundredth of its travel.
constexpr double kContinuousStep = 0.01;

class SliderValueInterface final : public juce::AccessibilityValueInterface
{
public:
    SliderValueInterface(DeclarativeUI::SmartComponent& component, ISliderAccess& access)
        : mComponent(component), mAccess(access)
    {}

    bool isReadOnly() const override { return !mComponent.isEnabled() || mAccess.AccessibleController() == nullptr; }

    double getCurrentValue() const override
    {
        const IParameterController* controller = mAccess.AccessibleController();
        if (controller == nullptr)
            return 0.0;
        const float value = controller->GetValue();
        // NaN is tested first because std::clamp would let it through: each of its comparisons
        // with NaN is false.
        return std::isnan(value) ? 0.0 : static_cast<double>(std::clamp(value, 0.0f, 1.0f));
    }

    juce::String getCurrentValueAsString() const override
    {
        const IParameterController* controller = mAccess.AccessibleController();
        return controller != nullptr ? juce::String::fromUTF8(controller->GetValueText().c_str()) : juce::String();
    }

    void setValue(double value) override
    {
        // An unbound slider counts as read only, so this test also covers a null controller.
        if (isReadOnly() || std::isnan(value))
            return;
        mAccess.SetAccessibleValue(static_cast<float>(std::clamp(value, 0.0, 1.0)));
    }

    void setValueAsString(const juce::String& text) override
    {
        const IParameterController* controller = mAccess.AccessibleController();
        if (isReadOnly() || controller == nullptr)
            return;
        // Zero is a real value, the first item or the lower end, so only a negative result is
        // dropped.
        const float value = NormalisedValueOfText(*controller, text);
        if (value >= 0.0f)
            mAccess.SetAccessibleValue(value);
    }

    AccessibleValueRange getRange() const override
    {
        const IParameterController* controller = mAccess.AccessibleController();
        const std::int32_t items = controller != nullptr ? controller->GetParamNbDiscreteValues() : 0;
        // Five items lie 1 / (5 - 1) = 0.25 apart. With one item the division would be by zero, so
        // it takes the continuous step, as does a parameter without items.
        const double step = items > 1 ? 1.0 / static_cast<double>(items - 1) : kContinuousStep;
        return AccessibleValueRange({0.0, 1.0}, step);
    }

private:
    // Held by reference: the slider must outlive this interface.
    DeclarativeUI::SmartComponent& mComponent;
    ISliderAccess& mAccess;
};

class SliderAccessibilityHandler final : public juce::AccessibilityHandler
{
public:
    SliderAccessibilityHandler(DeclarativeUI::SmartComponent& component, ISliderAccess& access)
        : juce::AccessibilityHandler(component, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                                     Interfaces(std::make_unique<SliderValueInterface>(component, access))),
          mAccess(access)
    {}

    juce::String getTitle() const override
    {
        // A title set on the component wins over the parameter's name.
        const juce::String title = getComponent().getTitle();
        if (title.isNotEmpty())
            return title;
        const IParameterController* controller = mAccess.AccessibleController();
        return controller != nullptr ? juce::String::fromUTF8(controller->GetParamDisplayName().c_str())
                                     : juce::String();
    }

private:
    ISliderAccess& mAccess;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> CreateSliderAccessibilityHandler(DeclarativeUI::SmartComponent& component,
                                                                             ISliderAccess& access)
{
    return std::make_unique<SliderAccessibilityHandler>(component, access);
}

float NormalisedValueOfText(const IParameterController& controller, const juce::String& text)
{
    const juce::String trimmed = text.trim();
    if (trimmed.isEmpty())
        return -1.0f;
    const std::int32_t items = controller.GetParamNbDiscreteValues();
    // A list parameter is matched by item name alone and never falls through to the number below:
    // "3" is accepted only if an item is called "3".
    if (items > 0)
    {
        const std::vector<std::string> texts = controller.GetItemTexts();
        // The position in the list gives the value: the third of five items is 2 / 4 = 0.5. Case
        // is ignored, and the first of two equal names wins.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (trimmed.equalsIgnoreCase(juce::String::fromUTF8(texts[i].c_str())))
                return items > 1 ? static_cast<float>(i) / static_cast<float>(items - 1) : 0.0f;
        return -1.0f;
    }
    // A number first (the unit after it is ignored); the toolkit reads it without the locale.
    if (!juce::CharacterFunctions::isDigit(trimmed[0]) && trimmed[0] != '-' && trimmed[0] != '+' && trimmed[0] != '.')
        return -1.0f;
    const double mapped = trimmed.getDoubleValue();
    if (!std::isfinite(mapped))
        return -1.0f;
    // The typed number is in display units, so the mapping converts it. A result such as 1.2 is
    // clamped to 1, while NaN becomes -1 so that the caller leaves the parameter alone.
    const float normalised = controller.GetParamMapping().MappedToNormalized(static_cast<float>(mapped));
    return std::isnan(normalised) ? -1.0f : std::clamp(normalised, 0.0f, 1.0f);
}

void NotifyAccessibleValueChanged(juce::Component& component)
{
    if (juce::AccessibilityHandler* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}
} // namespace Veloran::JuceVeloranLib

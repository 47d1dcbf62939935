#pragma once

#include "juceveloranlib/src/actions/ModulationManagerDest.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureAttributeCheck.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFeedback.h"

#include <memory>

namespace Veloran::JuceVeloranLib
{
// Shows and edits the modulation routed to the slider's parameter. While the
// selected source modulates it, the amount (titled "mod-amount") is drawn as
// a segment from the main value, plain gestures edit the amount (the base
// click modifiers keep the main value), the amount sticks at its centre and
// where the modulated range touches 0 or 1, and the tooltip shows it. When
// not modulated the feedback display is shown.
// The modulation manager reaches it through ModulationManagerDest.
class WithModulationDisplay : public WithFeedback, public ModulationManagerDest
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookPaint |
                                            kHookOnMouseAction | kHookGetDragSensitivity | kHookComputeNewValue |
                                            kHookCollectParamNames;
    // What AddAttributes declares: the feedback display's, then its own.
    static constexpr auto kAttributeNames = FeatureAttributeCheck::Join(
        WithFeedback::kAttributeNames,
        std::array<std::string_view, 12>{"mod-color", "mod-inactive-color", "mod-no-amount-color", "mod-hover-color",
                                         "mod-amount-click", "mod-base-click", "mod-reverse", "mod-range-multiplier",
                                         "mod-dead-zone", "show-empty-amount", "use-dest-index-as-feedback-offset",
                                         "mod-assign-always-on"});
    static const std::string kHasModulation;

    WithModulationDisplay();
    ~WithModulationDisplay() override;
    WithModulationDisplay(const WithModulationDisplay&) = delete;
    WithModulationDisplay& operator=(const WithModulationDisplay&) = delete;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void Paint(juce::Graphics& g);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    float GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId);
    ComputedValue ComputeNewValue(float value, float delta, std::uint32_t paramId);
    void CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list);
    void UpdateViewFromModel(std::uint32_t paramId);

    // The main parameter's value in view orientation.
    virtual float GetNormalizedValue();
    // The amount to draw for an amount.
    virtual float GetDisplayedAmount(float amount) { return amount; }

    // ---- ModulationManagerDest ------------------------------------------------------------------
    std::int32_t GetAmountParamIndex() override { return mAmountIndex; }
    std::int32_t GetActivationParamIndex() override { return mActivationIndex; }
    std::int32_t GetAssignedParamIndex() override { return mAssignedIndex; }
    void SetDestinationIndex(std::int32_t index) override;
    float GetNeutralAmount() override { return 0.5f; }
    void SetModulated(bool modulated) override;

    // The amount in -1..1 (0: none), "mod-reverse" followed.
    float Amount();
    std::uint32_t AmountId();
    std::uint32_t ActivationId();
    // The modifiers of an event as the click masks hold them.
    static std::int32_t MaskOf(const juce::MouseEvent& event);

    juce::Colour mModColour{0xFFE88723u};
    juce::Colour mInactiveColour{0xFFA0A0A0u};
    juce::Colour mNoAmountColour{0xFFA0A0A0u};
    juce::Colour mHoverModColour{0x00FFFFFFu};
    std::int32_t mAmountClick = 0;
    std::int32_t mBaseClick = 1;
    bool mModReverse = false;
    bool mShowEmptyAmount = false;
    bool mDestIndexAsFeedbackOffset = false;
    float mRangeMultiplier = 1.0f;
    float mDeadZone = 0.075f;
    std::int32_t mAmountIndex = 0;
    std::int32_t mActivationIndex = 0;
    bool mModulated = false;
    bool mBipolar = false;
    bool mAssignAlwaysOn = false;

private:
    using HasModulationSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    void RefreshDisplayState();
    std::unique_ptr<HasModulationSignal> mHasModulation;
};
} // namespace Veloran::JuceVeloranLib

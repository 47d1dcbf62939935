#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ModulationManagerDest.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// An on/off button that is also a modulation destination ("modbutton").
// Bound parameters: its on/off value, the modulation amount (on/off) and
// optionally a feedback of four states (off, not assigned off, not assigned
// on, on). While the modulation manager's assign mode is on, a click toggles
// the amount instead of the value and the button shows the amount in its
// modulation colour; outside it, the two "not assigned" states show their
// images and disable the button. Message thread.
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    static constexpr const char* kHasModulationSignal = "HasModulation";
    static constexpr const char* kImageAssignedOn = "img-assigned-on";
    static constexpr const char* kImageAssignedOff = "img-assigned-off";
    enum Feedback : std::int32_t
    {
        kFeedbackOff = 0,
        kFeedbackNotAssignedOff = 1,
        kFeedbackNotAssignedOn = 2,
        kFeedbackOn = 3,
    };

    ModulableButton(const std::string& name, bool isToggle, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Make(const XmlTools::Node* node, const std::string& name,
                                                               IMidiAssignmentManager* midiManager,
                                                               DeclarativeUI::UIBuilderContext& context);

    // ---- ModulationManagerDest ---------------------------------------------------------
    std::int32_t GetAmountParamIndex() override { return 1; }
    std::int32_t GetActivationParamIndex() override { return -1; }
    std::int32_t GetAssignedParamIndex() override { return -1; }
    void SetDestinationIndex(std::int32_t) override {}
    float GetNeutralAmount() override { return 0.0f; }
    // The manager's assign mode.
    void SetModulated(bool modulated) override { SetAssignMode(modulated); }
    void SetAssignMode(bool on);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    const juce::Colour& GetHoverColour() const override;
    void FillValueTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override;

    bool IsAmountOn();
    // The image the background step draws now.
    juce::Image ShownImage() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    IParameterController* Amount() const;
    IParameterController* FeedbackController() const;
    void ToggleAmount();
    void RefreshEnablement();

    bool mPressTaken = false;
    bool mAssignMode = false;
    bool mHasFeedback = false;
    // Set while the background is painted in the modulation colour.
    bool mPaintingModulation = false;
    juce::Colour mModulationColour{juce::Colour::fromRGBA(232, 135, 35, 255)};
    std::int32_t mFeedback = kFeedbackOff;
    DeclarativeUI::SignalType<DeclarativeUI::e_void_int> mHasModulation;
};
} // namespace Veloran::JuceVeloranLib

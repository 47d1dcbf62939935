#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// The parameter a button binds: the first of a list, else the single one.
std::uint32_t FirstId(const DeclarativeUI::ParametersAttributes& params);

// The values a bound button writes and its options.
struct ButtonControlledAttributes
{
    bool mInvert = false;
    float mStateOnValue = 1.0f;
    float mStateOffValue = 0.0f;
    bool mMidiOnly = false;
};

// Fades a button back to off after its parameter left the on value
// ("automatic-reset-ms"). Message thread.
class ButtonTimerReset : public juce::Timer
{
public:
    explicit ButtonTimerReset(Button* owner) : mOwner(owner) {}
    ~ButtonTimerReset() override { stopTimer(); }
    void timerCallback() override;

    Button* mOwner;
    std::int32_t mResetMs = 0;
    std::int32_t mTicksLeft = 0;
    float mStartAlpha = 0.0f;
};

// A button bound to a parameter ("buttoncontrolled", "icon-buttoncontrolled"):
// a press writes the on or the off value, and the parameter's value decides
// whether it shows on. Keys, modulable, confirmation and resizer buttons
// derive from it. Message thread.
class ButtonControlled : public Button, public DeclarativeUI::IViewControlled, public ButtonControlledAttributes
{
public:
    ButtonControlled(const std::string& name, bool isToggle, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId);
    ButtonControlled(const std::string& name, bool isToggle, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& paramIds);
    ~ButtonControlled() override;

    // The factory's steps for "buttoncontrolled" and "icon-buttoncontrolled".
    static std::unique_ptr<ButtonControlled> Make(const XmlTools::Node* node, const std::string& name,
                                                  IMidiAssignmentManager* midiManager,
                                                  DeclarativeUI::UIBuilderContext& context);
    // Completes a button the factory constructed.
    static void Create(ButtonControlled& button, const XmlTools::Node* node, const std::string& name,
                       IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context,
                       const ToggleAttributes& toggle, const DeclarativeUI::ParametersAttributes& params);
    void SetButtonControlledAttributes(const XmlTools::Node* node, const std::string& name,
                                       DeclarativeUI::UIBuilderContext& context);

    void SetToggleState(bool on) override;
    virtual void WriteStateToParameter();
    void UpdateViewFromModel(std::uint32_t paramId) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    const AttributeDefinitions& GetAttributeDefinitions() const override;


protected:
    // Paints the MIDI-learn overlay over the bounds, or over the shape of the
    // image shown (the mask) when it has one.
    void PaintLearnOverlay(juce::Graphics& g, bool evenWhenDisabled, const juce::Image& mask);
    bool ParentEnabled() const;
    // Whether the parameter is at the on value, and the state that shows it.
    bool Matches();
    bool ShownState();

    ButtonTimerReset mResetTimer;
    bool mMouseDownTaken = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// A momentary button that steps a discrete parameter by a fixed number of
// items on each click, wrapping or stopping at the ends and passing skipped
// items ("circularbutton"). Message thread.
class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId, std::int32_t step, bool wrap, std::unordered_set<std::int32_t> skipped);

    static std::unique_ptr<CircularButton> Create(const XmlTools::Node* node, const std::string& name,
                                                  IMidiAssignmentManager* midiManager,
                                                  DeclarativeUI::UIBuilderContext& context);
    // One step of the parameter.
    void Step();
    // The item one step leads to from current, or -1 when no item can be reached.
    std::int32_t Target(std::int32_t current, std::int32_t count) const;

    void UpdateViewFromModel(std::uint32_t) override {}
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;

    std::int32_t mStep;
    bool mWrap;
    bool mMouseDownTaken = false;
    std::unordered_set<std::int32_t> mSkippedValues;
};
} // namespace Veloran::JuceVeloranLib

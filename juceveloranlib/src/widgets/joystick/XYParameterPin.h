#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class XYParameterPin;

// Steps a pin's slide every 20 ms while it runs.
class XYParameterPinTimer : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin* pin) : mPin(pin) {}
    void timerCallback() override;

private:
    XYParameterPin* mPin;
};

// A pin dragged inside its parent: its position there sets two parameters
// (x by the first, y upwards by the second), and changes from elsewhere
// move it back, sliding over "time-ms" when given. "xyparameterpin".
// Message thread.
class XYParameterPin : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kTickMs = 20;
    // Monotonic nanoseconds; tests step their own.
    using Clock = std::function<std::int64_t()>;

    XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids);
    ~XYParameterPin() override;

    static std::unique_ptr<XYParameterPin> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    void SetSlideTime(int milliseconds);
    void UpdatePosition(bool slide);
    // One step of the running slide (the timer's work).
    void StepSlide();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void parentSizeChanged() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    DeclarativeUI::SmartComponent* Parent();

    std::unique_ptr<XYParameterPinTimer> mTimer;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    std::vector<std::uint32_t> mIds;
    float mX = 0.0f;
    float mY = 0.0f;
    int mSlideMs = 0;
    juce::Point<int> mSlideStart;
    juce::Point<int> mSlideTarget;
    bool mPlaced = false;
    std::int64_t mSlideStartNs = 0;
    juce::Point<int> mDownCorner;
    bool mEditing = false;
    Clock mClock;
};
} // namespace Veloran::JuceVeloranLib

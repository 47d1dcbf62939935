#pragma once
// An area onto which one preset is dragged from a preset drag source (the
// result list) to be loaded into the area's slot ("droppresetcomponent").
// Tinted while a preset is over it; when a drag starts anywhere it flashes
// its drag colour and fades it out, to show that presets may be dropped
// here. A drag-only area tells of drags and never takes a drop.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class DropPresetComponent : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget, private juce::Timer
{
public:
    static constexpr std::int32_t kFadeSteps = 10;
    static constexpr int kFirstFadeMs = 10;
    static constexpr int kFadeStepMs = 100;

    DropPresetComponent(const std::string& name, std::int32_t slot, bool dragOnly);
    ~DropPresetComponent() override;

    // Throws std::invalid_argument for a "slot" that is not a decimal number.
    static std::unique_ptr<DropPresetComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void UpdateAfterChildrenLoading() override;
    void paintOverChildren(juce::Graphics& g) override;

    // The slots "StartDraggingPreset" and "DisableDropPreset".
    void StartDraggingPreset();
    void DisableDropPreset(int value);
    // One step of the hint fade (the timer's).
    void FadeStep();


    juce::Colour mDragColour;
    juce::Colour mNormalColour;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override { FadeStep(); }
    void Tint(const juce::Colour& colour);

    std::int32_t mSlot;
    bool mDropEnabled = true;
    bool mDragOnly;
    std::int32_t mFadeSteps = kFadeSteps;
    juce::Colour mCurrentColour;

    using StringIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_string_int>;
    std::unique_ptr<StringIntSignal> mSlotToLoad;
    std::unique_ptr<IntSignal> mDragEnteredOnDragOnly;
    std::unique_ptr<VoidSignal> mDragEnter;
    std::unique_ptr<VoidSignal> mDragExit;
    std::unique_ptr<IntSignal> mDragIsOver;
};
} // namespace Veloran::JuceVeloranLib

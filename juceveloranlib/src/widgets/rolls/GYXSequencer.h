#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class SoftBar;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::LumoraShared
{
// A row of bar sliders, children named <name>_Step<j> over buttons named
// <name>_Step<j>_Bg, made a step sequencer ("gyx_seq"): a length handle at
// the end of the active steps, backgrounds coloured by activity and by groups
// of four, the playing step lit, and drags that paint values across the row,
// move every step together with Shift, or move the handle. Parameters: the
// lengths A and B, the selector between them, the playing step, and an
// optional fifth one that turns the right-button gestures off.
class GYXSequencer : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener
{
public:
    // The length handle.
    class SeqBar : public DeclarativeUI::SmartComponent
    {
    public:
        explicit SeqBar(const std::string& name) : SmartComponent(name) {}
        void PaintBackground(juce::Graphics& g) override;
        void mouseEnter(const juce::MouseEvent& event) override;
        bool mHandle = true;
    };

    GYXSequencer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, unsigned maxSteps);
    ~GYXSequencer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // The slots "Reset" and "DisableSeq".
    void Reset();
    void DisableSeq(int disabled);

    juce::Colour mHandleColour{0x66FFFFFFu};
    bool mBarHandle = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Refresh();
    void MarkPlayingStep(int step);
    int StepIndexOf(const juce::Component* component) const;
    int StepUnder(juce::Point<int> at) const;
    bool IsPopupClick(const juce::MouseEvent& event) const;
    // Sets a step's value as part of the current drag's gesture on it.
    void SetStep(std::size_t index, float value);
    void EndTouched();

    std::unique_ptr<SeqBar> mHandle;
    std::vector<Button*> mBackgrounds;
    std::vector<SoftBar*> mSteps;
    std::vector<std::uint32_t> mIds;
    unsigned mMaxSteps;
    bool mUseLengthB = false;
    int mLength = 0;
    int mPlayingStep = 0;
    juce::Colour mDimmedColour;
    juce::Colour mBaseColour;
    std::vector<float> mSnapshot;
    bool mGroupDrag = false;
    SoftBar* mLastPainted = nullptr;
    // The step a paint drag began on was told the pointer left it (once per drag).
    bool mPaintStartLeft = false;
    SoftBar* mPressed = nullptr;
    bool mFiveParameters = false;
    bool mDisabled = false;
    bool mHandleDrag = false;
    std::vector<SoftBar*> mTouched;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared

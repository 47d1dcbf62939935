#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/meters/MeterImages.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The older self-contained meter ("vumeter"): the level falls back to zero
// after each rise and the peak is smoothed; pictures as the image meter's, or
// the level in "bg-color" with an edge line in "edge-color". Message thread.
class VuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);
    ~VuMeter() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void timerCallback() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnVisibilityChanged(bool showing) override;

    // One 40 ms step.
    void UpdateLevels();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float LevelOfParameter();
    void ReadLevel();
    void UpdatePeak();
    bool Animates() const { return mGoBackToZero || mShowPeak; }

    MeterImages mImages;
    bool mVertical = true;
    bool mInvert = false;
    float mTarget = 0.0f;
    float mDisplayed = 0.0f;
    float mPeak = 0.0f;
    float mDecrement = 0.0f;
    bool mGoBackToZero = true;
    int mFallSteps = 10;
    int mLevelCountdown = 0;
    int mPeakCountdown = 0;
    bool mShowPeak = false;
    int mPeakCursorSize = 3;
    int mPeakHoldSteps = 10;
    float mRelativePeakCursorSize = 0.1f;
    bool mUseParamMapping = false;
    int mEdgeSize = 4;
    int mEdgeThickness = 0;
    juce::Colour mEdgeColour{0x00FFFFFFu};
};
} // namespace Veloran::JuceVeloranLib

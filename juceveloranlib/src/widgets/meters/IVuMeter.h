#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A linear amplitude as a position on the PPM-like scale: piecewise linear in
// dB from -70 dB (0) through -20 dB (0.5) to 0 dB (1), above 1 beyond 0 dB.
float PpmScale(float amplitude);

// The base of the meters that show one parameter as a bar: the shared
// attributes, the level conversion ("ppm" or "param") and the ballistics
// (release of the bar, hold and release of the peak), stepped every 40 ms
// while the meter shows; a hidden meter's timer stops, and a value or showing
// again starts it. Message thread.
class IVuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kStepMs = 40;

    IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);
    ~IVuMeter() override;

    // Reads the base attributes; subclasses call it first and read their own.
    virtual void ReadVuMeterMapping(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    // Whether a change of the displayed level (isPeak false) or peak is visible.
    virtual bool NeedsRepaint(float oldValue, float newValue, bool isPeak) = 0;
    virtual void UpdateLevelIndex() {}
    virtual void UpdatePeakIndex() {}

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void OnVisibilityChanged(bool showing) override;
    void timerCallback() override;

    // One 40 ms step of the ballistics.
    void UpdateLevels();

    // A threshold (dB with "ppm", the parameter's displayed units with "param") as a bar position.
    float ThresholdToPosition(double threshold);
    // Milliseconds as 40 ms steps, truncated.
    static int StepsOf(double ms);

    // The meter steps by itself (release or peak configured).
    bool Animates() const { return mReleaseSteps > 0 || mShowPeak; }
    // The bar and the peak cursor show the value: no step is left to animate.
    bool Settled() const;

protected:
    // Bar length in pixels: the height when vertical, else the width.
    int BarLength() const { return mVertical ? getHeight() : getWidth(); }
    const XmlTools::Node* mStyle = nullptr;

    int mMapping = 0; // 0 "ppm", 1 "param"
    bool mVertical = true;
    int mReleaseSteps = 0;
    int mPeakHoldSteps = 0;
    int mPeakReleaseSteps = 0;
    int mPeakCursorSize = 0;
    bool mInvert = false;
    float mTarget = 0.0f;
    float mDisplayed = 0.0f;
    float mPeak = 0.0f;
    int mHoldCountdown = 0;
    bool mShowPeak = false;
    float mRelativePeakCursorSize = 0.1f;
    bool mLoaded = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib

#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The clip lamp ("vumeterclip"): lights when its "Peak" parameter reaches full
// scale, goes out the reset time after the level fell below it (the time
// chosen by "reset-time" or a "Reset Mode" parameter), or at a click.
// Message thread.
class VuMeterClip : public Button, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<std::uint32_t>& ids);
    ~VuMeterClip() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void timerCallback() override;
    void PaintBackground(juce::Graphics& g) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Reset();

    std::uint32_t mPeakId = kNoParam;
    std::uint32_t mResetModeId = kNoParam;
    int mResetMode = 0;
    int mResetTime = 0;
    bool mClipped = false;
    bool mAutomaticReset = false;
    float mGlowMarginVertical = 0.0f;
    float mGlowMarginHorizontal = 0.0f;
};

// The peak text ("vumeterpeak"): the largest level in dB, "-inf" for silence
// and "CLIP" at full scale, refreshed on overload, the reset time after a
// lower value, or at a double-click. Message thread.
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public juce::Timer
{
public:
    VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& levelIds, std::uint32_t resetModeId);
    ~VuMeterPeakDisplay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void timerCallback() override;

    void RefreshFromParameters();
    void ShowValue();
    // The text of a level: "-inf", "CLIP" or 20 log10(v) with one decimal.
    static std::string FormatLevel(float value, bool withUnit);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::uint32_t> mLevelIds;
    std::uint32_t mResetModeId = kNoParam;
    bool mAutomaticReset = false;
    int mResetTime = 1500;
    float mHeldValue = 0.0f;
    bool mDisplayDb = true;
};
} // namespace Veloran::JuceVeloranLib

#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/actions/GroupActions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The round icon of one numbered item of a copy and paste ("copyicon"): its
// disc and text colours show the item's status, its tooltip the next step,
// and the copy selector pulses it three times to confirm. Message thread.
class CopyIcon : public DeclarativeUI::SmartComponent, public ICopyIcon, private juce::Timer
{
public:
    enum Status : std::int32_t
    {
        kNormal = 0,
        kSelected = 1,
        kHovered = 2,
        kActive = 3,
    };
    static constexpr int kPulseMs = 20;
    static constexpr int kPulseCycles = 3;
    static constexpr const char* kCancelTooltip = "Cancel Copy/Paste";

    CopyIcon(const std::string& name, std::int64_t index);
    ~CopyIcon() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetMode(std::int32_t mode);
    void StartPulse();
    void UpdateColours() override;
    // The "UpdateStatus" slot: index is 0-based.
    void UpdateStatus(int index, int status);

    // ---- ICopyIcon ----
    std::int32_t GetIndex() const override { return static_cast<std::int32_t>(mIndex); }
    void SetPasteMode(bool paste) override { SetMode(paste ? 1 : 0); }
    void SetIconText(const std::string& text) override { SetText(text); }
    void Flash() override { StartPulse(); }
    std::int32_t GetStatus() const override { return mStatus; }

    void PaintBackground(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    // The disc's area, inside the component.
    juce::Rectangle<float> GetDiscBounds() const;

    juce::Colour mDefaultColour;
    juce::Colour mSelectedColour;
    juce::Colour mActiveColour;
    juce::Colour mDefaultDisc;
    bool mHover = false;
    bool mShowOnCopy = false;
    bool mOwnStyle = false;
    std::string mCopyTooltip;
    std::string mPasteTooltip;

    // Each of red, green and blue times 0.7692308, truncated; alpha kept.
    static juce::Colour DimmedDisc(juce::Colour colour);
    void SetActiveDiscColour(juce::Colour colour) { mDimmedActiveDisc = DimmedDisc(colour); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;

    std::int64_t mIndex = 1;
    bool mPulsing = false;
    int mPulseCycles = 0;
    int mPulseStep = 0;
    std::int32_t mStatus = kNormal;
    std::int32_t mMode = 0;
    juce::Colour mDimmedActiveDisc;
    juce::Colour mCurrentDisc;
    juce::Colour mCurrentText;
};
} // namespace Veloran::JuceVeloranLib

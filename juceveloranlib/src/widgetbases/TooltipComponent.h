#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A tooltip entry is the views' ParamTooltipInfo: mText is shown, mColour
// colours it (transparent white: none), mValue and mParamName are the value
// and key of designer mode, and this bit of mFlags marks the entry to show.
constexpr std::int32_t kTooltipEntryActive = 1;

// The speech bubble of the editor's help: a rounded box with an arrow that
// points at the hovered component, to its right, or to its left where the
// right side would leave the screen. Its owner (the message manager) sizes
// its height, anchors it and hands it the entries; the timer is the show
// delay: the owner shows the bubble only while it is stopped. With the
// marker file "tooltipmode.txt" each text also shows its key and value.
// Message thread.
class TooltipComponent : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    // A display: its whole area and the part of it that windows may use.
    struct DisplayArea
    {
        juce::Rectangle<int> mTotal;
        juce::Rectangle<int> mUser;
    };
    using DisplayList = std::function<std::vector<DisplayArea>()>;

    static constexpr int kUnsetPosition = INT_MAX;
    // Gap between the anchor and the arrow's tip, pixels.
    static constexpr int kAnchorGap = 5;

    // Designer mode comes from the marker file in the maker's program-data folder.
    explicit TooltipComponent(const std::string& name);
    // Designer mode comes from the marker file in markerFolder/Veloran.
    TooltipComponent(const std::string& name, const std::string& markerFolder);
    ~TooltipComponent() override;

    // The marker file's path under a program-data folder.
    static std::string MarkerPath(const std::string& programDataFolder);

    void SetTooltips(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries);
    void Reposition();
    void paint(juce::Graphics& g) override;
    void timerCallback() override { stopTimer(); }

    juce::Colour mDefaultTextColour{0xFFFFFFFFu};
    // Screen bounds of the component the bubble points at.
    juce::Rectangle<int> mAnchor;
    // Position relative to the anchor in unscaled pixels; both kUnsetPosition when unset.
    juce::Point<int> mExplicitPosition{kUnsetPosition, kUnsetPosition};
    bool mFlipped = false;
    bool mResetFlip = true;
    float mLeftOffset = 0.0f;
    float mRightOffset = 0.0f;
    float mVerticalOffset = 0.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<DisplayArea> Displays() const;

    float mBubbleHeight = 0.0f;
    float mArrowHalfSpan = 0.0f;
    float mArrowLength = 0.0f;
    std::string mShownText;
    bool mDesignerMode = false;
    // The displays the bubble places itself on (the toolkit's when empty).
    DisplayList mDisplays;
};
} // namespace Veloran::JuceVeloranLib

#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// A label whose text may be wider than itself ("autoscroll-label"): while the
// pointer is over it the text slides left until its end shows, pauses, slides
// back, pauses, and so on; when the pointer leaves, the text is back at its
// start. The animation clock moves by one period per timer tick, so a test
// steps it with Tick() alone. Message thread.
class AutoScrollLabel : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    static constexpr float kDefaultPeriodMs = 60.0f;
    static constexpr float kDefaultDelayMs = 500.0f;

    explicit AutoScrollLabel(const std::string& name);
    ~AutoScrollLabel() override;

    static std::unique_ptr<AutoScrollLabel> Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void resized() override;
    void SetText(std::string_view text) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    // One timer tick: the text moves to the clock's place, then the clock moves on.
    void Tick();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override { Tick(); }
    void Measure();
    void SetOffset(int offset, bool always = false);

    bool mScrollNeeded = false;
    int mTextWidthPixels = 0;
    float mScrollDelay = kDefaultDelayMs;
    float mScrollPeriod = kDefaultPeriodMs;
    float mScrollDuration = 0.0f;
    int mMinOffset = 0;
    float mElapsed = 0.0f;
    int mOffset = 0;
    int mDirection = 1;
};
} // namespace Veloran::JuceVeloranLib

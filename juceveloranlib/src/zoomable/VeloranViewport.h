#pragma once

#include "basictools/TestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <set>
#include <utility>

namespace Veloran::JuceVeloranLib
{
// The toolkit's viewport with listeners of its visible area and optional
// places for its scroll bars (so that a bar does not run under a fixed header).
class VeloranViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual void VisibleAreaChanged(const juce::Rectangle<int>& area) = 0;

    protected:
        ~IListener() = default;
    };
    // (start, length) along the bar.
    using BarRange = std::optional<std::pair<int, int>>;

    explicit VeloranViewport(const juce::String& name) : juce::Viewport(name) {}

    // A listener added twice is kept once; listeners are told in address order.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    void SetVerticalBarRange(BarRange range);
    void SetHorizontalBarRange(BarRange range);

    void visibleAreaChanged(const juce::Rectangle<int>& area) override;
    void resized() override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    // Places the bars again within their ranges, after the toolkit laid them out.
    void ApplyBarRanges();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::set<IListener*> mListeners;
    BarRange mVerticalBarRange;
    BarRange mHorizontalBarRange;
};
} // namespace Veloran::JuceVeloranLib

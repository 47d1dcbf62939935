#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The small bubble of "text_tooltip": one text beside the component under
// the pointer, on the desktop, fading out once its hide time has passed
// (checked every 77 ms). Message thread.
class Tooltip : public juce::BubbleComponent, public juce::Timer, public ITooltipWindow
{
public:
    static constexpr int kCheckPeriodMs = 77;
    static constexpr int kFadeMs = 150;
    static constexpr float kFontHeight = 14.0f;
    static constexpr float kMaxTextWidth = 256.0f;
    // Milliseconds of a monotonic counter (juce::Time::getMillisecondCounter by default).
    using Clock = std::function<std::uint32_t()>;

    Tooltip();
    ~Tooltip() override;

    void Show(juce::Component& target, const juce::String& text);
    // Fades out delayMs from now; 0 or less leaves the bubble until a later hide.
    void HideAfter(int delayMs);

    void ShowTooltipText(juce::Component& target, const std::string& text) override
    {
        Show(target, juce::String::fromUTF8(text.c_str()));
    }
    void HideTooltipAfter(int delayMs) override { HideAfter(delayMs); }

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void timerCallback() override;

    const juce::String& GetText() const { return mText; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t Now() const { return mClock ? mClock() : juce::Time::getMillisecondCounter(); }

    juce::TextLayout mLayout;
    juce::String mText;
    std::uint32_t mHideTime = 0;
    bool mUsesDesktop = true;
    Clock mClock;
};

// The tooltips of "text_tooltip": the bubble and the text manager over it,
// released together (the manager first, since it hides the bubble).
struct TextTooltips
{
    TextTooltips()
        : mTooltip(std::make_unique<Tooltip>()), mManager(std::make_unique<TextTooltipManager>(mTooltip.get()))
    {}
    ~TextTooltips() { mManager.reset(); }

    std::unique_ptr<Tooltip> mTooltip;
    std::unique_ptr<TextTooltipManager> mManager;
};
} // namespace Veloran::JuceVeloranLib

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veloran::Updater
{
// The title bar's close button: a plain cross.
class UpdaterCloseButton : public juce::Button
{
public:
    UpdaterCloseButton(const juce::String& name, const juce::Path& shape);

    void paintButton(juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    juce::Path mShape;
};

// The updater's look: flat rounded buttons, a light title bar with a bold
// centred title, a flat progress bar whose percentage reads black on the filled
// part and white on the rest, and the plain close button. Every text is drawn
// with the typefaces built into the program.
class UpdaterLookAndFeel : public juce::LookAndFeel_V3
{
public:
    UpdaterLookAndFeel();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool pressed) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int w, int h, double progress,
                         const juce::String& textToShow) override;

    // The default sans-serif font is the built-in typeface (its bold face for bold).
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

private:
    juce::Typeface::Ptr mRegular;
    juce::Typeface::Ptr mBold;
};
} // namespace Veloran::Updater

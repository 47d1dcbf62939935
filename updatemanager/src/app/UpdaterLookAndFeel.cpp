#include "updatemanager/src/app/UpdaterLookAndFeel.h"

#include <cmath>
#include <cstddef>

namespace Veloran::Updater
{
// Made at build time from the content's fonts.
extern const unsigned char kUpdaterRegularFont[];
extern const std::size_t kUpdaterRegularFontSize;
extern const unsigned char kUpdaterBoldFont[];
extern const std::size_t kUpdaterBoldFontSize;

namespace
{
juce::Font SansSerif(float height, int style)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, style);
}
} // namespace

UpdaterCloseButton::UpdaterCloseButton(const juce::String& name, const juce::Path& shape)
    : juce::Button(name), mShape(shape)
{}

void UpdaterCloseButton::paintButton(juce::Graphics& g, bool highlighted, bool pressed)
{
    g.setColour(highlighted ? juce::Colours::black.brighter(0.6f) : juce::Colours::black);
    const float half = static_cast<float>(juce::jmin(getWidth(), getHeight())) * 0.5f;
    const float side = (pressed ? 0.66f : 0.715f) * half;
    const float offset = (pressed ? 0.33f : 0.3575f) * half;
    const float x = static_cast<float>(getWidth()) / 2.0f - offset;
    const float y = static_cast<float>(getHeight()) / 2.0f - offset;
    if (mShape.isEmpty())
        return;
    g.fillPath(mShape, mShape.getTransformToScaleToFit(x, y, side, side, true));
}

UpdaterLookAndFeel::UpdaterLookAndFeel()
    : mRegular(juce::Typeface::createSystemTypefaceFor(kUpdaterRegularFont, kUpdaterRegularFontSize)),
      mBold(juce::Typeface::createSystemTypefaceFor(kUpdaterBoldFont, kUpdaterBoldFontSize))
{
    setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xff00bcfa));
}

juce::Typeface::Ptr UpdaterLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return font.isBold() ? mBold : mRegular;
    return LookAndFeel_V3::getTypefaceForFont(font);
}

void UpdaterLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted, bool pressed)
{
    const juce::Colour colour = highlighted || pressed ? backgroundColour.brighter(0.4f) : backgroundColour;
    const float width = static_cast<float>(button.getWidth()) - 1.0f;
    const float height = static_cast<float>(button.getHeight()) - 1.0f;
    if (width <= 0.0f || height <= 0.0f)
        return;
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();
    juce::Path outline;
    outline.addRoundedRectangle(0.5f, 0.5f, width, height, 4.0f, 4.0f, !(left || top), !(right || top),
                                !(left || bottom), !(right || bottom));
    g.setColour(colour);
    g.fillPath(outline);
}

void UpdaterLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                    int titleSpaceW, const juce::Image* icon, bool)
{
    if (w <= 0 || h <= 0)
        return;
    const bool active = window.isActiveWindow();
    g.fillAll(window.getBackgroundColour().contrasting(active ? 0.05f : 0.02f));

    const juce::Font font = SansSerif(static_cast<float>(h) * 0.4f, juce::Font::bold);
    g.setFont(font);
    const int nameWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(window.getName())));
    int textWidth = juce::jmin(nameWidth, titleSpaceW);
    if (icon != nullptr && icon->getHeight() > 0)
    {
        const int iconHeight = static_cast<int>(font.getHeight());
        const int iconWidth = icon->getWidth() * iconHeight / icon->getHeight() + 4;
        textWidth = juce::jmin(nameWidth + iconWidth, titleSpaceW);
        g.setOpacity(active ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, 25, (h - iconHeight) / 2, iconWidth, iconHeight, juce::RectanglePlacement::centred,
                          false);
        textWidth -= iconWidth;
    }

    if (window.isColourSpecified(juce::DocumentWindow::textColourId) ||
        isColourSpecified(juce::DocumentWindow::textColourId))
        g.setColour(window.findColour(juce::DocumentWindow::textColourId));
    else
        g.setColour(window.getBackgroundColour().contrasting(active ? 0.7f : 0.4f));
    // Centred over the whole window, whatever space the buttons leave.
    g.drawText(window.getName(), (window.getWidth() - textWidth) / 2, 0, textWidth, h, juce::Justification::centredLeft,
               true);
}

juce::Button* UpdaterLookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return LookAndFeel_V3::createDocumentWindowButton(buttonType);
    juce::Path cross;
    cross.addLineSegment(juce::Line<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.168f);
    cross.addLineSegment(juce::Line<float>(1.0f, 0.0f, 0.0f, 1.0f), 0.168f);
    return new UpdaterCloseButton("close", cross);
}

void UpdaterLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int w, int h, double progress,
                                         const juce::String& textToShow)
{
    g.fillAll(bar.findColour(juce::ProgressBar::backgroundColourId));
    // A negative progress (an undetermined one) draws as an empty bar.
    const double p = progress > 0.0 ? juce::jmin(progress, 1.0) : 0.0;
    const int filled = static_cast<int>(w * p);
    g.setColour(bar.findColour(juce::ProgressBar::foregroundColourId));
    g.fillRect(0, 0, filled, h);
    if (textToShow.isEmpty())
        return;
    g.setFont(SansSerif(static_cast<float>(h) * 0.45f, juce::Font::bold));
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, 0, filled, h);
        g.setColour(juce::Colours::black);
        g.drawText(textToShow, 0, 0, w, h, juce::Justification::centred, false);
    }
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(filled, 0, static_cast<int>((1.0 - p) * w), h);
        g.setColour(juce::Colours::white);
        g.drawText(textToShow, 0, 0, w, h, juce::Justification::centred, false);
    }
}
} // namespace Veloran::Updater

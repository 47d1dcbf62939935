#include "AppTestSupport.h"
#include "updatemanager/src/app/UpdaterLookAndFeel.h"

using namespace updaterapptest;

namespace
{
juce::Image Paint(int w, int h, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    paint(g);
    return image;
}

int Distance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha())});
}

int Brightness(juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

// The darkest opaque pixel of an area.
juce::Colour Darkest(const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour darkest = juce::Colours::white;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const juce::Colour c = image.getPixelAt(x, y);
                c.getAlpha() == 255 && Brightness(c) < Brightness(darkest))
                darkest = c;
    return darkest;
}

struct LookAndFeelTest : testing::Test
{
    UpdaterLookAndFeel lookAndFeel;
};
} // namespace

TEST_F(LookAndFeelTest, ColoursAndTypefaces)
{
    EXPECT_EQ(lookAndFeel.findColour(juce::ProgressBar::foregroundColourId), juce::Colour(0xff00bcfa));
    // Every other colour is the base look's.
    juce::LookAndFeel_V3 base;
    EXPECT_EQ(lookAndFeel.findColour(juce::ProgressBar::backgroundColourId),
              base.findColour(juce::ProgressBar::backgroundColourId));
    EXPECT_EQ(lookAndFeel.findColour(juce::TextButton::buttonColourId),
              base.findColour(juce::TextButton::buttonColourId));

    const juce::Typeface::Ptr regular = lookAndFeel.getTypefaceForFont(juce::Font(20.0f));
    const juce::Typeface::Ptr bold = lookAndFeel.getTypefaceForFont(juce::Font(20.0f, juce::Font::bold));
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->getName(), "DejaVu Sans");
    EXPECT_EQ(regular->getStyle(), "Book");
    EXPECT_EQ(bold->getName(), "DejaVu Sans");
    EXPECT_EQ(bold->getStyle(), "Bold");
}

TEST_F(LookAndFeelTest, ButtonBackground)
{
    juce::TextButton button;
    const juce::Colour colour(0xff47464d);
    const auto paint = [&](bool highlighted, bool pressed) {
        return Paint(button.getWidth(), button.getHeight(), [&](juce::Graphics& g) {
            lookAndFeel.drawButtonBackground(g, button, colour, highlighted, pressed);
        });
    };
    button.setSize(110, 30);
    EXPECT_EQ(paint(false, false).getPixelAt(55, 15), colour);
    // Brighter by 0.4 when highlighted or pressed; no outline.
    EXPECT_EQ(paint(true, false).getPixelAt(55, 15), juce::Colour(0xff7b7a7f));
    EXPECT_EQ(paint(false, true).getPixelAt(55, 15), juce::Colour(0xff7b7a7f));
    EXPECT_EQ(paint(false, false).getPixelAt(55, 1), colour);

    // Rounded corners, square where the button is connected.
    const juce::Image rounded = paint(false, false);
    EXPECT_LT(rounded.getPixelAt(1, 1).getAlpha(), 128);
    EXPECT_LT(rounded.getPixelAt(108, 28).getAlpha(), 128);
    button.setConnectedEdges(juce::Button::ConnectedOnLeft);
    const juce::Image left = paint(false, false);
    EXPECT_EQ(left.getPixelAt(1, 1), colour);
    EXPECT_EQ(left.getPixelAt(1, 28), colour);
    EXPECT_LT(left.getPixelAt(108, 1).getAlpha(), 128);
    EXPECT_LT(left.getPixelAt(108, 28).getAlpha(), 128);
    button.setConnectedEdges(juce::Button::ConnectedOnTop | juce::Button::ConnectedOnRight);
    const juce::Image topRight = paint(false, false);
    EXPECT_EQ(topRight.getPixelAt(1, 1), colour);
    EXPECT_EQ(topRight.getPixelAt(108, 1), colour);
    EXPECT_EQ(topRight.getPixelAt(108, 28), colour);
    EXPECT_LT(topRight.getPixelAt(1, 28).getAlpha(), 128);

    // A button one pixel wide or high draws nothing.
    for (const auto& [w, h] : {std::pair{1, 30}, std::pair{110, 1}})
    {
        button.setSize(w, h);
        const juce::Image image =
            Paint(4, 4, [&](juce::Graphics& g) { lookAndFeel.drawButtonBackground(g, button, colour, false, false); });
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    }
}

TEST_F(LookAndFeelTest, ProgressBar)
{
    double progress = 0.0;
    juce::ProgressBar bar(progress);
    const juce::Colour foreground = lookAndFeel.findColour(juce::ProgressBar::foregroundColourId);
    const juce::Colour background = lookAndFeel.findColour(juce::ProgressBar::backgroundColourId);
    bar.setLookAndFeel(&lookAndFeel);
    const auto paint = [&](double value, const juce::String& text) {
        return Paint(450, 40, [&](juce::Graphics& g) { lookAndFeel.drawProgressBar(g, bar, 450, 40, value, text); });
    };

    // Above 1 a full bar, below 0 an empty one.
    const juce::Image full = paint(1.5, "");
    const juce::Image empty = paint(-1.0, "");
    for (const int x : {0, 224, 449})
    {
        EXPECT_EQ(full.getPixelAt(x, 20), foreground);
        EXPECT_EQ(empty.getPixelAt(x, 20), background);
    }

    // At one half the text reads black on the filled part, white on the rest.
    const juce::Image half = paint(0.5, "50%");
    EXPECT_EQ(half.getPixelAt(224, 1), foreground);
    EXPECT_EQ(half.getPixelAt(225, 1), background);
    int darkOnFilled = 0;
    int lightOnRest = 0;
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 450; ++x)
        {
            const juce::Colour c = half.getPixelAt(x, y);
            if (x < 225 && c != foreground)
            {
                EXPECT_LT(Brightness(c), Brightness(foreground)) << x << "," << y;
                ++darkOnFilled;
            }
            if (x >= 225 && c != background)
            {
                EXPECT_GT(Brightness(c), Brightness(background)) << x << "," << y;
                ++lightOnRest;
            }
        }
    }
    EXPECT_GT(darkOnFilled, 20);
    EXPECT_GT(lightOnRest, 20);
    bar.setLookAndFeel(nullptr);
}

TEST_F(LookAndFeelTest, TitleBarOfAnInactiveWindow)
{
    juce::DocumentWindow window("Auto Update", juce::Colour(0xfff7f7f7), juce::DocumentWindow::closeButton, false);
    window.setLookAndFeel(&lookAndFeel);
    window.setSize(502, 168);
    ASSERT_FALSE(window.isActiveWindow());
    const juce::Image image = Paint(502, 46, [&](juce::Graphics& g) {
        lookAndFeel.drawDocumentWindowTitleBar(window, g, 502, 46, 6, 400, nullptr, true);
    });
    const juce::Colour fill = juce::Colour(0xfff7f7f7).contrasting(0.02f);
    EXPECT_EQ(image.getPixelAt(2, 2), fill);
    EXPECT_EQ(image.getPixelAt(499, 43), fill);
    // The text at contrast 0.4, centred over the window whatever the title space says.
    const juce::Colour text = juce::Colour(0xfff7f7f7).contrasting(0.4f);
    EXPECT_LE(Distance(Darkest(image, image.getBounds()), text), 8);
    int first = 502;
    int last = -1;
    for (int x = 0; x < 502; ++x)
        for (int y = 0; y < 46; ++y)
            if (Distance(image.getPixelAt(x, y), fill) > 40)
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LT(first, last);
    EXPECT_NEAR((first + last) / 2.0, 251.0, 3.0);
    window.setLookAndFeel(nullptr);
}

TEST_F(LookAndFeelTest, TitleBarButtons)
{
    std::unique_ptr<juce::Button> close(lookAndFeel.createDocumentWindowButton(juce::DocumentWindow::closeButton));
    ASSERT_NE(dynamic_cast<UpdaterCloseButton*>(close.get()), nullptr);
    EXPECT_EQ(close->getName(), "close");
    for (const int type : {juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton})
    {
        std::unique_ptr<juce::Button> other(lookAndFeel.createDocumentWindowButton(type));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(dynamic_cast<UpdaterCloseButton*>(other.get()), nullptr);
    }

    auto& cross = dynamic_cast<UpdaterCloseButton&>(*close);
    cross.setSize(40, 40);
    const auto paint = [&](bool highlighted, bool pressed) {
        return Paint(40, 40, [&](juce::Graphics& g) { cross.paintButton(g, highlighted, pressed); });
    };
    const auto covered = [](const juce::Image& image) {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
        return count;
    };
    const juce::Image normal = paint(false, false);
    EXPECT_EQ(normal.getPixelAt(20, 20), juce::Colours::black);
    EXPECT_EQ(paint(true, false).getPixelAt(20, 20), juce::Colour(0xff5f5f5f));
    // The cross fits a square of side 0.715 m at the middle (m = 20): no pixel outside it.
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            if (x < 12 || x > 27 || y < 12 || y > 27)
            {
                EXPECT_EQ(normal.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
            }
        }
    }
    EXPECT_LT(covered(paint(false, true)), covered(normal));

    UpdaterCloseButton nothing("close", juce::Path());
    nothing.setSize(40, 40);
    const juce::Image blank = Paint(40, 40, [&](juce::Graphics& g) { nothing.paintButton(g, false, false); });
    EXPECT_EQ(covered(blank), 0);
}

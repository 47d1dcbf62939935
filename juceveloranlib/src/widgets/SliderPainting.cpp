/*
 * Paints the slider in its different styles and decides which pixels react to the mouse.
 * PaintBackground reads the parameter position once and picks the drawing method by mStyle; the
 * strip frame comes from mFrameNumber instead, which has to be up to date before a repaint.
 * DrawFader falls back to DrawStripFrame, which in turn falls back to a plain bar when no strip
 * can be shown. The image, bar and text methods call LearnOverlay after their own drawing, so that
 * the MIDI learn colour lies over the shape just painted.
 */
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Transparent white stands for a colour that was not given; a foreground equal to it draws no bar.
const juce::Colour kUnset(0x00FFFFFFu);

// The ghost has to stand out from the bar it overlaps: the foreground at half alpha is darkened a
// little when it is bright and lightened a little when it is dark.
juce::Colour GhostColour(juce::Colour foreground)
{
    const juce::Colour half = foreground.withAlpha(static_cast<juce::uint8>(128));
    return half.getPerceivedBrightness() >= 0.5f ? half.overlaidWith(juce::Colours::black.withAlpha(0.1f))
                                                 : half.overlaidWith(juce::Colours::white.withAlpha(0.1f));
}

void Stretch(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> r)
{
    g.drawImage(image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

// The image as a mask filled with the current colour.
void Fill(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> r)
{
    g.drawImage(image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                true);
}
} // namespace

// Frames count from 1. The test for smaller numbers comes before the cast to unsigned, which would
// turn a negative frame into a huge one.
const juce::Image& Slider::GetStripFrame(const std::string& drawableName, std::int32_t frame) const
{
    const std::string path = GetImageEntryPath(drawableName);
    if (path.empty() || frame < 1)
        return VeloranImageManager::NullImage();
    return CSingleton<VeloranImageManager>::GetInstance()->GetImageFromStrip(path, static_cast<unsigned>(frame));
}

// On true the overlay colour is left set in g, and the caller must fill its own shape with it
// straight away. False means there is no main parameter or nothing to show, and the current colour
// is not set here.
bool Slider::LearnOverlay(juce::Graphics& g)
{
    const MidiAssignable* assignable = MainAssignable();
    if (assignable == nullptr || !assignable->PaintOverlay(g))
        return false;
    g.setColour(assignable->GetOverlayColour());
    return true;
}

void Slider::PaintBackground(juce::Graphics& g)
{
    const float v = GetParameterPosition();
    switch (mStyle)
    {
    case kRotaryKnob:
        DrawStripFrame(g, "image");
        break;
    case kVerticalFader:
    case kHorizontalFader:
        DrawFader(g, v);
        break;
    case kVerticalBar:
    case kVerticalFaderAndBar:
        DrawVerticalBar(g, v);
        // The bar goes first so that the cursor lies on top of it.
        if (mStyle == kVerticalFaderAndBar)
            DrawFader(g, v);
        break;
    case kHorizontalBar:
    case kHorizontalFaderAndBar:
        DrawHorizontalBar(g, v);
        if (mStyle == kHorizontalFaderAndBar)
            DrawFader(g, v);
        break;
    case kDraggableText:
        DrawText(g);
        break;
    case kDraggableIcon:
        DrawIcon(g, v);
        break;
    default:
        break;
    }
}

void Slider::DrawVerticalBar(juce::Graphics& g, float v)
{
    const int W = getWidth();
    const int H = getHeight();
    // The bar grows from the bottom edge: with H = 200 and v = 0.75 it is 150 high and starts at y
    // = 50.
    const int barH = static_cast<int>(static_cast<float>(H) * v);
    const int top = H - barH;
    int w = W;
    int x0 = 0;
    if (mInnerWidth < 1.0f)
    {
        // Rounding up keeps a narrow bar at least one pixel wide. With W = 21 and an inner width
        // of 0.5, w is 11 and x0 is 5.
        w = static_cast<int>(std::ceil(static_cast<float>(W) * mInnerWidth));
        x0 = (W - w) / 2;
    }
    const juce::Graphics::ScopedSaveState state(g);
    g.setColour(mBackgroundColour);
    g.fillRect(x0, 0, w, H);
    const juce::Image& image = GetDrawableImage("image");
    // Only the pure bar style stretches the image. In the combined style the same "image" is the
    // cursor that DrawFader paints afterwards.
    if (mStyle == kVerticalBar && image.isValid())
    {
        Stretch(g, image, {x0, top, w, barH});
        if (LearnOverlay(g))
            Fill(g, image, {x0, top, W, H});
        return;
    }
    g.setColour(mForegroundColour);
    g.fillRect(x0, top, w, barH);
    if (LearnOverlay(g))
        g.fillRect(x0, top, w, barH);
    // A negative ghost value means there is none. The bar with an image has already returned, so
    // it shows no ghost.
    if (mStyle == kVerticalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != v)
    {
        g.setColour(GhostColour(mForegroundColour));
        const int ghostH = static_cast<int>(static_cast<float>(H) * mGhostValue);
        const int gTop = H - ghostH;
        // A ghost below the value covers the lower part of the bar, one above it fills the stretch
        // between the two. With H = 200 and v = 0.75, a ghost of 0.5 fills y = 100 to 200, and one
        // of 0.875 fills y = 25 to 50.
        if (gTop > top)
            g.fillRect(x0, gTop, w, ghostH);
        else
            g.fillRect(x0, gTop, w, top - gTop);
    }
}

void Slider::DrawHorizontalBar(juce::Graphics& g, float v)
{
    const int W = getWidth();
    const int H = getHeight();
    const int barW = static_cast<int>(static_cast<float>(W) * v);
    const int o = static_cast<int>(static_cast<float>(W) * mOrigin);
    int h = H;
    int y0 = 0;
    if (mInnerWidth < 1.0f)
    {
        h = static_cast<int>(std::ceil(static_cast<float>(H) * mInnerWidth));
        y0 = (H - h) / 2;
    }
    const juce::Graphics::ScopedSaveState state(g);
    g.setColour(mBackgroundColour);
    g.fillRect(0, y0, W, h);
    const juce::Image& image = GetDrawableImage("image");
    if (mStyle == kHorizontalBar && image.isValid())
    {
        // The image variant starts at the left edge and takes no account of the origin.
        Stretch(g, image, {0, y0, barW, h});
        if (LearnOverlay(g))
            Fill(g, image, {0, y0, W, H});
        return;
    }
    // The bar spans from the origin to the value, whichever is further left. With W = 200 and an
    // origin of 0.5, a value of 0.25 fills x = 50 to 100 and a value of 0.75 fills x = 100 to 150.
    const int x1 = std::min(barW, o);
    const int w1 = std::abs(barW - o);
    g.setColour(mForegroundColour);
    g.fillRect(x1, y0, w1, h);
    if (LearnOverlay(g))
        g.fillRect(x1, y0, w1, h);
    if (mStyle == kHorizontalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != v)
    {
        g.setColour(GhostColour(mForegroundColour));
        const int gx = static_cast<int>(static_cast<float>(W) * mGhostValue);
        if (gx >= w1)
            g.fillRect(w1, y0, gx - w1, h);
        else
            g.fillRect(0, y0, gx, h);
    }
}

void Slider::DrawText(juce::Graphics& g)
{
    DrawBackground(g, false, false, mBackgroundColour, mBackgroundGradientOn);
    g.setColour(mTextColour);
    g.setFont(GetScaledFont());
    // A parameter with discrete values shows the component's text, a continuous one its formatted
    // value.
    const std::string text = mNbDiscreteValues > 0 ? GetText() : GetParamValueAsText(kNoParam);
    g.drawFittedText(juce::String::fromUTF8(text.c_str()), getLocalBounds(), juce::Justification(mJustification), 1,
                     0.0f);
    if (LearnOverlay(g))
        g.fillRect(getLocalBounds());
    // Painted last so that the tint also covers the text and the learn overlay. A colour with
    // alpha 0 means no tint.
    if (!isEnabled() && mDisableColour.getAlpha() != 0)
    {
        g.setColour(mDisableColour);
        g.fillRect(getLocalBounds());
    }
}

void Slider::DrawIcon(juce::Graphics& g, float v)
{
    const int W = getWidth();
    const int H = getHeight();
    const juce::Font font = GetScaledFont();
    const float f = font.getHeight();
    const int valueY = static_cast<int>((1.0f - v) * static_cast<float>(H));
    // The origin is measured from the top edge here, so 1.0 is the bottom, while the value is
    // measured from the bottom.
    const int originY = static_cast<int>(static_cast<float>(H) * mOrigin);
    const int top = std::min(valueY, originY);
    // At least one pixel, so that a mark remains when the value sits on the origin.
    const int h = std::max(std::abs(valueY - originY), 1);
    int x = 0;
    int w = W;
    if (mInnerWidth < 1.0f)
    {
        w = static_cast<int>(std::ceil(static_cast<float>(W) * mInnerWidth));
        x = w / 2;
    }
    g.setColour(mBackgroundColour);
    g.fillRect(0, 0, W, H);
    if (mForegroundColour != kUnset)
    {
        g.setColour(mForegroundColour);
        g.fillRect(x, top, w, h);
    }
    g.setColour(mTextColour);
    g.setFont(font);
    // The text box is one font height tall and centred on the value, so the glyph travels with it
    // and is half outside at either end.
    g.drawText(juce::String::fromUTF8(GetText().c_str()),
               juce::Rectangle<int>(0, valueY - static_cast<int>(f * 0.5f), std::min(W, H), static_cast<int>(f)),
               juce::Justification(mJustification), false);
}

void Slider::DrawStripFrame(juce::Graphics& g, const std::string& drawableName)
{
    const int W = getWidth();
    const int H = getHeight();
    // The layers go from the frame up: learn colour, ghost, hover, foreground tint and disabled
    // tint. The tints use the frame as a mask, so its transparent pixels stay untouched.
    const juce::Image& image = GetStripFrame(drawableName, mFrameNumber);
    if (image.isValid() && mNbImages > 0)
    {
        const juce::Rectangle<int> all(0, 0, W, H);
        Stretch(g, image, all);
        if (LearnOverlay(g))
            Fill(g, image, all);
        if (mShowGhost && mGhostValue >= 0.0f)
        {
            const juce::Image& ghost = GetStripFrame(drawableName, mGhostFrameNumber);
            if (ghost.isValid())
            {
                // Only the alpha counts here: 128 of 255, about half, whatever the background
                // colour is.
                g.setOpacity(mBackgroundColour.withAlpha(static_cast<juce::uint8>(128)).getFloatAlpha());
                Stretch(g, ghost, all);
                g.setOpacity(1.0f);
            }
        }
        if (isEnabled() && IsHovered() && mHoverColour.getAlpha() != 0)
        {
            g.setColour(mHoverColour);
            Fill(g, image, all);
        }
        // An unset foreground has alpha 0, so this fill then changes nothing.
        g.setColour(mForegroundColour);
        Fill(g, image, all);
        if (!isEnabled() && mDisableColour.getAlpha() != 0)
        {
            g.setColour(mDisableColour);
            Fill(g, image, all);
        }
        return;
    }
    // Without a usable strip the value is drawn as a bar between the origin, measured from the
    // top, and the value. With H = 100, an origin of 1.0 and v = 0.75 it runs from y = 25 to 100.
    const float v = GetParameterPosition();
    const int top = static_cast<int>((1.0f - v) * static_cast<float>(H));
    const int o = static_cast<int>(static_cast<float>(H) * mOrigin);
    const juce::Rectangle<int> bar = top < o ? juce::Rectangle<int>(0, top, W, std::max(o - top, 1))
                                             : juce::Rectangle<int>(0, o, W, std::max(top - o, 1));
    g.setColour(mBackgroundColour);
    g.fillRect(bar);
    if (mForegroundColour == kUnset)
    {
        DrawBorder(g);
        return;
    }
    // The gradient is strongest at the value and fades to transparent at the origin.
    if (mBackgroundGradientOn)
        g.setGradientFill(juce::ColourGradient(mForegroundColour, 0.0f, static_cast<float>(top), kUnset, 0.0f,
                                               static_cast<float>(o), false));
    else
        g.setColour(mForegroundColour);
    g.fillRect(bar);
    DrawBorder(g);
}

// Gives the cursor's place in component pixels. The image is scaled to fill the short side of the
// control and keeps its proportions, and p moves it over the length that is left. A vertical
// control 40 by 200 with a 40 by 20 cursor has a span of 180, so p = 0.75 gives y = 45.
juce::Rectangle<int> Slider::GetCursorBounds(const juce::Image& cursor, float p) const
{
    // An invalid or empty image gives an empty rectangle, which also keeps the divisions below
    // from dividing by zero.
    if (!cursor.isValid() || cursor.getWidth() <= 0 || cursor.getHeight() <= 0)
        return {};
    const int W = getWidth();
    const int H = getHeight();
    const int iw = cursor.getWidth();
    const int ih = cursor.getHeight();
    if (IsHorizontal())
    {
        const int cw = static_cast<int>(static_cast<float>(iw) * static_cast<float>(H) / static_cast<float>(ih));
        return {static_cast<int>(static_cast<float>(W - cw) * p), 0, cw, H};
    }
    const float k = ReferenceScale();
    const int ch = static_cast<int>(static_cast<float>(ih) * static_cast<float>(W) / static_cast<float>(iw));
    const int span = H - ch;
    int y = static_cast<int>((1.0f - p) * static_cast<float>(span));
    int x = 0;
    int w = W;
    // The shift makes the cursor narrower by s and slides it sideways as it rises: to the right
    // for a positive shift, to the left for a negative one. The height still comes from the full
    // width.
    if (mShiftPx != 0)
    {
        const int s = std::abs(static_cast<int>(static_cast<float>(mShiftPx) * k));
        w = W - s;
        x = mShiftPx > 0 ? static_cast<int>(static_cast<float>(s) * p)
                         : static_cast<int>(static_cast<float>(s) * (1.0f - p));
    }
    // Cropping stretches the travel so that y runs from -minK at the top to span + maxK at the
    // bottom. With a span of 180, minK = 15 and maxK = 30 the range is -15 to 210. A span of 0 is
    // left out because it would divide by zero.
    if ((mCroppingMin != 0 || mCroppingMax != 0) && span != 0)
    {
        const float minK = static_cast<float>(mCroppingMin) * k;
        const float maxK = static_cast<float>(mCroppingMax) * k;
        y = static_cast<int>(((maxK + minK) / static_cast<float>(span) + 1.0f) * static_cast<float>(y) - minK);
    }
    return {x, y, w, ch};
}

void Slider::DrawFader(juce::Graphics& g, float p)
{
    if (mNbImages > 0)
    {
        DrawStripFrame(g, "image");
        return;
    }
    const juce::Image& cursor = GetDrawableImage("image");
    if (!cursor.isValid())
    {
        // With no strip and no cursor image, this call ends in the plain bar.
        DrawStripFrame(g, "image");
        return;
    }
    const juce::Rectangle<int> r = GetCursorBounds(cursor, p);
    Stretch(g, cursor, r);
    if (LearnOverlay(g))
        Fill(g, cursor, r);
    if (mShowGhost && mGhostValue >= 0.0f && mGhostValue != p)
    {
        juce::Rectangle<int> ghost = r;
        if (IsHorizontal())
            ghost.setX(static_cast<int>(static_cast<float>(getWidth() - r.getWidth()) * mGhostValue));
        else
            ghost.setY(static_cast<int>(static_cast<float>(getHeight() - r.getHeight()) * (1.0f - mGhostValue)));
        g.setOpacity(mBackgroundColour.withAlpha(static_cast<juce::uint8>(128)).getFloatAlpha());
        Stretch(g, cursor, ghost);
        // The opacity stays in the graphics state, so it is put back for whatever is drawn next.
        g.setOpacity(1.0f);
    }
    if (isEnabled() && IsHovered() && mHoverColour.getAlpha() != 0)
    {
        g.setColour(mHoverColour);
        Fill(g, cursor, r);
    }
}

// Lets the mouse through where the current frame is transparent. JUCE offers a press that fails
// this test to the components behind.
bool Slider::hitTest(int x, int y)
{
    // A component of no size has no inside (and the scale below would divide by 0).
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    if (mIgnoreAlphaHitTest)
        return true;
    if (mStyle != kRotaryKnob && mStyle != kVerticalFader)
        return true;
    // Without a frame to look at, the whole rectangle reacts.
    const juce::Image& image = GetStripFrame("image", mFrameNumber);
    if (!image.isValid())
        return true;
    // Component pixels are mapped to image pixels: with an image 64 wide shown 128 wide, x = 50
    // reads column 25.
    const int px = static_cast<int>(static_cast<double>(image.getWidth()) / getWidth() * x);
    const int py = static_cast<int>(static_cast<double>(image.getHeight()) / getHeight() * y);
    if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight())
        return false;
    return image.getPixelAt(px, py).getAlpha() >= 64;
}
} // namespace Veloran::JuceVeloranLib

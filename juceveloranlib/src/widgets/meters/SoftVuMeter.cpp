/*
 * Draws a level bar as coloured bands, with the peak as a separate cursor on top.
 * ReadVuMeterMapping turns the markup's thresholds into positions on the 0 to 1 scale that level
 * and peak also use. At paint time ComputeBands cuts the level at those positions, PaintSegment
 * draws the pieces in order and FillBacklit fills both them and the cursor. The levels themselves
 * are inherited state: nothing here changes them, and NeedsRepaint only judges whether a change
 * would show.
 */
#include "juceveloranlib/src/widgets/meters/SoftVuMeter.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Transparent white: no clipping colour.
constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

int Trunc(float value)
{
    return static_cast<int>(value);
}
} // namespace

std::unique_ptr<UI::SmartComponent> SoftVuMeter::Create(const XmlTools::Node* node, const std::string& name,
                                                        UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto meter = std::make_unique<SoftVuMeter>(name, context.mControllerGenerator, params.mId);
    meter->ReadVuMeterMapping(node, context);
    return meter;
}

void SoftVuMeter::ReadVuMeterMapping(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    IVuMeter::ReadVuMeterMapping(node, context);
    const auto& numbers = context.mNumericConstants;
    mBacklight = UI::GetAttributeOrDefault<float>("backlight", node, mStyle, 0.0f, numbers);
    mGlow = UI::GetAttributeOrDefault<float>("glow", node, mStyle, 0.0f, numbers);
    mGlowAlpha = UI::GetAttributeOrDefault<float>("glow-alpha", node, mStyle, 0.2f, numbers);
    mSeparationThickness = UI::GetAttributeOrDefault<float>("separation-thickness", node, mStyle, 1.0f, numbers);

    const auto readStep = [&](const XmlTools::Node* child) {
        ColourStep step;
        step.mColour = ZColour::GetColourAttribute("color", child, nullptr, context, "");
        // The threshold is stored as a position so that the painting code can compare it directly
        // with level and peak.
        step.mPosition =
            ThresholdToPosition(UI::GetAttributeOrDefault<double>("threshold", child, nullptr, 0.0, numbers));
        return step;
    };
    // The element's steps, or only when it has none its style's.
    for (const XmlTools::Node* owner : {node, mStyle})
    {
        // Once the element has given a step its style is passed over, so the two lists don't mix.
        // Steps stay in document order without sorting, while ComputeBands and PeakColour stop at
        // the first one that isn't below the value, so thresholds have to be written in rising
        // order.
        if (owner == nullptr || !mColourSteps.empty())
            continue;
        UI::ForEachElement(owner, [&](const XmlTools::Node* child) {
            if (UI::NameOf(child) == "optionnalcolor")
                mColourSteps.push_back(readStep(child));
        });
    }
    // With this marker colour IsClipping stays false even at a level of 1. An element that gives
    // the same colour turns clipping off too.
    mClippingColour = juce::Colour(kNoColour);
    mClippingPosition = 1.0f;
    const XmlTools::Node* clipping = UI::FindChildElement(node, "optionnalclippingcolor");
    if (clipping == nullptr && mStyle != nullptr)
        clipping = UI::FindChildElement(mStyle, "optionnalclippingcolor");
    if (clipping != nullptr)
    {
        const ColourStep step = readStep(clipping);
        mClippingColour = step.mColour;
        mClippingPosition = step.mPosition;
    }
}

// A drop to exactly 0 repaints at once; otherwise the bar's end has to reach another whole pixel.
// With a BarLength of 200, going from 0.501 to 0.504 stays on pixel 100 and is skipped, while
// 0.506 reaches 101 and repaints.
bool SoftVuMeter::NeedsRepaint(float oldValue, float newValue, bool)
{
    if (newValue == 0.0f && oldValue != 0.0f)
        return true;
    const float length = static_cast<float>(BarLength());
    return Trunc(length * oldValue) != Trunc(length * newValue) && std::abs(oldValue - newValue) > 1e-5f;
}

bool SoftVuMeter::IsClipping(float level, float peak) const
{
    // The higher of the two decides, so a held peak keeps the bar in the clipping colour after the
    // level has dropped.
    return std::max(level, peak) >= mClippingPosition && mClippingColour != juce::Colour(kNoColour);
}

juce::Colour SoftVuMeter::BaseColour(float level, float peak) const
{
    return IsClipping(level, peak) ? mClippingColour : mForegroundColour;
}

// With steps at 0.6 and 0.8, a level of 0.9 gives 0 to 0.6 in the base colour, 0.6 to 0.8 in the
// first step's and 0.8 to 0.9 in the second's. The result has at least one band, even at level 0,
// and PaintSegment relies on that to paint the background.
std::vector<SoftVuMeter::Band> SoftVuMeter::ComputeBands(float level, float peak) const
{
    const juce::Colour base = BaseColour(level, peak);
    const bool clipping = IsClipping(level, peak);
    if (mColourSteps.empty() || level <= mColourSteps.front().mPosition)
        return {{0.0f, level, base}};
    std::vector<Band> bands{{0.0f, mColourSteps.front().mPosition, base}};
    for (std::size_t k = 0; k < mColourSteps.size(); ++k)
    {
        const juce::Colour colour = clipping ? mClippingColour : mColourSteps[k].mColour;
        // A level equal to the next step's position ends here, which avoids a last band of no
        // length.
        const bool last = k + 1 == mColourSteps.size() || level <= mColourSteps[k + 1].mPosition;
        bands.push_back({mColourSteps[k].mPosition, last ? level : mColourSteps[k + 1].mPosition, colour});
        if (last)
            break;
    }
    return bands;
}

// Takes the colour of the last step strictly below the peak: with steps at 0.6 and 0.8, a peak of
// 0.7 gets the first one's. The base or clipping colour remains only while no step lies below the
// peak.
juce::Colour SoftVuMeter::PeakColour(float level, float peak) const
{
    juce::Colour colour = BaseColour(level, peak);
    for (const ColourStep& step : mColourSteps)
    {
        if (!(step.mPosition < peak))
            break;
        colour = step.mColour;
    }
    return colour;
}

juce::Rectangle<int> SoftVuMeter::BarArea() const
{
    const int w = getWidth();
    const int h = getHeight();
    // mGlow is the share of the thickness left free on each side. A vertical meter 40 wide with a
    // glow of 0.25 gets a bar 20 wide starting at x 10.
    const int t = Trunc((1.0f - 2.0f * mGlow) * static_cast<float>(mVertical ? w : h));
    return mVertical ? juce::Rectangle<int>((w - t) / 2, 0, t, h) : juce::Rectangle<int>(0, (h - t) / 2, w, t);
}

void SoftVuMeter::FillBacklit(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour) const
{
    if (mBacklight <= 0.0f)
    {
        g.setColour(colour);
        g.fillRect(area);
        return;
    }
    const auto lighten = [&](juce::uint8 c) {
        // Moves a channel towards 255, further as the backlight grows: at a backlight of 1, a
        // channel of 55 becomes 255 - 200 / 2 = 155.
        return static_cast<juce::uint8>(Trunc(255.0f - (255.0f - static_cast<float>(c)) / (mBacklight + 1.0f)));
    };
    const juce::Colour light = juce::Colour::fromRGBA(lighten(colour.getRed()), lighten(colour.getGreen()),
                                                      lighten(colour.getBlue()), colour.getAlpha());
    const auto x = static_cast<float>(area.getX());
    const auto y = static_cast<float>(area.getY());
    const auto bottom = static_cast<float>(area.getBottom());
    juce::ColourGradient gradient =
        mVertical ? juce::ColourGradient(colour, x, bottom, colour, static_cast<float>(area.getRight()), bottom, false)
                  : juce::ColourGradient(colour, x, bottom, colour, x, y, false);
    // The plain colour sits at both edges and the lighter one halfway, so the bar looks lit along
    // its middle.
    gradient.addColour(0.5, light);
    g.setGradientFill(gradient);
    g.fillRect(area);
}

void SoftVuMeter::PaintSegment(juce::Graphics& g, float from, float to, juce::Colour colour, bool firstBand) const
{
    const juce::Rectangle<int> bar = BarArea();
    // Pixel rows count downwards, so an upright bar has to be flipped to grow from the bottom, and
    // an inverted horizontal one to grow from the right. An inverted vertical bar needs neither
    // and grows from the top. After a flip from is the larger end, hence the min and max below.
    if (mVertical != mInvert)
    {
        from = 1.0f - from;
        to = 1.0f - to;
    }
    {
        juce::Graphics::ScopedSaveState state(g);
        if (const float corner = GetCornerSizePixels(); corner > 0.0f)
        {
            juce::Path rounded;
            rounded.addRoundedRectangle(bar.toFloat(), corner);
            g.reduceClipRegion(rounded);
        }
        // Fills the whole bar, so it must happen before the other bands are drawn or it would
        // cover them.
        if (firstBand)
        {
            g.setColour(mBackgroundColour);
            g.fillRect(bar);
        }
        const float length = static_cast<float>(mVertical ? getHeight() : getWidth());
        const float s = mSeparationThickness / 2.0f;
        // On a flipped bar of length 100 with a separation of 4, a band from 0.5 to 0.25 covers 27
        // to 48 and the next one starts at 23, leaving 4 pixels of background between them. The
        // first vertical band isn't shortened at its start, so it reaches the bar's end.
        const int e1 = (mVertical && firstBand) ? Trunc(length * from) : Trunc(length * from - s);
        const int e2 = Trunc(length * to + s);
        const int start = std::min(e1, e2);
        const int extent = std::max(0, std::max(e1, e2) - start);
        const juce::Rectangle<int> band = mVertical ? juce::Rectangle<int>(bar.getX(), start, bar.getWidth(), extent)
                                                    : juce::Rectangle<int>(start, bar.getY(), extent, bar.getHeight());
        FillBacklit(g, band, colour);
        if (mGlow <= 0.0f)
            return;
        // The glow lies outside the rounded clip.
        g.restoreState();
        // The scoped state restores once more when it is destroyed, so this save keeps the pair
        // balanced.
        g.saveState();
        // The cap matters for a glow-alpha above 1, where the product could pass 255 and no longer
        // fit the 8-bit alpha.
        const juce::Colour glow = colour.withAlpha(static_cast<juce::uint8>(
            std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * mGlowAlpha))));
        const auto w = static_cast<float>(getWidth());
        const auto h = static_cast<float>(getHeight());
        juce::ColourGradient gradient =
            mVertical
                ? juce::ColourGradient(juce::Colours::transparentBlack, 0.0f, static_cast<float>(band.getBottom()),
                                       juce::Colours::transparentBlack, w, static_cast<float>(band.getBottom()), false)
                : juce::ColourGradient(juce::Colours::transparentBlack, static_cast<float>(band.getX()), h,
                                       juce::Colours::transparentBlack, static_cast<float>(band.getX()), 0.0f, false);
        // The same share as the margin in BarArea: the glow rises from transparent at the
        // component's edge to full strength where the bar begins, and also tints the bar between
        // the two stops.
        gradient.addColour(mGlow, glow);
        gradient.addColour(1.0 - mGlow, glow);
        g.setGradientFill(gradient);
        g.fillRect(mVertical ? juce::Rectangle<int>(0, band.getY(), getWidth(), band.getHeight())
                             : juce::Rectangle<int>(band.getX(), 0, band.getWidth(), getHeight()));
    }
}

void SoftVuMeter::PaintBackground(juce::Graphics& g)
{
    const float level = std::clamp(mDisplayed, 0.0f, 1.0f);
    const float peak = std::clamp(mPeak, 0.0f, 1.0f);
    const std::vector<Band> bands = ComputeBands(level, peak);
    for (std::size_t i = 0; i < bands.size(); ++i)
        PaintSegment(g, bands[i].mFrom, bands[i].mTo, bands[i].mColour, i == 0);

    // A peak at or below the level would lie within the bar, so no cursor is drawn.
    if (!mShowPeak || !(peak > level))
        return;
    const int w = getWidth();
    const int h = getHeight();
    juce::Rectangle<int> cursor;
    if (!mVertical)
    {
        const int c = Trunc(static_cast<float>(w) * mRelativePeakCursorSize);
        const float q = mInvert ? 1.0f - peak : peak;
        const int t = Trunc((1.0f - 2.0f * mGlow) * static_cast<float>(h));
        // Centred on the peak: at width 200, peak 0.75 and a cursor of 6, it starts at 150 - 3 =
        // 147. The flip follows the same rule as in PaintSegment.
        cursor = {Trunc(q * static_cast<float>(w)) - c / 2, (h - t) / 2, c, t};
    }
    else
    {
        const int c = Trunc(static_cast<float>(h) * mRelativePeakCursorSize);
        const float q = mInvert ? peak : 1.0f - peak;
        const int t = Trunc((1.0f - 2.0f * mGlow) * static_cast<float>(w));
        cursor = {(w - t) / 2, Trunc(q * static_cast<float>(h)) - c / 2, t, c};
    }
    FillBacklit(g, cursor, PeakColour(level, peak));
}
} // namespace Veloran::JuceVeloranLib

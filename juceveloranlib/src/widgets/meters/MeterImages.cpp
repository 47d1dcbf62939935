/*
 * Loads and draws the pictures of an image meter. Load registers the level picture or strip and
 * the peak picture on the owning component; when the peak comes as a strip, it also lays out its
 * frames as segments along the bar. Paint then works in one of two ways: below two frames it cuts
 * a single picture to the level, otherwise it draws the whole strip frame named by
 * mLevelFrameIndex. The caller sets mLevelFrameIndex and mPeakSegmentIndex from FrameOf before
 * painting a strip.
 */
#include "juceveloranlib/src/widgets/meters/MeterImages.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

// The same region of a picture as area is of a component of size w x h.
juce::Rectangle<int> SourceOf(juce::Rectangle<int> area, const juce::Image& picture, int w, int h)
{
    // Scales by integer arithmetic: the area (0, 50, 20, 50) of a 20 x 100 component is (0, 100,
    // 40, 100) in a 40 x 200 picture. The size is at least one pixel, so a thin area of a small
    // picture still has a source.
    const int pw = picture.getWidth();
    const int ph = picture.getHeight();
    if (w <= 0 || h <= 0)
        return {};
    return {area.getX() * pw / w, area.getY() * ph / h, std::max(1, area.getWidth() * pw / w),
            std::max(1, area.getHeight() * ph / h)};
}

void DrawRegion(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area, int w, int h)
{
    if (area.isEmpty())
        return;
    const juce::Rectangle<int> source = SourceOf(area, picture, w, h);
    g.drawImage(picture, area.getX(), area.getY(), area.getWidth(), area.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
}

int Ceil(float value)
{
    return static_cast<int>(std::ceil(value));
}
} // namespace

void MeterImages::Load(DeclarativeUI::SmartComponent& owner, const std::string& fgName, int count, std::string peakName,
                       int overlap, bool vertical)
{
    const std::string owned = " for vumeter " + owner.getName().toStdString();
    mCount = count;
    if (!fgName.empty())
    {
        // A count of 0 or 1 means one plain picture that Paint cuts to the level.
        if (count > 1)
        {
            if (!owner.SetDrawableImageStrip("fg-image", fgName))
                VELORAN_THROW("Can't find image strip " + fgName + owned);
        }
        else
        {
            std::string path;
            if (!Images().FindImageFile(fgName, path, true, true))
                VELORAN_THROW("Can't find image " + fgName + owned);
            owner.SetDrawableImagePath("fg-image", path);
        }
    }
    if (peakName.empty())
    {
        // The strip's last frame: meter.png with 12 frames gives meter12.png.
        const std::size_t dot = fgName.rfind('.');
        peakName = count > 1 ? fgName.substr(0, dot) + std::to_string(count) +
                                   (dot == std::string::npos ? fgName : fgName.substr(dot))
                             : fgName;
    }
    // Still empty only when neither name is given and the count is at most 1: there is no peak to
    // load.
    if (peakName.empty())
        return;
    // A single picture is tried first. Without segments Paint cuts the cursor out of that picture,
    // so segments of an earlier load must go.
    if (owner.SetDrawableImage("peak-image", peakName, false))
    {
        mPeakSegments.clear();
        return;
    }
    if (count <= 1 || !owner.SetDrawableImageStrip("peak-image", peakName))
        VELORAN_THROW("Can't find image " + peakName + owned);
    // N frames give N - 1 segments: segment k holds strip frame k + 1, and the last frame is not
    // used.
    mPeakSegments.assign(static_cast<std::size_t>(count - 1), PeakImageSegment());
    const std::string path = owner.GetImageEntryPath("peak-image");
    float total = 0.0f;
    // Runs from the highest segment down, so the highest one gets offset 0, the top of a vertical
    // bar. Each next one starts overlap pixels before the previous one ends. Three segments of 10
    // pixels with an overlap of 2 start at 0, 8 and 16 and total 26; the lowest has no neighbour
    // below, so nothing is taken off after it.
    for (int k = count - 2; k >= 0; --k)
    {
        PeakImageSegment& segment = mPeakSegments[static_cast<std::size_t>(k)];
        segment.mImage = Images().GetImageFromStrip(path, static_cast<unsigned>(k + 1));
        segment.mOffset = total;
        segment.mSize = segment.mImage.isValid()
                            ? static_cast<float>(vertical ? segment.mImage.getHeight() : segment.mImage.getWidth())
                            : 0.0f;
        total += segment.mSize - (k > 0 ? static_cast<float>(overlap) : 0.0f);
    }
    // Frames that are all missing or empty would divide by zero.
    if (!(total > 0.0f))
        VELORAN_THROW("Can't find image strip " + peakName + owned + " (its frames have no size)");
    // Pixels become fractions of the total, so Paint can stretch the layout to whatever size the
    // component has.
    for (PeakImageSegment& segment : mPeakSegments)
    {
        segment.mOffset /= total;
        segment.mSize /= total;
    }
}

void MeterImages::ReloadSegmentFrames(const DeclarativeUI::SmartComponent& owner)
{
    // Offsets and sizes stay as Load computed them; the frame numbering must match the one used
    // there.
    const std::string path = owner.GetImageEntryPath("peak-image");
    for (std::size_t k = 0; k < mPeakSegments.size(); ++k)
        mPeakSegments[k].mImage = Images().GetImageFromStrip(path, static_cast<unsigned>(k + 1));
}

int MeterImages::FrameOf(float value) const
{
    // With 12 frames, 0.5 gives 6 and 1.0 gives 12, held to 11. The clamp comes before the cast
    // because converting a float outside the range of int is undefined; infinities and NaN give 0,
    // as does a count of 0.
    const float scaled = static_cast<float>(mCount) * value;
    const int frame = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, -1.0f, 2147483520.0f)) : 0;
    return std::max(0, std::min(frame, mCount - 1));
}

const juce::Image& MeterImages::LevelFrame(const DeclarativeUI::SmartComponent& owner, int frame) const
{
    return Images().GetImageFromStrip(owner.GetImageEntryPath("fg-image"), static_cast<unsigned>(frame));
}

void MeterImages::Paint(DeclarativeUI::SmartComponent& owner, juce::Graphics& g, float level, float peak, bool showPeak,
                        bool vertical, bool invert, float relativeCursorSize, bool fillWhenMissing) const
{
    const int w = owner.getWidth();
    const int h = owner.getHeight();
    juce::Rectangle<int> region(0, 0, w, h);
    if (mCount < 2)
    {
        // The bar grows from the bottom or the left, and from the opposite side with invert: at
        // level 0.25 a component 100 pixels high shows rows 75 to 99, or 0 to 24 inverted.
        if (vertical)
        {
            const int v = static_cast<int>(static_cast<float>(h) * level);
            region = {0, invert ? 0 : h - v, w, v};
        }
        else
        {
            const int v = static_cast<int>(static_cast<float>(w) * level);
            region = {invert ? w - v : 0, 0, v, h};
        }
    }
    const juce::Image& picture = mCount >= 2 ? LevelFrame(owner, mLevelFrameIndex) : owner.GetDrawableImage("fg-image");
    if (picture.isValid())
    {
        // The qualified name bypasses virtual dispatch: an override of PaintBackground that calls
        // Paint, as ImageVuMeter's does, would otherwise recurse.
        owner.DeclarativeUI::SmartComponent::PaintBackground(g);
        DrawRegion(g, picture, region, w, h);
    }
    else if (fillWhenMissing)
    {
        g.setColour(owner.mBackgroundColour);
        g.fillRect(region);
    }

    if (!showPeak || !(peak > level))
        return;
    const int index = mPeakSegmentIndex;
    if (!mPeakSegments.empty())
    {
        // The level frame is its index plus 1 and the peak segment its index minus 1, so this
        // holds when the peak's index is not above the level's. An index of -1 means the peak is
        // in the first frame and has no segment.
        if (index < 0 || mLevelFrameIndex >= index + 2 || index >= static_cast<int>(mPeakSegments.size()))
            return;
        const PeakImageSegment& segment = mPeakSegments[static_cast<std::size_t>(index)];
        if (!segment.mImage.isValid())
            return;
        // The offset is truncated and the size rounded up, so rounding leaves no gap between a
        // segment and the next.
        const juce::Rectangle<int> area =
            vertical ? juce::Rectangle<int>(0, static_cast<int>(static_cast<float>(h) * segment.mOffset), w,
                                            Ceil(static_cast<float>(h) * segment.mSize))
                     : juce::Rectangle<int>(static_cast<int>(static_cast<float>(w) * segment.mOffset), 0,
                                            Ceil(static_cast<float>(w) * segment.mSize), h);
        g.drawImage(segment.mImage, area.toFloat());
        return;
    }
    juce::Rectangle<int> cursor;
    if (mCount < 2)
    {
        // The cursor lies just below the peak: on a 100 pixel bar with peak 0.75 and relative size
        // 0.1 it covers 25 to 35 from the top when vertical, 65 to 75 from the left when
        // horizontal.
        cursor = vertical ? juce::Rectangle<int>(0, static_cast<int>((1.0f - peak) * static_cast<float>(h)), w,
                                                 static_cast<int>(static_cast<float>(h) * relativeCursorSize))
                          : juce::Rectangle<int>(static_cast<int>(static_cast<float>(w) * peak -
                                                                  static_cast<float>(w) * relativeCursorSize),
                                                 0, static_cast<int>(static_cast<float>(w) * relativeCursorSize), h);
    }
    else
    {
        if (mLevelFrameIndex >= index + 2)
            return;
        if (index >= 0)
        {
            // The bar is split into N - 1 equal cells. With 5 frames and index 2 on 100 pixels,
            // the cell starts at 25 from the top when vertical, at 50 from the left when
            // horizontal, and is 25 long.
            const float u = 1.0f / static_cast<float>(mCount - 1);
            cursor =
                vertical
                    ? juce::Rectangle<int>(0, Ceil((1.0f - static_cast<float>(index + 1) * u) * static_cast<float>(h)),
                                           w, Ceil(static_cast<float>(h) * u))
                    : juce::Rectangle<int>(Ceil(static_cast<float>(index) * u * static_cast<float>(w)), 0,
                                           Ceil(static_cast<float>(w) * u), h);
        }
    }
    // Also the way out for a strip whose peak is in the first frame: cursor was left empty above.
    if (cursor.isEmpty())
        return;
    if (const juce::Image& peakPicture = owner.GetDrawableImage("peak-image"); peakPicture.isValid())
        DrawRegion(g, peakPicture, cursor, w, h);
    else if (fillWhenMissing)
    {
        g.setColour(owner.mBackgroundColour);
        g.fillRect(cursor);
    }
}
} // namespace Veloran::JuceVeloranLib

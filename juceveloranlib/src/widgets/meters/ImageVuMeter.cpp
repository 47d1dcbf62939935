/*
 * Draws a level meter from pictures on top of the base class's ballistics. Create builds the
 * component and has it read its attributes, which hands the picture names to mImages. On a strip,
 * a level or peak is first turned into a frame index; NeedsRepaint compares that index with the
 * one last shown, and painting uses the indices stored by UpdateLevelIndex and UpdatePeakIndex.
 */
#include "juceveloranlib/src/widgets/meters/ImageVuMeter.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> ImageVuMeter::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto meter = std::make_unique<ImageVuMeter>(name, context.mControllerGenerator, params.mId);
    meter->ReadVuMeterMapping(node, context);
    return meter;
}

void ImageVuMeter::ReadVuMeterMapping(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    // The base goes first: mStyle, mVertical and mPeakHoldSteps, used below, are its fields.
    IVuMeter::ReadVuMeterMapping(node, context);
    const auto& numbers = context.mNumericConstants;
    const auto& strings = context.mStringConstants;
    const int count = UI::GetAttributeOrDefault<int>("image-nb", node, mStyle, 0, numbers);
    const std::string fg = UI::GetAttributeOrDefault("fg-image", node, mStyle, "", strings);
    const int overlap = UI::GetAttributeOrDefault<int>("peak-image-overlap", node, mStyle, 0, numbers);
    const std::string peak = UI::GetAttributeOrDefault("peak-image", node, mStyle, "", strings);
    mImages.Load(*this, fg, count, peak, overlap, mVertical);
    // The peak shows with a hold time alone: its picture gives its size.
    mShowPeak = mPeakHoldSteps > 0;
}

bool ImageVuMeter::NeedsRepaint(float oldValue, float newValue, bool isPeak)
{
    if (mImages.mCount < 2)
        return std::abs(oldValue - newValue) > 1e-5f;
    // The index of the new value against the one shown before this step.
    const int frame = mImages.FrameOf(newValue);
    // This call also records what is shown, so a second call with the same value answers false.
    // With 12 frames a value of 0.5 is index 6: level frame 7 (numbered from 1), peak segment 5
    // (-1 for index 0).
    if (isPeak)
    {
        const bool changed = frame - 1 != mShownPeakSegment;
        mShownPeakSegment = frame - 1;
        return changed;
    }
    const bool changed = frame + 1 != mShownLevelFrame;
    mShownLevelFrame = frame + 1;
    return changed;
}

void ImageVuMeter::UpdateLevelIndex()
{
    if (mImages.mCount >= 2)
        mImages.mLevelFrameIndex = mImages.FrameOf(mDisplayed) + 1;
}

void ImageVuMeter::UpdatePeakIndex()
{
    if (mImages.mCount >= 2)
        mImages.mPeakSegmentIndex = mImages.FrameOf(mPeak) - 1;
}

void ImageVuMeter::PaintBackground(juce::Graphics& g)
{
    // Level and peak are both cut to 1, so a peak beyond full scale is not drawn over a full bar.
    mImages.Paint(*this, g, std::clamp(mDisplayed, 0.0f, 1.0f), std::clamp(mPeak, 0.0f, 1.0f), mShowPeak, mVertical,
                  mInvert, mRelativePeakCursorSize, false);
}
} // namespace Veloran::JuceVeloranLib

/*
 * Turns updates of a feedback parameter into something drawn on the slider: one value, or the
 * minimum, maximum and mean of a bounded history. Init settles the history size and the data
 * slice, so it has to run before updates and painting. UpdateViewFromModel then decodes and
 * appends the data, recomputes the statistics and requests repaints, while Paint reads the result
 * and changes nothing. mStatistics carries the state between them, and a mean of -1 marks that
 * nothing is computed yet. A history size of 0 selects the single-value path in both.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithFeedback.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithFeedback";
const juce::Colour kNoColour(0x00FFFFFFu);

// Getter and setter capture the member pointer by value, so they stay usable after this call
// returns. The cast to a reference throws std::bad_cast when the holder is not a WithFeedback.
void DeclareUnsigned(AttributeDefinitions& schema, std::string_view name, std::uint64_t WithFeedback::*field)
{
    AttributeDefinition definition;
    definition.mType = kUnsigned;
    definition.mDefault = AttributeValue(std::uint64_t{0});
    definition.mGetter = [field](const AttributesHolder& holder) {
        return AttributeValue(dynamic_cast<const WithFeedback&>(holder).*field);
    };
    definition.mSetter = [field](AttributesHolder& holder, const AttributeValue& value) {
        dynamic_cast<WithFeedback&>(holder).*field = static_cast<std::uint64_t>(value);
    };
    AttributesHolder::Declare(schema, name, std::move(definition));
}

// The slice [offset, offset + size) when it lies inside count bytes.
bool SliceFits(std::uint64_t offset, std::uint64_t size, std::uint64_t count)
{
    // The first test keeps count - size from wrapping below zero. With count 16, size 8 and offset
    // 12 the second test compares 12 with 8 and refuses the slice.
    return size <= count && offset <= count - size;
}
} // namespace

void WithFeedback::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "feedback-hide-main-param", &WithFeedback::mHideMainParam,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "feedback-color", &WithFeedback::mFeedbackColour,
                                             AttributeValue(juce::Colour(0xFFFF0000u)));
    AttributesHolder::DeclareMemberAttribute(schema, "feedback-reverse", &WithFeedback::mFeedbackReverse,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "feedback-display-span", &WithFeedback::mDisplaySpan,
                                             AttributeValue(false));
    DeclareUnsigned(schema, "feedback-history-size", &WithFeedback::mHistorySize);
    DeclareUnsigned(schema, "feedback-smooth-window", &WithFeedback::mSmoothWindow);
    AttributesHolder::DeclareMemberAttribute(schema, "feedback-data-type", &WithFeedback::mDataType, AttributeValue(0));
    // Has to follow the declaration above it, since at() throws for a name without an entry. The
    // parser stores the enum number for the text, and the default 0 is kFloatData.
    schema.mDefinitions.at("feedback-data-type").mParser = [](const std::string& text, const std::string& owner) {
        return AttributeValue(ParseDataType(text, owner));
    };
    DeclareUnsigned(schema, "feedback-data-offset", &WithFeedback::mBaseDataOffset);
    DeclareUnsigned(schema, "feedback-data-size", &WithFeedback::mDataSize);
    AttributesHolder::DeclareMemberAttribute(schema, "feedback-over-modulation", &WithFeedback::mOverModulation,
                                             AttributeValue(false));
}

// Shared by the schema's parser and Init, so both accept the same two spellings; any other text
// throws with the slider's name.
std::int32_t WithFeedback::ParseDataType(const std::string& text, const std::string& sliderName)
{
    if (text == "float")
        return kFloatData;
    if (text == "byte")
        return kByteData;
    throw CException(sliderName + ": feedback-data-type unknown: " + text, kSource, __LINE__);
}

// Most attributes fall back to the field's current value when absent; the data type falls back to
// "float". Throws when the type is unknown, the float size is uneven or the slice lies outside the
// parameter's data.
void WithFeedback::Init(const SliderFeatureInit& init)
{
    using FeatureSupport::Flag;
    ISlider& slider = GetSlider();
    const XmlTools::Node* style = FeatureSupport::StyleOf(init);
    const auto unsignedNumber = [&](std::string_view name, std::uint64_t fallback) {
        return DeclarativeUI::GetAttributeOrDefault<std::uint64_t>(name, init.mNode, style, fallback,
                                                                   init.mContext.mNumericConstants);
    };
    if (const XmlTools::Attribute* colour = DeclarativeUI::FindAttribute("feedback-color", init.mNode, style))
        mFeedbackColour = ZColour::ColourFromAttribute(colour, init.mContext);
    mOverModulation = Flag(init, "feedback-over-modulation", mOverModulation);
    mFeedbackReverse = Flag(init, "feedback-reverse", mFeedbackReverse);
    mHideMainParam = Flag(init, "feedback-hide-main-param", mHideMainParam);
    mDisplaySpan = Flag(init, "feedback-display-span", mDisplaySpan);

    mFeedbackIndex = FeatureSupport::TitleIndex(init, "feedback");
    mAssignedIndex = FeatureSupport::TitleIndex(init, "assigned");

    mSmoothWindow = unsignedNumber("feedback-smooth-window", mSmoothWindow);
    mDataType = ParseDataType(DeclarativeUI::GetAttributeOrDefault("feedback-data-type", init.mNode, style, "float",
                                                                   init.mContext.mStringConstants),
                              init.mName);
    mBaseDataOffset = unsignedNumber("feedback-data-offset", mBaseDataOffset);
    mDataOffset = mBaseDataOffset;
    mDataSize = unsignedNumber("feedback-data-size", mDataSize);
    // Checks the configured size only. A size of 0 passes and is replaced further down by what the
    // block holds after the offset.
    if (mDataType == kFloatData && mDataSize % 4 != 0)
        throw CException(init.mName + ": feedback-data-size must be a multiple of 4 for float data-type. Got " +
                             std::to_string(mDataSize) + " bytes.",
                         kSource, __LINE__);
    mHistorySize = unsignedNumber("feedback-history-size", mHistorySize);

    if (mFeedbackIndex >= 0)
    {
        const IParameterController* controller = slider.ControllerOf(FeedbackId());
        if (controller != nullptr && controller->GetDataSize() > 0)
        {
            const auto length = static_cast<std::uint64_t>(controller->GetData().size());
            // Compared without adding: offset + size read from the file may wrap.
            if (!SliceFits(mDataOffset, mDataSize, length))
            {
                // Needed for the message only. An unsigned sum that wrapped is smaller than either
                // operand: offset 2^64 - 8 plus size 16 gives 8, which is below the offset.
                const std::uint64_t total = mDataOffset + mDataSize;
                const std::string totalText =
                    total < mDataOffset ? "more than 18446744073709551615" : std::to_string(total);
                throw CException(init.mName + ": bad data size. Param has size " + std::to_string(length) +
                                     ", feedback-data-offset is " + std::to_string(mDataOffset) +
                                     ", feedback-data-size is " + std::to_string(mDataSize) + "(total: " + totalText +
                                     ").",
                                 kSource, __LINE__);
            }
            // Sizes left at 0 take the bytes after the offset: a 64-byte block with offset 16
            // gives 48 for both. The subtraction cannot wrap, because the slice check has already
            // established that the offset is at most length.
            if (mHistorySize == 0)
                mHistorySize = length - mDataOffset;
            if (mDataSize == 0)
                mDataSize = length - mDataOffset;
        }
    }
    mStatistics = FeedbackStatistics{};
    // The lambda holds a plain this, so the feature must live as long as the slot can be called.
    // The repaint here also covers a call that leaves the visibility unchanged.
    slider.RegisterSlot<void(int)>("ShowHideFeedback", [this](int show) {
        SetFeedbackVisible(show > 0);
        GetSlider().repaint();
    });
}

std::uint32_t WithFeedback::FeedbackId()
{
    return mFeedbackIndex >= 0 ? GetSlider().GetParamIdFromIdx(mFeedbackIndex) : ISlider::kNoParam;
}

void WithFeedback::SetFeedbackVisible(bool show)
{
    if (show == mVisible)
        return;
    mVisible = show;
    // Hiding drops the history, so showing it again starts from new data. The mean of -1 sends
    // Paint to the raw value until the next update. Without a history the last mean stays, as the
    // next update needs it as the old end of its repaint range.
    if (!show && mHistorySize > 0)
    {
        mHistory.clear();
        mStatistics.mMin = mStatistics.mMax = mStatistics.mMean = -1.0f;
    }
    ISlider& slider = GetSlider();
    if (mHideMainParam)
        slider.mFeatureDisplayState = show ? 2 : 0;
    slider.repaint();
}

std::vector<float> WithFeedback::DecodeData(const std::vector<std::uint8_t>& bytes) const
{
    const auto count = static_cast<std::uint64_t>(bytes.size());
    std::uint64_t from = 0;
    std::uint64_t size = count;
    // The fit is tested again for each block, since the bytes passed in may have another length
    // than the block Init checked. This keeps the reads below inside bytes.
    if (SliceFits(mDataOffset, mDataSize, count))
    {
        from = mDataOffset;
        size = mDataSize;
    }
    std::vector<float> values;
    if (mDataType == kByteData)
    {
        values.reserve(static_cast<std::size_t>(size));
        // Scales a byte to 0..1: 0 gives 0, 128 about 0.502 and 255 about 1.
        for (std::uint64_t i = 0; i < size; ++i)
            values.push_back(0.003921569f * static_cast<float>(bytes[static_cast<std::size_t>(from + i)]));
        return values;
    }
    values.reserve(static_cast<std::size_t>(size / 4));
    // Stops before an incomplete group: 10 bytes give two floats and the last 2 bytes are ignored.
    // Writing the condition as i < size would read past the slice.
    for (std::uint64_t i = 0; i + 4 <= size; i += 4)
    {
        float value = 0.0f;
        // Copied rather than read through a float pointer, because the offset need not be a
        // multiple of 4. The bytes are taken in the machine's own order.
        std::memcpy(&value, bytes.data() + from + i, sizeof(value));
        values.push_back(value);
    }
    return values;
}

void WithFeedback::AppendToHistory(const std::vector<float>& values)
{
    const auto capacity = static_cast<std::size_t>(std::min<std::uint64_t>(mHistorySize, SIZE_MAX));
    // More new values than the history holds: the newest of them.
    const std::size_t take = std::min(values.size(), capacity);
    // Room left for old values once the new ones are counted. With capacity 4, a history of 1, 2,
    // 3 and new values 4, 5, take is 2 and keep is 2, so 1 is dropped and 2, 3, 4, 5 remain.
    const std::size_t keep = std::min(mHistory.size(), capacity - take);
    mHistory.erase(mHistory.begin(), mHistory.end() - static_cast<std::ptrdiff_t>(keep));
    mHistory.insert(mHistory.end(), values.end() - static_cast<std::ptrdiff_t>(take), values.end());
}

// Needs at most historySize values, which AppendToHistory ensures; with more, the unsigned gap
// below would wrap to a huge number.
FeedbackStatistics WithFeedback::ComputeStatistics(const std::vector<float>& h, std::uint64_t historySize,
                                                   std::uint64_t smoothWindow, bool reverse)
{
    FeedbackStatistics s;
    const std::size_t c = h.size();
    // An empty history gives a record of zeros, which differs from the -1 mark and is therefore
    // painted as a computed result.
    if (c == 0 || historySize == 0)
        return FeedbackStatistics{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float min = 1.0f;
    float max = 0.0f;
    std::size_t minAt = 0;
    std::size_t maxAt = 0;
    // The oldest value is not scanned; among equal extremes the newest keeps its place.
    for (std::size_t i = c - 1; i >= 1; --i)
    {
        if (h[i] < min)
        {
            min = h[i];
            minAt = i;
        }
        if (h[i] > max)
        {
            max = h[i];
            maxAt = i;
        }
    }
    const auto H = static_cast<double>(historySize);
    // The unfilled places count as lying before the oldest value, so the newest is at 1 however
    // short the history is. With historySize 8 and 4 values, index 3 gives (3 + 1 + 4) / 8 = 1 and
    // index 1 gives 0.75.
    const auto gap = static_cast<double>(historySize - c);
    s.mMinPosition = static_cast<float>((static_cast<double>(minAt) + 1.0 + gap) / H);
    s.mMaxPosition = static_cast<float>((static_cast<double>(maxAt) + 1.0 + gap) / H);
    // The mean covers the newest smoothWindow values, or all of them while there are fewer. A
    // window of 3 over 5 values sums indices 2 to 4.
    const std::size_t window = smoothWindow > 0 && c >= smoothWindow ? static_cast<std::size_t>(smoothWindow) : c;
    double sum = 0.0;
    for (std::size_t i = c - window; i < c; ++i)
        sum += static_cast<double>(h[i]);
    float mean = static_cast<float>(sum / static_cast<double>(window));
    if (reverse)
    {
        // Mirrors the values but does not swap them: 0.2 and 0.7 become 0.8 and 0.3, so mMin then
        // lies above mMax. Each position still belongs to its own extreme, and code that needs an
        // ordered range must sort the two.
        min = 1.0f - min;
        max = 1.0f - max;
        mean = 1.0f - mean;
    }
    s.mMin = min;
    s.mMax = max;
    s.mMean = mean;
    return s;
}

// Handles two parameters independently: the feedback parameter feeds the value or the history, and
// the assigned one switches the visibility.
void WithFeedback::UpdateViewFromModel(std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    if (mFeedbackIndex >= 0 && paramId == FeedbackId())
    {
        const IParameterController* controller = slider.ControllerOf(paramId);
        if (controller == nullptr)
            return;
        if (mHistorySize == 0)
        {
            float v = slider.ViewValue(paramId);
            if (mFeedbackReverse)
                v = 1.0f - v;
            if (v != mStatistics.mMean)
            {
                // Has to come before the assignment, as the range runs from the value drawn so far
                // to the new one.
                slider.RepaintRange(mStatistics.mMean, v);
                mStatistics.mMean = v;
            }
        }
        else if (mVisible)
        {
            // A data parameter can add many values per update, a plain one adds its single view
            // value. Nothing is collected while the feedback is hidden.
            if (controller->GetDataSize() > 0)
                AppendToHistory(DecodeData(controller->GetData()));
            else
                AppendToHistory({slider.ViewValue(paramId)});
            const FeedbackStatistics next = ComputeStatistics(mHistory, mHistorySize, mSmoothWindow, mFeedbackReverse);
            // A record containing NaN never equals itself, so it counts as changed at each update.
            if (!(next == mStatistics))
            {
                const FeedbackStatistics previous = mStatistics;
                mStatistics = next;
                RepaintStatistics(previous, next);
            }
        }
    }
    // Strictly above the middle: exactly 0.5 hides the feedback.
    if (mAssignedIndex >= 0 && paramId == slider.GetParamIdFromIdx(mAssignedIndex))
        SetFeedbackVisible(slider.ViewValue(paramId) > 0.5f);
}

void WithFeedback::RepaintStatistics(const FeedbackStatistics& previous, const FeedbackStatistics& next)
{
    ISlider& slider = GetSlider();
    const float origin = slider.GetDisplayMode() != 0 ? 0.5f : 0.0f;
    // Everything a record draws: the bar from the origin to the mean with the
    // span, else the range and the marker at the mean, which may lie outside it.
    const auto drawn = [&](const FeedbackStatistics& s) {
        ModulationRange range;
        // Takes the smallest and largest of all three, because reversing can put mMin above mMax
        // and a short smoothing window can move the mean beyond both.
        range.mFrom = mDisplaySpan ? std::min(origin, s.mMean) : std::min({s.mMin, s.mMax, s.mMean});
        range.mTo = mDisplaySpan ? std::max(origin, s.mMean) : std::max({s.mMin, s.mMax, s.mMean});
        range.mValue = s.mMean;
        return range;
    };
    const ModulationRange before = drawn(previous);
    const ModulationRange after = drawn(next);
    // Before the first record the painter showed the last raw value, which is gone now.
    if (previous.mMean == -1.0f || next.mMean == -1.0f ||
        !std::isfinite(before.mFrom + before.mTo + after.mFrom + after.mTo))
    {
        slider.repaint();
        return;
    }
    slider.RepaintValue(before, after);
    // The marker moves from the old mean to the new one, which the comparison of the two ranges
    // need not cover.
    if (!mDisplaySpan)
        slider.RepaintRange(previous.mMean, next.mMean);
}

void WithFeedback::PaintFeedbackValue(juce::Graphics& g, float value)
{
    ISlider& slider = GetSlider();
    if (mDisplaySpan)
    {
        const float origin = slider.GetDisplayMode() != 0 ? 0.5f : 0.0f;
        // The length is signed: with origin 0.5, a value of 0.3 gives -0.2 and the bar runs
        // downwards from the middle.
        slider.DrawValue(g, origin, value - origin, mFeedbackColour, kNoColour, false);
    }
    else
    {
        slider.DrawMarker(g, value, mFeedbackColour, kNoColour);
    }
}

void WithFeedback::Paint(juce::Graphics& g)
{
    if (mFeedbackIndex < 0 || !mVisible)
        return;
    ISlider& slider = GetSlider();
    // A disabled slider shows its painted parameter in the feedback's style, and neither the
    // feedback parameter nor the history is read.
    if (!slider.isEnabled())
    {
        PaintFeedbackValue(g, slider.ViewValue(slider.PaintedParamId()));
        return;
    }
    const std::uint32_t id = FeedbackId();
    if (mHistorySize == 0)
    {
        float v = slider.ViewValue(id);
        if (mFeedbackReverse)
            v = 1.0f - v;
        PaintFeedbackValue(g, v);
        return;
    }
    if (mStatistics.mMean != -1.0f)
    {
        if (mDisplaySpan)
        {
            const float origin = slider.GetDisplayMode() != 0 ? 0.5f : 0.0f;
            slider.DrawValue(g, origin, mStatistics.mMean - origin, mFeedbackColour, kNoColour, false);
        }
        else
        {
            ModulationRange range;
            range.mFrom = mStatistics.mMin;
            range.mTo = mStatistics.mMax;
            range.mValue = mStatistics.mMean;
            // Each end takes its extreme's place in the history as alpha, so an extreme that was
            // just reached gets 1 and the value falls as it ages.
            range.mStartAlpha = mStatistics.mMinPosition;
            range.mEndAlpha = mStatistics.mMaxPosition;
            slider.DrawModulation(g, range, mFeedbackColour, kNoColour);
        }
        return;
    }
    // Nothing computed yet: the last raw value.
    const IParameterController* controller = slider.ControllerOf(id);
    // Only a data parameter can be shown before the first update; for a plain parameter with a
    // history nothing is drawn until then.
    if (controller == nullptr || controller->GetDataSize() <= 0)
        return;
    const std::vector<float> values = DecodeData(controller->GetData());
    if (values.empty())
        return;
    // The last value of the slice is the newest, as AppendToHistory also assumes.
    PaintFeedbackValue(g, mFeedbackReverse ? 1.0f - values.back() : values.back());
}
} // namespace Veloran::JuceVeloranLib

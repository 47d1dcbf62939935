/*
 * Draws the response of a four-band equalizer and lets the user move the bands as pins on the
 * plot. Parameter controllers hold the values; mBands is a copy that is read again through slots,
 * then turned into filter sections and finally into curve and fill paths, always in that order.
 * Band 1 is a low shelf, 2 and 3 are peaks and 4 is a high shelf, and methods that take a band
 * number count from 1. A press picks the nearest enabled pin and opens edits on its slots, drags
 * write values and refresh the view, and the release closes the edits. Frequency passes through a
 * table of breakpoints, so the conversions to and from pixels must stay inverse to each other.
 */
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ";
// The drawn response is worked out at this fixed rate, so the same parameter values give the same
// curve at a given size.
constexpr double kSampleRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
// The plot reaches from -40 to +40 dB, with 0 dB halfway up.
constexpr float kDbHalfRange = 40.0f;

constexpr const auto& kFrequencies = EqResponse::kFrequencyTable;

// Slots of each band; -1 where the band has none.
constexpr std::array<int, 4> kFrequencySlot = {0, 3, 7, 11};
constexpr std::array<int, 4> kGainSlot = {1, 4, 8, 12};
// The shelves, first and last, have no Q. ReadSlot answers -1 with its fallback, WriteSlot and
// BeginSlot ignore it, and SlotsOf leaves it out.
constexpr std::array<int, 4> kQSlot = {-1, 5, 9, -1};
constexpr std::array<int, 4> kEnabledSlot = {2, 6, 10, 13};

float Clamp01(float value)
{
    // The negated comparison also catches NaN, which becomes 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

} // namespace

// With a grid the margins make room for the labels, 35 pixels on the left for dB and 14 at the
// bottom for frequencies; without one the plot fills nearly the whole component.
DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name, const Attributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mColour(attributes.mColour),
      mGridColour(juce::Colour(attributes.mColour).withAlpha(static_cast<std::uint8_t>(0x80))),
      mPointSize(attributes.mPointSize), mDbLines(attributes.mDbLines), mFreqLines(attributes.mFreqLines),
      mLeft(attributes.mDrawGrid ? 35 : 0), mBottom(attributes.mDrawGrid ? 14 : 0),
      mRight(attributes.mDrawGrid ? attributes.mPointSize : 1),
      mTop(attributes.mDrawGrid ? attributes.mPointSize / 2 : 1), mMaxFreq(attributes.mMaxFreq),
      mMinFreq(attributes.mMinFreq), mDrawGrid(attributes.mDrawGrid), mDrawGlow(attributes.mDrawGlow),
      mMinLimits(attributes.mMinLimits), mMaxLimits(attributes.mMaxLimits)
{
    // Checked before the copy below, which would otherwise read past the end of a shorter list. A
    // slot number is an index into mIds, so the order of the ids matters; surplus ids get no slot.
    if (ids.size() < static_cast<std::size_t>(kSlotCount))
        throw CException(name + ": param-eq needs " + std::to_string(kSlotCount) + " parameters, not " +
                             std::to_string(ids.size()),
                         kSource, __LINE__);
    std::copy_n(ids.begin(), kSlotCount, mIds.begin());
    mClickOnMouseDown = true;
    mLowIndex = -1;
    mHighIndex = -1;
    // Counting down and keeping the first hit gives the highest table entry not above the limit.
    // The index stays -1 when even the lowest entry is above it.
    for (int i = 10; i >= 0; --i)
        if (mLowIndex < 0 && kFrequencies[static_cast<std::size_t>(i)] <= static_cast<float>(mMinFreq))
            mLowIndex = i;
    for (int i = 10; i >= 0; --i)
        if (mHighIndex < 0 && kFrequencies[static_cast<std::size_t>(i)] <= static_cast<float>(mMaxFreq))
            mHighIndex = i;
    // An empty name is allowed, and the pins are then drawn as numbered dots; a name that can't be
    // loaded is an error.
    if (!attributes.mPinImage.empty() && !SetDrawableImage("pin-image", attributes.mPinImage, true))
        throw CException("Can't find image " + attributes.mPinImage + " for param-eq ",
                         "Veloran::JuceVeloranLib::DeprecatedParamEQ::GetParamEQAttribute", 1119);
    // The sections are computed from the bands and the curve from the sections, so this order is
    // fixed.
    ReadBands();
    ComputeCoefficients();
    RebuildCurve();
    repaint();
}

DeprecatedParamEQ::Attributes DeprecatedParamEQ::GetParamEQAttribute(const XmlTools::Node* node,
                                                                     DeclarativeUI::UIBuilderContext& context,
                                                                     const std::string& name)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto find = [&](const std::string& attribute) {
        return DeclarativeUI::FindAttribute(attribute, node, style);
    };
    Attributes attributes;
    if (const XmlTools::Attribute* colour = find("color"))
        attributes.mColour = AttributeReading::Colour(colour, context, name).getARGB();
    attributes.mPointSize = Legacy::LeadingInteger(find("point-size"), attributes.mPointSize);
    const XmlTools::Attribute* minFreq = find("min-freq");
    const XmlTools::Attribute* maxFreq = find("max-freq");
    // Both limits or neither: a single one would be paired with the default of the other.
    if ((minFreq == nullptr) != (maxFreq == nullptr))
        throw CException("One of the attributes (freq-min or freq-max) is not defined", kSource, 1095);
    attributes.mMinFreq = Legacy::LeadingInteger(minFreq, attributes.mMinFreq);
    attributes.mMaxFreq = Legacy::LeadingInteger(maxFreq, attributes.mMaxFreq);
    attributes.mDbLines = Legacy::LeadingInteger(find("dB-lines"), attributes.mDbLines);
    attributes.mFreqLines = Legacy::LeadingInteger(find("freq-lines"), attributes.mFreqLines);
    // Attribute names count from 1, min1 and max1 belonging to the first band. The default of -1
    // on both sides leaves LimitActive false, so the band has the whole range.
    for (std::size_t band = 0; band < kBandCount; ++band)
    {
        attributes.mMinLimits[band] = Legacy::LeadingInteger(find("min" + std::to_string(band + 1)), -1);
        attributes.mMaxLimits[band] = Legacy::LeadingInteger(find("max" + std::to_string(band + 1)), -1);
    }
    attributes.mDrawGrid = Legacy::LeadingFlag(find("draw-grid"), true);
    attributes.mDrawGlow = Legacy::LeadingFlag(find("draw-glow"), false);
    if (const XmlTools::Attribute* pin = find("pin-image"))
        attributes.mPinImage =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(pin), context.mStringConstants);
    // An axis that does not rise would divide by ln 1 = 0.
    if (attributes.mMinFreq <= 0 || attributes.mMaxFreq / attributes.mMinFreq <= 1)
        throw CException(name + ": param-eq needs 0 < min-freq and max-freq at least twice min-freq (min-freq " +
                             std::to_string(attributes.mMinFreq) + ", max-freq " + std::to_string(attributes.mMaxFreq) +
                             ")",
                         kSource, __LINE__);
    // Fewer than one line per half, or none at all, would divide by zero.
    if (attributes.mDbLines <= 0 || attributes.mFreqLines <= 0)
        throw CException(name + ": param-eq needs dB-lines and freq-lines above 0", kSource, __LINE__);
    return attributes;
}

std::unique_ptr<DeprecatedParamEQ> DeprecatedParamEQ::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A lone parameter becomes a list of one, so the constructor has a single list whose length it
    // checks.
    if (ids.empty() && params.mId != DeclarativeUI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const Attributes attributes = GetParamEQAttribute(node, context, name);
    auto eq = std::make_unique<DeprecatedParamEQ>(name, attributes, context.mControllerGenerator, ids);
    DeclarativeUI::RegisterParamTooltip(eq.get(), *eq, context.mTooltipManager, params);
    return eq;
}

// Returns the fallback for a slot the band lacks, an id of kNoParam or a parameter without a
// controller. The test for a negative slot must come first, as the slot is used as an index right
// after it.
float DeprecatedParamEQ::ReadSlot(int slot, float fallback) const
{
    if (slot < 0 || mIds[static_cast<std::size_t>(slot)] == kNoParam)
        return fallback;
    for (const auto& param : mParams)
        if (param->mParamId == mIds[static_cast<std::size_t>(slot)] && param->mController != nullptr)
            return param->mController->GetValue();
    return fallback;
}

// Does nothing in the cases where ReadSlot would return its fallback, so callers needn't check for
// unconnected parameters.
void DeprecatedParamEQ::WriteSlot(int slot, float value)
{
    if (slot < 0 || mIds[static_cast<std::size_t>(slot)] == kNoParam)
        return;
    for (const auto& param : mParams)
        if (param->mParamId == mIds[static_cast<std::size_t>(slot)] && param->mController != nullptr)
        {
            param->mController->SetValue(value, true);
            return;
        }
}

void DeprecatedParamEQ::BeginSlot(int slot)
{
    if (slot < 0 || mIds[static_cast<std::size_t>(slot)] == kNoParam)
        return;
    for (const auto& param : mParams)
        if (param->mParamId == mIds[static_cast<std::size_t>(slot)] && param->mController != nullptr)
        {
            param->mController->BeginEdit();
            // Only slots whose edit was really opened are noted, so mouseUp closes exactly those.
            mGestureSlots.push_back(slot);
            return;
        }
}

// Has no check for a negative slot: it is called with entries of mGestureSlots, which BeginSlot
// has already filtered.
void DeprecatedParamEQ::EndSlot(int slot)
{
    for (const auto& param : mParams)
        if (param->mParamId == mIds[static_cast<std::size_t>(slot)] && param->mController != nullptr)
        {
            param->mController->EndEdit();
            return;
        }
}

void DeprecatedParamEQ::ReadBands()
{
    for (std::size_t b = 0; b < kBandCount; ++b)
    {
        Band& band = mBands[b];
        band.mFrequency = ReadSlot(kFrequencySlot[b], 0.5f);
        band.mGain = ReadSlot(kGainSlot[b], 0.5f);
        band.mQ = ReadSlot(kQSlot[b], 0.5f);
        // Rounding up makes anything above 0 count as on: 0.3 gives 1 and 0 gives 0. A band
        // without such a parameter is on.
        band.mEnabled = static_cast<int>(std::ceil(ReadSlot(kEnabledSlot[b], 1.0f)));
    }
}

// The minimum must be strictly below the maximum, which also keeps the division by their
// difference in XToNormalized away from zero.
bool DeprecatedParamEQ::LimitActive(int band) const
{
    const auto b = static_cast<std::size_t>(band - 1);
    return mMinLimits[b] >= 0 && mMinLimits[b] < mMaxLimits[b];
}

// Interpolates linearly between table entries, starting with the one after mLowIndex. With indexes
// 0 and 10, x 0.5 gives t = 9 * 0.5 = 4.5, so k is 4 and u 0.5: halfway between entries 5 and 6.
// From 1 upwards the result is mMaxFreq itself; negative values and NaN give the first entry.
float DeprecatedParamEQ::NormalizedToFrequency(float x) const
{
    const int i = mLowIndex;
    const int c = mHighIndex;
    if (x >= 1.0f)
        return static_cast<float>(mMaxFreq);
    const auto at = [](int index) { return kFrequencies[static_cast<std::size_t>(std::clamp(index, 0, 10))]; };
    if (!(x >= 0.0f))
        return at(i + 1);
    const float t = static_cast<float>(c - i - 1) * x;
    const int k = static_cast<int>(t);
    const float u = t - static_cast<float>(k);
    return (1.0f - u) * at(i + 1 + k) + u * at(i + 2 + k);
}

// An active limit squeezes the range of 20 to 20000 Hz linearly into the band's own. With limits
// 100 and 1100, 10010 Hz lies at e = 0.5 and becomes 600 Hz.
float DeprecatedParamEQ::BandFrequency(int band) const
{
    const float f = NormalizedToFrequency(GetBand(band).mFrequency);
    if (!LimitActive(band))
        return f;
    const auto b = static_cast<std::size_t>(band - 1);
    const float e = std::clamp((f - 20.0f) / 19980.0f, 0.0f, 1.0f);
    return (1.0f - e) * static_cast<float>(mMinLimits[b]) + e * static_cast<float>(mMaxLimits[b]);
}

// Places frequencies on a logarithmic axis, floored to whole pixels: from 20 to 20000 Hz, 200 Hz
// lies a third of the way across. The ratio is an integer quotient, and XToNormalized,
// RebuildCurve and PaintFrequencyGrid use the same one; changing it in one place would pull pins,
// curve and grid apart.
float DeprecatedParamEQ::FrequencyToX(float frequency) const
{
    const double ratio = static_cast<double>(mMaxFreq / mMinFreq);
    return static_cast<float>(
        std::floor(mLeft + std::log(frequency / static_cast<double>(mMinFreq)) / std::log(ratio) * PlotWidth()));
}

// Undoes FrequencyToX, then the band's limits, then the table, in the reverse of the order used
// for drawing, so a pin written from a pixel is drawn back at about that pixel.
float DeprecatedParamEQ::XToNormalized(int band, float xIn) const
{
    const float x = std::trunc(xIn);
    const double ratio = static_cast<double>(mMaxFreq / mMinFreq);
    const float width = PlotWidth();
    // Without any plot width the division below has no meaning, so the lowest value is returned.
    if (!(width > 0.0f))
        return 0.0f;
    float f = static_cast<float>(mMinFreq * std::pow(10.0, std::log10(ratio) * (x - mLeft) / width));
    if (LimitActive(band))
    {
        const auto b = static_cast<std::size_t>(band - 1);
        const float low = static_cast<float>(mMinLimits[b]);
        const float high = static_cast<float>(mMaxLimits[b]);
        const float h = std::clamp((f - low) / (high - low), 0.0f, 1.0f);
        // Stretches the place between the limits back to 20 to 20000 Hz, the reverse of
        // BandFrequency.
        f = (1.0f - h) * 20.0f + h * 20000.0f;
    }
    const int i = mLowIndex;
    const int c = mHighIndex;
    // Finds the last table entry not above f. Below the first usable entry the result is 0.
    int s = -1;
    for (int k = i + 1; k <= c; ++k)
        if (f >= kFrequencies[static_cast<std::size_t>(k)])
            s = k;
    if (s < 0)
        return 0.0f;
    // Stops before an entry past mHighIndex is read, and before a division by zero when the axis
    // spans no full segment.
    if (s == c || c - i - 1 <= 0)
        return 1.0f;
    const float low = kFrequencies[static_cast<std::size_t>(s)];
    const float high = kFrequencies[static_cast<std::size_t>(s + 1)];
    // With indexes 0 and 10 and f halfway between entries 5 and 6, this is (0.5 + 4) / 9 = 0.5,
    // matching the example in NormalizedToFrequency.
    return ((f - low) / (high - low) + static_cast<float>(s - i - 1)) / static_cast<float>(c - i - 1);
}

float DeprecatedParamEQ::GainDb(float normalized)
{
    // The table yields an amplitude factor, so 20 * log10 turns it into decibels; a factor of 1 is
    // 0 dB.
    return 20.0f * std::log10(EqResponse::Lookup(EqResponse::kGainTable, normalized));
}

float DeprecatedParamEQ::QOf(float normalized)
{
    return EqResponse::Lookup(EqResponse::kQualityTable, normalized);
}

void DeprecatedParamEQ::ComputeCoefficients()
{
    const double ratio = static_cast<double>(mMaxFreq / mMinFreq);
    // Measures the axis against one of 1000 to 1. At that ratio span is 1 and Q is used as it is;
    // at 100 to 1 span is 2/3 and Q is multiplied by 2^(1/3), about 1.26.
    const double span = std::log10(ratio) / std::log10(1000.0);
    for (int b = 1; b <= kBandCount; ++b)
    {
        Band& band = mBands[static_cast<std::size_t>(b - 1)];
        const double gain = GainDb(band.mGain);
        const double k = std::tan(kPi * BandFrequency(b) / kSampleRate);
        // Sections are built as boosts from the size of the gain, and mCut remembers the sign. A
        // gain of -6 dB gives v of about 2 with mCut set, and LevelAt subtracts the result.
        const double v = std::pow(10.0, std::fabs(gain) / 20.0);
        band.mCut = gain < 0.0;
        if (b == 1)
            band.mSection = EqResponse::LowShelfBoost(k, v);
        else if (b == 4)
            band.mSection = EqResponse::HighShelfBoost(k, v);
        else
            band.mSection = EqResponse::PeakBoost(k, v, 1.0 / (QOf(band.mQ) * std::pow(2.0, 1.0 - span)));
    }
}

// Bands in series multiply their magnitudes, which in decibels is a sum: a boost of 6 dB and a cut
// of 4 dB at one frequency give 2 dB. Disabled bands add nothing.
double DeprecatedParamEQ::LevelAt(double frequency) const
{
    const double omega = 2.0 * kPi * frequency / kSampleRate;
    double level = 0.0;
    for (const Band& band : mBands)
    {
        if (band.mEnabled == 0)
            continue;
        const double db = 20.0 * std::log10(EqResponse::Magnitude(band.mSection, omega));
        level += band.mCut ? -db : db;
    }
    return level;
}

void DeprecatedParamEQ::RebuildCurve()
{
    mCurvePath.clear();
    mFillPath.clear();
    const float width = PlotWidth();
    const float plotHeight = static_cast<float>(GetPlotHeight());
    // The paths were cleared above, so a component too small for a plot draws no curve, not an old
    // one.
    if (!(width > 0.0f) || !(plotHeight > 0.0f))
        return;
    const double logRatio = std::log10(static_cast<double>(mMaxFreq / mMinFreq));
    const float xEnd = FrequencyToX(static_cast<float>(mMaxFreq)) - static_cast<float>(mLeft) - 0.5f;
    // Maps decibels to pixels with 0 dB in the middle of the plot. At a plot height of 160 one dB
    // is 2 pixels, so +10 dB lies 20 pixels above the middle. Levels beyond the range are held at
    // the edge.
    const auto yOf = [&](double level) {
        const float y = static_cast<float>(getHeight() - mBottom) -
                        (kDbHalfRange + static_cast<float>(level)) * (plotHeight / (2.0f * kDbHalfRange));
        return std::clamp(y, static_cast<float>(mTop), static_cast<float>(mTop) + plotHeight);
    };
    std::vector<float> xs;
    std::vector<float> ys;
    xs.push_back(static_cast<float>(mLeft));
    ys.push_back(yOf(LevelAt(mMinFreq)));
    // Takes one sample for each pixel column, turning x back into a frequency along the same
    // logarithmic axis.
    for (int x = mLeft + 1; static_cast<float>(x) < static_cast<float>(mLeft) + xEnd; ++x)
    {
        xs.push_back(static_cast<float>(x));
        ys.push_back(yOf(LevelAt(mMinFreq * std::pow(10.0, (x - mLeft) * logRatio / width))));
    }
    const Band& first = mBands[0];
    // When band 1's gain is exactly at its midpoint and every other band is disabled or has that
    // gain too, the first level is used throughout, giving a perfectly level line without
    // smoothing.
    bool flat = first.mGain == 0.5f;
    for (std::size_t b = 1; b < kBandCount && flat; ++b)
        flat = mBands[b].mEnabled == 0 || mBands[b].mGain == first.mGain;
    if (flat)
        std::fill(ys.begin(), ys.end(), ys.front());
    else
        ys = EqResponse::SmoothCentred(ys, 2);
    mCurvePath.startNewSubPath(xs.front(), ys.front());
    // The filled area lies between the curve and half the plot height, and reaches both side edges
    // of the component, past the margins.
    mFillPath.startNewSubPath(0.0f, plotHeight * 0.5f);
    mFillPath.lineTo(0.0f, ys.front());
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        if (i > 0)
            mCurvePath.lineTo(xs[i], ys[i]);
        mFillPath.lineTo(xs[i], ys[i]);
    }
    mFillPath.lineTo(static_cast<float>(getWidth()), ys.back());
    mFillPath.lineTo(static_cast<float>(getWidth()), plotHeight * 0.5f);
    mFillPath.closeSubPath();
}

// A gain of 1 sits at the top of the plot and 0 at its bottom: with mTop 10, a plot height of 200
// and gain 0.75, y is 10 + 50 = 60. ApplyDrag uses the inverse, so the two must change together.
juce::Point<int> DeprecatedParamEQ::GetPinCentre(int band) const
{
    const float plotHeight = static_cast<float>(GetPlotHeight());
    return {static_cast<int>(FrequencyToX(BandFrequency(band))),
            mTop - static_cast<int>((GetBand(band).mGain - 1.0f) * plotHeight)};
}

std::string DeprecatedParamEQ::LabelText(double value)
{
    return EqResponse::LabelText(value);
}

void DeprecatedParamEQ::PaintFrequencyGrid(juce::Graphics& g) const
{
    const double logRatio = std::log10(static_cast<double>(mMaxFreq / mMinFreq));
    const int labelY = getHeight() - 8;
    const int labelWidth = mLeft - 2;
    const int half = (mLeft - 2) / 2;
    for (int i = 0; i <= mFreqLines; ++i)
    {
        // Steps are equal in ratio, not in Hz: from 20 to 20000 with 3 lines they fall at 20, 200,
        // 2000 and 20000. The first and last get only a label, as the frame drawn by
        // PaintBackground marks those edges.
        const double fi = mMinFreq * std::pow(10.0, static_cast<double>(i) / mFreqLines * logRatio);
        const float t = FrequencyToX(static_cast<float>(fi));
        g.setColour(mColour);
        if (i == 0)
            g.drawText(LabelText(mMinFreq) + "Hz", static_cast<int>(t) - half, labelY, labelWidth, 8,
                       juce::Justification::centred, false);
        else if (i < mFreqLines)
        {
            g.setColour(mGridColour);
            g.drawLine(t, static_cast<float>(mTop), t, static_cast<float>(getHeight() - mBottom));
            g.setColour(mColour);
            g.drawText(LabelText(fi), static_cast<int>(t - 3.0f - static_cast<float>(half)), labelY, labelWidth, 8,
                       juce::Justification::centred, false);
        }
        else
            g.drawText(LabelText(mMaxFreq), static_cast<int>(t - static_cast<float>(half) - 12.0f), labelY,
                       mRight + mLeft - 2, 8, juce::Justification::centred, false);
    }
}

void DeprecatedParamEQ::PaintDbGrid(juce::Graphics& g) const
{
    // With mDbLines 4 the step is 10 dB, giving lines from -30 to 30 and labels from -40 to 40.
    // The line at 0 dB takes the full colour, the others the paler one.
    const int step = 40 / mDbLines;
    const double plotScale = (getHeight() - mBottom - mTop) / 80.0;
    const float lineEnd = std::trunc(FrequencyToX(static_cast<float>(mMaxFreq)) - 0.5f);
    for (int i = -mDbLines; i <= mDbLines; ++i)
    {
        const float y = static_cast<float>(std::floor((getHeight() - mBottom) - (i * step + 40) * plotScale));
        if (i > -mDbLines && i < mDbLines)
        {
            g.setColour(i == 0 ? mColour : mGridColour);
            g.drawLine(static_cast<float>(mLeft), y, lineEnd, y);
        }
        g.setColour(mColour);
        g.drawText(LabelText(40.0 / mDbLines * i) + " db", 0, static_cast<int>(y) - 4, mLeft - 4, 8,
                   juce::Justification::centred, false);
    }
}

void DeprecatedParamEQ::PaintBackground(juce::Graphics& g)
{
    const float plotHeight = static_cast<float>(GetPlotHeight());
    // Stroke widths and pins follow the height relative to the one at loading; before that height
    // is known the scale is 1.
    const float scale =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    g.setFont(mFont.withHeight(8.0f));
    if (mDrawGrid)
    {
        PaintFrequencyGrid(g);
        PaintDbGrid(g);
        const float xEnd = FrequencyToX(static_cast<float>(mMaxFreq)) - static_cast<float>(mLeft) - 0.5f;
        g.setColour(mColour);
        g.drawRoundedRectangle(static_cast<float>(mLeft), static_cast<float>(mTop), xEnd - 1.0f, plotHeight - 1.0f,
                               4.0f, 2.0f);
    }
    // The glow needs this look and feel; under another one, or with the glow off, a plain stroke
    // is drawn.
    auto* look = dynamic_cast<ZLookAndFeel*>(&getLookAndFeel());
    if (mDrawGlow && look != nullptr)
        look->DrawStrokeWithGlow(g, mCurvePath, 3.0f * scale, 30.0f * scale, mColour);
    else
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath,
                     juce::PathStrokeType(3.0f * scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    const juce::Colour fill =
        mForegroundColour.withAlpha(static_cast<std::uint8_t>(std::min(255, mForegroundColour.getAlpha() / 2)));
    juce::ColourGradient gradient(fill, 0.0f, 0.75f * static_cast<float>(getHeight()), fill, 0.0f,
                                  0.25f * static_cast<float>(getHeight()), false);
    // The fill colour is strongest at a quarter and three quarters of the height and vanishes in
    // the middle, so small deviations from 0 dB are tinted only faintly.
    gradient.addColour(0.5, juce::Colours::transparentBlack);
    g.setGradientFill(gradient);
    g.fillPath(mFillPath);

    const juce::Image& pin = GetDrawableImage("pin-image");
    // Pins come last so that curve and fill don't cover them. Disabled bands have none, and
    // mouseDown skips them as well.
    for (int b = 1; b <= kBandCount; ++b)
    {
        if (GetBand(b).mEnabled == 0)
            continue;
        const juce::Point<int> centre = GetPinCentre(b);
        if (pin.isValid() && mReferenceHeight > 0)
        {
            // A pin image 24 high in a component loaded at 200 and now 300 high is drawn with a
            // side of 36.
            const int side = mPinHeight * getHeight() / mReferenceHeight;
            g.drawImage(pin, centre.x - side / 2, centre.y - side / 2, side, side, 0, 0, pin.getWidth(),
                        pin.getHeight());
            continue;
        }
        g.setColour(mColour);
        g.fillEllipse(static_cast<float>(centre.x - mPointSize / 2), static_cast<float>(centre.y - mPointSize / 2),
                      static_cast<float>(mPointSize), static_cast<float>(mPointSize));
        g.drawText(std::to_string(b), centre.x - mPointSize / 2, centre.y + mPointSize / 2 + 2, mPointSize, 10,
                   juce::Justification::centred, true);
    }
}

// The slots that dragging can change: frequency, gain and, for the peaks, Q. The enabled slot is
// left out because no gesture here writes it.
std::vector<int> DeprecatedParamEQ::SlotsOf(int band) const
{
    const auto b = static_cast<std::size_t>(band - 1);
    std::vector<int> slots = {kFrequencySlot[b], kGainSlot[b]};
    if (kQSlot[b] >= 0)
        slots.push_back(kQSlot[b]);
    return slots;
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const float plotHeight = static_cast<float>(GetPlotHeight());
    int winner = -1;
    double best = 100000.0;
    // Picks the enabled pin nearest to the pointer. Distances stay squared, which saves the root;
    // at equal distance the lower band wins.
    for (int b = 1; b <= kBandCount; ++b)
    {
        if (GetBand(b).mEnabled == 0)
            continue;
        const double dx = FrequencyToX(BandFrequency(b)) - static_cast<float>(event.x);
        const double dy =
            (1.0f - GetBand(b).mGain) * plotHeight + static_cast<float>(mTop) - static_cast<float>(event.y);
        const double d2 = dx * dx + dy * dy;
        if (d2 < best)
        {
            best = d2;
            winner = b;
        }
    }
    // The same condition as in PaintBackground, so the area that reacts fits what is drawn.
    const bool image = GetDrawableImage("pin-image").isValid() && mReferenceHeight > 0;
    // Compared with a squared distance: an image pin 40 high at its loaded size gives 20 * 20 =
    // 400, a reach of 20 pixels. For dots of size 12 the limit is 36, a reach of 6 pixels.
    const double threshold =
        image ? std::trunc(std::pow(mPinHeight * 0.5 * getHeight() / mReferenceHeight, 2.0)) : 3.0 * mPointSize;
    if (winner > 0 && best > threshold)
        winner = -1;
    if (winner > 0)
    {
        // The edits must be open before ApplyDrag writes its first value, so the whole change
        // falls inside one gesture. Q is kept as well, since a right drag is measured from its
        // value at the press.
        mSelected = winner;
        mGestureSlots.clear();
        for (const int slot : SlotsOf(winner))
            BeginSlot(slot);
        mQAtMouseDown = GetBand(winner).mQ;
        // The press sets the values as a drag would, but tells no one of a drag.
        ApplyDrag(event);
    }
    SmartComponent::mouseDown(event);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Changes nothing when the press hit no pin, yet the base class still gets the event.
    ApplyDrag(event);
    SmartComponent::mouseDrag(event);
}

void DeprecatedParamEQ::ApplyDrag(const juce::MouseEvent& event)
{
    if (mSelected > 0)
    {
        const auto b = static_cast<std::size_t>(mSelected - 1);
        const float plotHeight = static_cast<float>(GetPlotHeight());
        if (event.mods.isRightButtonDown())
        {
            // A drag over the full plot height covers the whole Q range, and upwards raises it: 50
            // pixels up at a height of 200 from Q 0.4 gives 0.4 + 0.25 = 0.65. The shelves have no
            // Q slot, so a right drag leaves them as they are.
            const float delta = std::clamp(
                static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)) / plotHeight, -1.0f,
                1.0f);
            if (kQSlot[b] >= 0)
                WriteSlot(kQSlot[b], Clamp01(mQAtMouseDown - delta));
        }
        else
        {
            // Frequency and gain follow the pointer itself, not its offset, so the pin's centre
            // moves to the pointer at the press already.
            const float frequency = Clamp01(XToNormalized(mSelected, static_cast<float>(event.x)));
            const float gain = Clamp01(1.0f - (static_cast<float>(event.y) - static_cast<float>(mTop)) / plotHeight);
            WriteSlot(kFrequencySlot[b], frequency);
            WriteSlot(kGainSlot[b], gain);
        }
        // Reads the values back from the controllers, so the plot shows what they hold and not
        // what was asked for.
        UpdateViewFromModel(kNoParam);
    }
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Closes the edits opened at the press. Clearing the selection afterwards makes later calls of
    // ApplyDrag do nothing until another pin is hit.
    for (const int slot : mGestureSlots)
        EndSlot(slot);
    mGestureSlots.clear();
    mSelected = -1;
    SmartComponent::mouseUp(event);
}

// Records the height at which the pin image has its natural size; later sizes are worked out
// relative to it.
void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    const juce::Image& pin = GetDrawableImage("pin-image");
    mPinHeight = pin.isValid() ? pin.getHeight() : 0;
}

void DeprecatedParamEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The paths are stored in pixels, so a new size needs them rebuilt even though no parameter
    // has changed.
    UpdateViewFromModel(0);
}

// Refreshes everything whichever parameter changed, because the curve is the sum of all enabled
// bands; the id is ignored, which is why callers can pass 0 or kNoParam.
void DeprecatedParamEQ::UpdateViewFromModel(std::uint32_t)
{
    ReadBands();
    ComputeCoefficients();
    RebuildCurve();
    repaint();
}
} // namespace Veloran::JuceVeloranLib

/*
 * Keeps a five-band equaliser picture and eighteen host parameters in step, in both directions.
 * Parameter values are copied into mBands by Refresh, which then derives handle positions, filter
 * sections and the curve and area paths from that copy; painting only strokes and fills those
 * stored paths and draws the grid. Mouse callbacks go the other way: they invert the display maths
 * to normalized values, send them through Write and call Refresh once. Write opens an edit per
 * parameter and EndGesture closes them, so a press or drag has to be followed by EndGesture. The
 * audio itself is not touched here; the sections serve the drawing.
 */
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/eq/ParamEQEditor.cpp";
constexpr double kPi = 3.14159265358979323846;
// Marks the two shelves, which have no quality parameter. It must be tested before a quality slot
// is cast to an unsigned index.
constexpr int kNoSlot = -1;
namespace Read = AttributeReading;

// Slots of each band in the parameter list.
constexpr std::array<int, ParamEQ::kBandCount> kFrequencySlot = {0, 3, 7, 11, 15};
// Read down the columns: band 0 owns slots 0 to 2, band 1 slots 3 to 6, band 2 slots 7 to 10, band
// 3 slots 11 to 14 and band 4 slots 15 to 17. Slot 18 is the selection. The four tables have to
// change together.
constexpr std::array<int, ParamEQ::kBandCount> kGainSlot = {1, 4, 8, 12, 16};
constexpr std::array<int, ParamEQ::kBandCount> kQualitySlot = {kNoSlot, 5, 9, 13, kNoSlot};
constexpr std::array<int, ParamEQ::kBandCount> kOnSlot = {2, 6, 10, 14, 17};

float Clamp01(float value)
{
    // The negated comparison also catches a value that is not a number, which compares false with
    // everything and so becomes 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// The band must already be checked against 0 to kBandCount - 1, since it indexes the table
// directly.
bool IsPeak(int band)
{
    return kQualitySlot[static_cast<std::size_t>(band)] != kNoSlot;
}

// The integer quotient of the axis ends, as the axis is laid out with it.
constexpr int kAxisRatio = ParamEQ::kMaxFreq / ParamEQ::kMinFreq;
} // namespace

// The order of the steps matters: the parameter count is checked before any slot is looked up, the
// handles exist before Refresh moves them, and the frequency ranges are set before Refresh turns
// values into positions.
ParamEQ::ParamEQ(const std::string& name, const Attributes& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mColour(attributes.mColour),
      mGridColour(juce::Colour(attributes.mColour).withAlpha(static_cast<std::uint8_t>(51))),
      mPointSize(attributes.mPointSize), mDbLines(attributes.mDbLines), mFreqLines(attributes.mFreqLines),
      mDrawGrid(attributes.mDrawGrid), mDrawGlow(attributes.mDrawGlow), mInvertedQ(attributes.mInvertedQ)
{
    // With 18 ids the editor works without a selection parameter; with 19 or more, slot 18 is
    // taken as the selection.
    if (mIds.size() < kBandParamCount)
        throw CException("param-eq " + name + ": needs " + std::to_string(kBandParamCount) +
                             " parameters (a 19th for the selected band), not " + std::to_string(mIds.size()),
                         kSource, __LINE__);
    const int side = static_cast<int>(static_cast<float>(mPointSize) * GetScaleFactor());
    for (int b = 0; b < kBandCount; ++b)
    {
        auto& handle = mHandles[static_cast<std::size_t>(b)];
        // The band number given here comes back as the index of the Point callbacks. The position
        // is only a placeholder until Refresh runs.
        handle = std::make_unique<DraggablePoint>("Point " + std::to_string(b), this, b, juce::Point<int>(100, 100));
        handle->setSize(side, side);
        handle->SetPointColour(mColour);
        addAndMakeVisible(*handle);
        handle->SetRelativePosition(100, 100);
    }
    // The attribute reading made sure the image manager has it.
    if (!attributes.mPinImage.empty())
        SetDrawableImage("pin-image", attributes.mPinImage, true);
    // The bands' own frequency ranges come from their parameters' mappings.
    for (int b = 0; b < kBandCount; ++b)
    {
        Band& band = mBands[static_cast<std::size_t>(b)];
        const ParamMapping mapping =
            GetParameterController(IdOf(static_cast<std::size_t>(kFrequencySlot[static_cast<std::size_t>(b)])))
                .GetParamMapping();
        const float low = mapping.GetMin();
        const float high = mapping.GetMax();
        // A mapping of exactly 0 to 1 is taken as a plain normalized parameter without a frequency
        // range. Then band 0 falls back to 20 to 20000, and the others keep [0, 0], which makes
        // BandFrequency return the table's value unscaled.
        if ((low != 0.0f || high != 1.0f) && low >= 0.0f && low < high)
        {
            band.mMin = low;
            band.mMax = high;
        }
        else if (b == 0)
        {
            band.mMin = 20.0f;
            band.mMax = 20000.0f;
        }
    }
    Refresh();
    // An editor opened later shows the band already selected.
    if (HasSelection())
        UpdateViewFromModel(IdOf(kSelectionSlot));
}

// Closes edits still open if the editor goes away in mid-drag, then takes the handles out of the
// child list while they are still alive. mHandles owns them, not the component.
ParamEQ::~ParamEQ()
{
    EndGesture();
    for (auto& handle : mHandles)
        removeChildComponent(handle.get());
}

ParamEQ::Attributes ParamEQ::GetParamEQAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                                 const std::string& name)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto find = [&](const char* attribute) { return DeclarativeUI::FindAttribute(attribute, node, style); };
    // The look's numbers and flags are the text's leading integer, as in the
    // older editor: no expressions, and a flag is on only at 1.
    const auto whole = [&](const char* attribute, int absent) {
        const XmlTools::Attribute* found = find(attribute);
        return found == nullptr ? absent : static_cast<int>(LeadingInt(DeclarativeUI::ValueOf(found)));
    };
    // The default is passed through as 1 or 0 so that a missing attribute goes through the same
    // comparison as a written one.
    const auto flag = [&](const char* attribute, bool absent) { return whole(attribute, absent ? 1 : 0) == 1; };
    Attributes attributes;
    if (const XmlTools::Attribute* colour = find("color"))
        attributes.mColour = Read::Colour(colour, context, name).getARGB();
    attributes.mPointSize = whole("point-size", attributes.mPointSize);
    attributes.mDbLines = whole("dB-lines", attributes.mDbLines);
    attributes.mFreqLines = whole("freq-lines", attributes.mFreqLines);
    attributes.mDrawGrid = flag("draw-grid", attributes.mDrawGrid);
    attributes.mDrawGlow = flag("draw-glow", attributes.mDrawGlow);
    attributes.mInvertedQ = flag("inverted-q", attributes.mInvertedQ);
    if (const XmlTools::Attribute* pin = find("pin-image"))
    {
        attributes.mPinImage = Read::Text(pin, context);
        std::string path;
        // An empty text skips the lookup, and the constructor skips setting the image on the same
        // condition.
        if (!attributes.mPinImage.empty() &&
            !CSingleton<VeloranImageManager>::GetInstance()->FindImageFile(attributes.mPinImage, path, false, true))
            throw CException("Can't find image " + attributes.mPinImage + " for param-eq ", kSource, __LINE__);
    }
    // PaintFrequencyGrid divides by this count, so zero has to be refused before an editor exists.
    if (attributes.mFreqLines < 1)
        throw std::runtime_error(std::string("mNumGridLines must be greater than 0. ") + kSource);
    // The gain grid steps by 30 div dB-lines.
    if (attributes.mDbLines < 1)
        throw std::runtime_error("param-eq " + name + ": dB-lines must be greater than 0. " + kSource);
    return attributes;
}

std::unique_ptr<ParamEQ> ParamEQ::Create(const XmlTools::Node* node, const std::string& name,
                                         DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // The single id is used only when the list is empty; a lone id cannot satisfy the
    // constructor's minimum of 18.
    if (ids.empty() && params.mId != DeclarativeUI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const Attributes attributes = GetParamEQAttribute(node, context, name);
    auto eq = std::make_unique<ParamEQ>(name, attributes, context.mControllerGenerator, ids);
    DeclarativeUI::RegisterParamTooltip(eq.get(), *eq, context.mTooltipManager, params);
    return eq;
}

// ---- Parameters --------------------------------------------------------------------------------

float ParamEQ::Read(std::size_t slot) const
{
    // A value that is not a number would place a handle nowhere.
    const float value = const_cast<ParamEQ*>(this)->GetParameterController(IdOf(slot)).GetValue();
    return std::isfinite(value) ? value : 0.0f;
}

// The first write to a parameter begins its edit and records the id; later writes join that edit
// until EndGesture. A caller therefore has to make sure EndGesture follows.
void ParamEQ::Write(std::size_t slot, float value, bool notify)
{
    const std::uint32_t id = IdOf(slot);
    if (std::find(mGesture.begin(), mGesture.end(), id) == mGesture.end())
    {
        GetParameterController(id).BeginEdit();
        mGesture.push_back(id);
    }
    // The editor refreshes once after its own writes, not once per write.
    const bool writing = mWriting;
    // While this is set, UpdateViewFromModel returns at once. The former value is put back rather
    // than false, so a nested write does not lift the outer one's guard.
    mWriting = true;
    SetParamValue(id, value, notify);
    mWriting = writing;
}

void ParamEQ::EndGesture()
{
    // The list is emptied before the first EndEdit, so a call that comes back in here finds
    // nothing to close twice. Calling this with no open gesture does nothing.
    const std::vector<std::uint32_t> touched = std::move(mGesture);
    mGesture.clear();
    for (const std::uint32_t id : touched)
        if (GetParamIdxFromId(id) >= 0)
            GetParameterController(id).EndEdit();
}

// The display maths works on these copies, not on the parameters, so a new value shows only after
// this has run. The shelves keep the default quality, which they don't use.
void ParamEQ::ReadBands()
{
    for (std::size_t b = 0; b < kBandCount; ++b)
    {
        Band& band = mBands[b];
        band.mFrequency = Read(static_cast<std::size_t>(kFrequencySlot[b]));
        band.mGain = Read(static_cast<std::size_t>(kGainSlot[b]));
        if (kQualitySlot[b] != kNoSlot)
            band.mQuality = Read(static_cast<std::size_t>(kQualitySlot[b]));
        band.mActive = Read(static_cast<std::size_t>(kOnSlot[b]));
        // Any value above 0 is on.
        band.mOn = band.mActive > 0.0f ? static_cast<int>(std::ceil(std::min(band.mActive, 1.0f))) : 0;
    }
}

// ---- Display maths -------------------------------------------------------------------------------

float ParamEQ::BandFrequency(int b) const
{
    const Band& band = GetBand(b);
    const float t = EqResponse::Lookup(EqResponse::kFrequencyTable, band.mFrequency);
    if (!(band.mMin < band.mMax))
        return t;
    // The table's frequency becomes a position within 20 to 20000 and is stretched linearly over
    // the band's own range. For a range of 100 to 1100, a table value of 10010 gives f = 0.5 and
    // so 600 Hz.
    const float f = std::clamp((t - 20.0f) / (20000.0f - 20.0f), 0.0f, 1.0f);
    return (1.0f - f) * band.mMin + f * band.mMax;
}

float ParamEQ::BandGainDb(int b) const
{
    // The table holds linear factors; a factor of 2 comes out as about 6 dB.
    return 20.0f * std::log10(EqResponse::Lookup(EqResponse::kGainTable, GetBand(b).mGain));
}

float ParamEQ::BandQuality(int b) const
{
    const float v = GetBand(b).mQuality;
    // Inversion reads the table from its other end: a value of 0.25 looks up 0.75.
    return EqResponse::Lookup(EqResponse::kQualityTable, mInvertedQ ? 1.0f - v : v);
}

// Each section is built as a boost from the size of the gain, and mCut remembers the sign for
// ResponseDb to invert. At -6 dB, v is about 2 and mCut is true. With the ratio 1666, c is about
// 0.95, so the peaks' last argument is some 5% larger than 1 / quality.
void ParamEQ::ComputeSections()
{
    // The peaks' bandwidth follows the axis' span against the table's.
    const double c = std::pow(2.0, 1.0 - std::log10(static_cast<double>(kAxisRatio)) / std::log10(1000.0));
    for (int b = 0; b < kBandCount; ++b)
    {
        Band& band = mBands[static_cast<std::size_t>(b)];
        const double gain = BandGainDb(b);
        // The tangent grows without bound as the frequency nears half of kSampleRate, 22050 Hz.
        const double k = std::tan(kPi * BandFrequency(b) / kSampleRate);
        const double v = std::pow(10.0, std::fabs(gain) / 20.0);
        band.mCut = gain < 0.0;
        if (b == 0)
            band.mSection = EqResponse::LowShelfBoost(k, v);
        else if (b == kBandCount - 1)
            band.mSection = EqResponse::HighShelfBoost(k, v);
        else
            band.mSection = EqResponse::PeakBoost(k, v, 1.0 / (BandQuality(b) * c));
    }
}

// Needs the sections from ComputeSections. Magnitudes multiply, so with no band contributing the
// product stays 1 and the result is 0 dB.
double ParamEQ::ResponseDb(double frequency) const
{
    const double omega = 2.0 * kPi * frequency / kSampleRate;
    double product = 1.0;
    for (int b = 0; b < kBandCount; ++b)
    {
        const Band& band = GetBand(b);
        // A normalized gain of exactly 0.5 counts as flat, whatever the section holds.
        // RebuildPaths uses the same test and the two have to agree.
        if (band.mOn == 0 || band.mGain == 0.5f)
            continue;
        const double magnitude = EqResponse::Magnitude(band.mSection, omega);
        product *= band.mCut ? 1.0 / magnitude : magnitude;
    }
    return 20.0 * std::log10(product);
}

// Logarithmic axis with kMinFreq at kLeft. In an editor 401 pixels wide, 120 Hz lies at 400 *
// log(10) / log(1666), about 124.2, and is floored to 124.
int ParamEQ::FrequencyToX(double frequency) const
{
    const double width = getWidth() - kRight - kLeft;
    return static_cast<int>(
        std::floor(kLeft + width * std::log(frequency / kMinFreq) / std::log(static_cast<double>(kAxisRatio))));
}

// Inverse of FrequencyToX up to the lost fraction of a pixel: at the same width of 401, column 124
// gives about 119.6 Hz, not 120.
double ParamEQ::XToFrequency(int x) const
{
    const double width = getWidth() - kRight - kLeft;
    if (!(width > 0.0))
        return kMinFreq;
    return kMinFreq * std::pow(10.0, std::log10(static_cast<double>(kAxisRatio)) * (x - kLeft) / width);
}

// Undoes BandFrequency step by step: column to Hz, the band's range back to 20 to 20000, then a
// search for the table segment. The table has to ascend.
float ParamEQ::XToNormalizedFrequency(int b, int x) const
{
    const Band& band = GetBand(b);
    float t = static_cast<float>(XToFrequency(x));
    if (band.mMin < band.mMax)
    {
        const float f = std::clamp((t - band.mMin) / (band.mMax - band.mMin), 0.0f, 1.0f);
        t = 20.0f + f * (20000.0f - 20.0f);
    }
    const auto& table = EqResponse::kFrequencyTable;
    if (t < table.front())
        return 0.0f;
    if (t >= table.back())
        return 1.0f;
    std::size_t s = 0;
    while (s + 2 < table.size() && t >= table[s + 1])
        ++s;
    // The loop stops with table[s] <= t < table[s + 1], so the divisor is above zero. In a table
    // of five entries, a frequency midway between entries 1 and 2 gives (1 + 0.5) / 4 = 0.375.
    const float fraction = (t - table[s]) / (table[s + 1] - table[s]);
    return (static_cast<float>(s) + fraction) / static_cast<float>(table.size() - 1);
}

// Puts +30 dB at the top and -30 dB at the bottom. At a height of 301 the plot is 300, so 0 dB
// falls on 151 and +6 dB on 121. The height must be at least kTop + kBottom to keep the clamp's
// bounds in order; RebuildPaths leaves earlier when there is no plot.
float ParamEQ::DbToY(double db) const
{
    const double plot = GetPlotHeight();
    const double y = getHeight() - kBottom - (kDbRange + db) * plot / (2.0 * kDbRange);
    return static_cast<float>(std::clamp(y, static_cast<double>(kTop), static_cast<double>(getHeight() - kBottom)));
}

juce::Point<int> ParamEQ::HandleCentre(int b) const
{
    // The row is linear in the normalized gain, not in dB through the table, which lets
    // PointDragged invert it simply. With a plot of 300, a gain of 0.5 gives row 151, the same as
    // 0 dB.
    return {FrequencyToX(BandFrequency(b)),
            kTop - static_cast<int>((GetBand(b).mGain - 1.0f) * static_cast<float>(GetPlotHeight()))};
}

void ParamEQ::PlaceHandles()
{
    for (int b = 0; b < kBandCount; ++b)
    {
        DraggablePoint& handle = GetHandle(b);
        const juce::Point<int> centre = HandleCentre(b);
        handle.SetRelativePosition(centre.x, centre.y);
        // The handle of a band that is off is still moved, so it is in place when the band comes
        // back on.
        handle.setVisible(GetBand(b).mOn != 0);
    }
}

void ParamEQ::RebuildPaths()
{
    // Cleared before the size check, so an editor too small to plot keeps no stale curve.
    mCurvePath.clear();
    mAreaPath.clear();
    if (getWidth() <= kLeft + kRight || GetPlotHeight() <= 0)
        return;
    bool flat = true;
    // When no band contributes, one row serves for every column and the response is not computed
    // per pixel.
    for (const Band& band : mBands)
        flat = flat && (band.mOn == 0 || band.mGain == 0.5f);
    const float flatY = DbToY(flat ? ResponseDb(kMinFreq) : 0.0);
    const int end = FrequencyToX(kMaxFreq);
    std::vector<float> ys;
    for (int j = kLeft + 1; j < end; ++j)
        ys.push_back(flat ? flatY : DbToY(ResponseDb(XToFrequency(j))));
    const std::vector<float> smoothed = EqResponse::SmoothCentred(ys, 2);
    // The curve starts at the exact left end; the smoothed rows follow from column kLeft + 1,
    // entry i standing for column kLeft + 1 + i.
    mCurvePath.startNewSubPath(static_cast<float>(kLeft), flat ? flatY : DbToY(ResponseDb(kMinFreq)));
    const float half = static_cast<float>(GetPlotHeight()) * 0.5f;
    // The area closes along the middle of the plot, about the 0 dB row, so boosts fill above it
    // and cuts below. At a width of 2 no column lies between the ends and flatY stands in for the
    // missing rows.
    mAreaPath.startNewSubPath(0.0f, half);
    mAreaPath.lineTo(0.0f, smoothed.empty() ? flatY : smoothed.front());
    for (std::size_t i = 0; i < smoothed.size(); ++i)
    {
        const float x = static_cast<float>(kLeft + 1 + static_cast<int>(i));
        mCurvePath.lineTo(x, smoothed[i]);
        mAreaPath.lineTo(x, smoothed[i]);
    }
    const float width = static_cast<float>(getWidth());
    mAreaPath.lineTo(width, smoothed.empty() ? flatY : smoothed.back());
    mAreaPath.lineTo(width, half);
    mAreaPath.closeSubPath();
}

// ReadBands has to come first because the rest uses its copies, and ComputeSections before
// RebuildPaths because the curve is evaluated from the sections.
void ParamEQ::Refresh()
{
    ReadBands();
    PlaceHandles();
    ComputeSections();
    RebuildPaths();
    repaint();
}

// ---- Selection and gestures ----------------------------------------------------------------------

void ParamEQ::ShowSelected(int band)
{
    if (band < 0 || band >= kBandCount)
        return;
    if (mSelected != band)
    {
        GetHandle(mSelected).SetSelected(false);
        GetHandle(mSelected).repaint();
    }
    mSelected = band;
    // Done even when the band equals mSelected: that starts at 0 before any handle has been
    // marked, so a first selection of band 0 must still mark it.
    GetHandle(band).SetSelected(true);
    GetHandle(band).repaint();
}

void ParamEQ::SelectBand(int band, bool)
{
    // Without a selection parameter a press marks no handle either.
    if (!HasSelection() || band < 0 || band >= kBandCount)
        return;
    ShowSelected(band);
    // Spreads bands 0 to 4 over 0 to 1, so band 3 is written as 0.75. The edit this opens stays
    // open until EndGesture.
    Write(kSelectionSlot, static_cast<float>(band) * 0.25f, false);
}

void ParamEQ::PointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent&)
{
    if (index < 0 || index >= kBandCount)
        return;
    // Closes whatever an earlier gesture left open, so the selection written next belongs to this
    // press.
    EndGesture();
    SelectBand(index);
    // The quality drag is measured from this value, not from the last step, so it doesn't
    // accumulate rounding.
    if (IsPeak(index))
        mQualityAtPress = GetBand(index).mQuality;
}

void ParamEQ::PointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index < 0 || index >= kBandCount)
        return;
    const auto b = static_cast<std::size_t>(index);
    // At least 1, as both branches divide by it.
    const float plot = static_cast<float>(std::max(GetPlotHeight(), 1));
    if (event.mods.isRightButtonDown())
    {
        if (IsPeak(index))
        {
            // Distance grows downwards, so dragging up raises the quality. From 0.5 with a plot of
            // 300, moving up 75 pixels gives 0.75. On a shelf the right button writes nothing.
            const float d = static_cast<float>(event.getDistanceFromDragStartY());
            Write(static_cast<std::size_t>(kQualitySlot[b]),
                  Clamp01(mQualityAtPress - std::clamp(d / plot, -1.0f, 1.0f)), true);
        }
    }
    else
    {
        const float frequency = Clamp01(XToNormalizedFrequency(index, centre.x));
        // Inverse of HandleCentre: row 151 with a plot of 300 gives 1 - 150 / 300 = 0.5.
        const float gain = Clamp01(1.0f - static_cast<float>(centre.y - kTop) / plot);
        Write(static_cast<std::size_t>(kFrequencySlot[b]), frequency, true);
        Write(static_cast<std::size_t>(kGainSlot[b]), gain, true);
    }
    // Write holds back the updates its own values cause, so the new state is drawn from here.
    Refresh();
}

void ParamEQ::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGesture();
}

void ParamEQ::PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent& event)
{
    if (index < 0 || index >= kBandCount || event.mods.isRightButtonDown())
        return;
    // The press may have an edit open; closing it first makes the reset a gesture of its own,
    // which the second call ends.
    EndGesture();
    Write(static_cast<std::size_t>(kGainSlot[static_cast<std::size_t>(index)]), 0.5f, true);
    EndGesture();
    Refresh();
}

// ---- Component -------------------------------------------------------------------------------------

void ParamEQ::UpdateViewFromModel(std::uint32_t paramId)
{
    if (mWriting)
        return;
    // HasSelection has to be tested first, since with 18 ids the selection slot lies past the end
    // of the list.
    if (HasSelection() && paramId == IdOf(kSelectionSlot) && paramId != kNoParam)
    {
        // A change from the host shows the band; writing it back would be a second edit.
        IParameterController& controller = GetParameterController(paramId);
        // A stepped parameter gives the band directly; a continuous one is rounded to the nearest
        // quarter, so 0.6 becomes 2.4 and then band 2. The clamp below covers a parameter with
        // more than five steps.
        const int index = controller.GetParamNbDiscreteValues() > 0
                              ? controller.GetDiscreteValueIndex()
                              : static_cast<int>(std::lround(Clamp01(controller.GetValue()) * 4.0f));
        ShowSelected(std::clamp(index, 0, kBandCount - 1));
        return;
    }
    Refresh();
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    // PaintBackground scales strokes and dashes against this height: loaded at 300 and now 450
    // gives 1.5.
    mReferenceHeight = getHeight();
}

void ParamEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int side = static_cast<int>(static_cast<float>(mPointSize) * GetScaleFactor());
    for (auto& handle : mHandles)
        handle->setSize(side, side);
    // Handle positions and both paths are in pixels, so a new size makes them all out of date.
    Refresh();
}

void ParamEQ::PaintFrequencyGrid(juce::Graphics& g, float scale) const
{
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    g.setColour(mGridColour);
    const float dashes[] = {5.0f * scale, 2.0f * scale};
    const int fontHeight = static_cast<int>(std::ceil(font.getHeight()));
    const int labelTop = getHeight() - fontHeight;
    for (int i = 0; i <= mFreqLines; ++i)
    {
        // Equal steps in the exponent give equal spacing on the axis. With two freq-lines, the
        // middle one is 12 * sqrt(1666), about 490 Hz.
        const double frequency =
            kMinFreq * std::pow(static_cast<double>(kAxisRatio), static_cast<double>(i) / mFreqLines);
        const int x = FrequencyToX(frequency);
        // The two ends get a label but no line.
        if (i > 0 && i < mFreqLines)
            g.drawDashedLine(juce::Line<float>(static_cast<float>(x), static_cast<float>(kTop), static_cast<float>(x),
                                               static_cast<float>(getHeight() - kBottom)),
                             dashes, 2, scale);
        std::string text;
        int left = 0;
        int width = 0;
        if (i == 0)
        {
            text = EqResponse::LabelText(frequency) + "Hz";
            width = font.getStringWidth(text);
            left = x - width / 2;
        }
        else if (i < mFreqLines)
        {
            text = EqResponse::LabelText(frequency);
            width = font.getStringWidth(text);
            left = x - 3 - width / 2;
        }
        else
        {
            // Uses kMaxFreq itself, because the whole-number ratio would give 12 * 1666 = 19992.
            text = EqResponse::LabelText(kMaxFreq);
            const int w = font.getStringWidth(text);
            left = x - w / 2 - 12;
            width = kRight + w;
        }
        g.drawText(text, left, labelTop, width, fontHeight, juce::Justification::centred, false);
    }
}

void ParamEQ::PaintGainGrid(juce::Graphics& g, float scale) const
{
    const float dashes[] = {5.0f * scale, 2.0f * scale};
    const int step = kDbRange / mDbLines;
    const float plot = static_cast<float>(GetPlotHeight());
    const float end = static_cast<float>(FrequencyToX(kMaxFreq) - 1);
    g.setColour(mGridColour);
    // The loop leaves out the outer edges. Two dB-lines make a step of 15 and draw -15, 0 and +15
    // dB, with 0 as the solid line.
    for (int k = -mDbLines + 1; k < mDbLines; ++k)
    {
        // The same mapping as DbToY, floored to a whole row, so lines and curve share one scale.
        const float row = std::floor(static_cast<float>(getHeight() - kBottom) -
                                     static_cast<float>(k * step + kDbRange) * plot / (2.0f * kDbRange));
        const juce::Line<float> line(static_cast<float>(kLeft), row, end, row);
        if (k == 0)
            g.drawLine(line, scale);
        else
            g.drawDashedLine(line, dashes, 2, scale);
    }
    // The labels' box ends left of the zero left margin: they are not drawn.
}

void ParamEQ::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // Until the reference height is known, everything is drawn at scale 1.
    const float scale =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    if (mDrawGrid)
    {
        PaintFrequencyGrid(g, scale);
        PaintGainGrid(g, scale);
    }
    auto* look = dynamic_cast<ZLookAndFeel*>(&getLookAndFeel());
    // The glow needs this look-and-feel; under another one the cast gives null and the plain
    // stroke is used.
    if (mDrawGlow && look != nullptr)
        look->DrawStrokeWithGlow(g, mCurvePath, 3.0f * scale, 30.0f * scale, mColour);
    else
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath,
                     juce::PathStrokeType(3.0f * scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    // A fifth of the curve colour's own alpha: 255 becomes 51 and 128 becomes 26. The grid colour
    // instead has a fixed alpha of 51.
    g.setColour(
        mColour.withAlpha(static_cast<std::uint8_t>(std::min(255, juce::roundToInt(mColour.getAlpha() * 0.2f)))));
    g.fillPath(mAreaPath);
}
} // namespace Veloran::JuceVeloranLib

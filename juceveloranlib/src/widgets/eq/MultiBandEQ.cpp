/*
 * Builds the multi-band editor from its XML node and keeps curve, grid and handles in step with
 * the bands. Each band element yields a Band and a DraggablePoint under the same index, which is
 * also the band's value in the EditedBand parameter. Layout fills the column frequencies, from
 * which the grid and the band magnitudes follow. A drag goes from the handle into the band, which
 * writes its parameters and answers through OnBandChanged; that call rebuilds the curve, moves the
 * handle and repaints. Releasing the handle closes the parameter gestures opened by the press and
 * the drag.
 */
#include "juceveloranlib/src/widgets/eq/MultiBandEQ.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/eq/MultiBandEQ.cpp";
namespace Read = AttributeReading;
const std::vector<std::string> kRoleNames = {"EditedBand"};

// The names must match exactly, case included: "HiShelf" is accepted, "HighShelf" throws.
int KindOf(const std::string& type)
{
    if (type == "LowShelf")
        return Band::kLowShelf;
    if (type == "HiShelf")
        return Band::kHighShelf;
    if (type == "Peak")
        return Band::kPeak;
    throw CException("[MultiBandEQ] Unknown band type : " + type + ".", kSource, __LINE__);
}
} // namespace

MultiBandEQ::MultiBandEQ(const std::string& name, DeclarativeUI::UIBuilderContext& context,
                         const DeclarativeUI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(context.mControllerGenerator, this, roles),
      mGenerator(context.mControllerGenerator)
{
    RegisterSlot<void(const std::string&)>("SetPointsColor",
                                           [this](const std::string& text) { SetPointsColour(text); });
}

MultiBandEQ::~MultiBandEQ()
{
    // Open edits are closed while the bands still exist; the handles then leave the component
    // before the member list deletes them.
    EndGestures();
    for (auto& handle : mHandles)
        removeChildComponent(handle.get());
}

std::unique_ptr<MultiBandEQ> MultiBandEQ::Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const DeclarativeUI::ParamRoleSpecification roles{kRoleNames.size(), kRoleNames, params.mTitles, params.mIds};
    auto eq = std::make_unique<MultiBandEQ>(name, context, roles);
    eq->ReadAttributes(node, context);
    DraggablePoint::ReadPointAttributes(eq->mPointStyle, node, context);
    eq->ReadBands(node, name, context);
    return eq;
}

void MultiBandEQ::ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string name = GetName();
    if (const XmlTools::Attribute* grid = DeclarativeUI::FindAttribute("grid-color", node, style))
        mGridColour = Read::Colour(grid, context, name);
    if (const XmlTools::Attribute* thickness = DeclarativeUI::FindAttribute("line-thickness", node, style))
        mLineThickness = static_cast<float>(Read::Number(thickness, context, name, std::numeric_limits<float>::max()));
    if (const XmlTools::Attribute* alpha = DeclarativeUI::FindAttribute("pretty-alpha-amount", node, style))
        mFillAlpha = static_cast<float>(Read::Number(alpha, context, name));
}

void MultiBandEQ::ReadBands(const XmlTools::Node* node, const std::string& name,
                            DeclarativeUI::UIBuilderContext& context)
{
    // Bands are numbered in document order. That number ties together the band, its handle and its
    // EditedBand value, so reordering the elements changes which parameter value selects which
    // band.
    for (const XmlTools::Node* child = XmlTools::FirstChildElement(node, "band"); child != nullptr;
         child = XmlTools::NextSiblingElement(child, "band"))
    {
        const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(child, name, context);
        const int kind =
            KindOf(DeclarativeUI::GetRequiredAttribute("type", child, nullptr, context.mStringConstants, name));
        const auto flag = [&](const char* attribute) {
            const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, child, nullptr);
            return found != nullptr && Read::FlagOrConstant(found, "band", context, name);
        };
        const bool freq = flag("default-freq-mapping");
        const bool gain = flag("default-gain-mapping");
        const bool quality = flag("default-q-mapping");
        const int index = static_cast<int>(mBands.size());
        mBands.push_back(std::make_unique<Band>(kind, this, index, mGenerator, nullptr, params.mIds, params.mTitles,
                                                freq, gain, quality));
        mHandles.push_back(
            std::make_unique<DraggablePoint>(name + std::to_string(index), this, index, juce::Point<int>(0, 0)));
        addAndMakeVisible(*mHandles.back());
    }
    if (HasEditedBand())
    {
        const std::int32_t values = GetParameterController(mParamIds[kEditedBand]).GetParamNbDiscreteValues();
        // Values of EditedBand are used as band indices, so a parameter with five values needs
        // exactly five band elements.
        if (values != static_cast<std::int32_t>(mBands.size()))
            throw CException("multibandeq " + name + ": the number of bands (" + std::to_string(mBands.size()) +
                                 ") must match the number of values in the EditedBand param (" +
                                 std::to_string(values) + ").",
                             kSource, __LINE__);
        UpdateViewFromModel(mParamIds[kEditedBand]);
    }
    // A layout run before this point would have found no bands or handles, so one is run now that
    // they exist.
    UpdateChildrenBounds();
}

// ---- Display maths -------------------------------------------------------------------------------

double MultiBandEQ::ColumnFrequency(int column, int width)
{
    // Columns are spaced evenly in log frequency, from 0 at the first to 1 at the last. A width of
    // 1 would divide by zero and so takes the lowest frequency.
    const double x = width > 1 ? std::clamp(static_cast<double>(column) / (width - 1), 0.0, 1.0) : 0.0;
    return std::clamp(std::pow(10.0, kLogMin + kLogRange * x), kMinFreq, kMaxFreq);
}

double MultiBandEQ::RowOfMagnitude(double magnitude) const
{
    // The floor of 0.000001, or -120 dB, keeps a zero magnitude away from the logarithm.
    const double db = 20.0 * std::log10(std::max(magnitude, 0.000001));
    // kMaxDb falls on row 0 and kMinDb on the last row; values beyond them are not clamped and
    // give rows outside the component.
    return (1.0 - (db - kMinDb) / (kMaxDb - kMinDb)) * (getHeight() - 1);
}

juce::Point<int> MultiBandEQ::HandleCentre(int b) const
{
    const Band& band = GetBand(static_cast<std::size_t>(b));
    const double f = std::clamp(band.GetFrequency(), kMinFreq, kMaxFreq);
    // Inverts ColumnFrequency: the same log scale over width - 1 steps. The height below comes
    // from the band's own gain, not from the combined curve, so a handle can sit off the curve
    // where bands overlap.
    const double x = (getWidth() - 1) * std::clamp((std::log10(f) - kLogMin) / kLogRange, 0.0, 1.0);
    const double y = (1.0 - (band.GetGain() - kMinDb) / (kMaxDb - kMinDb)) * (getHeight() - 1);
    return {static_cast<int>(x), static_cast<int>(y)};
}

void MultiBandEQ::RebuildCurve()
{
    // Linear magnitudes multiply where decibels would add: factors 2.0 and 0.5 give 1.0, or 0 dB.
    // 1.0 is also the curve when no band is on. The last loop turns the factors into rows in
    // place, so mCurve holds y positions afterwards.
    mCurve.assign(mColumnFrequencies.size(), 1.0);
    for (const auto& band : mBands)
    {
        if (!band->IsOn())
            continue;
        const std::vector<double>& magnitudes = band->GetMagnitudes();
        for (std::size_t i = 0; i < mCurve.size() && i < magnitudes.size(); ++i)
            mCurve[i] *= magnitudes[i];
    }
    for (double& m : mCurve)
        m = RowOfMagnitude(m);
}

void MultiBandEQ::RebuildGrid()
{
    mMinorColumns.clear();
    mMajorColumns.clear();
    double step = 10.0;
    int power = 1;
    double previous = kMinFreq;
    for (std::size_t i = 0; i < mColumnFrequencies.size(); ++i)
    {
        const double f = mColumnFrequencies[i];
        // A line goes where the frequency enters a new multiple of step. With step 10, a column
        // that moves from 99 to 101 becomes a line, and since 101 / 10 exceeds 10 it is also a
        // major one; step then grows to 100 and the next lines come at 200, 300 and so on.
        if (std::floor(f / step) != std::floor(previous / step))
        {
            mMinorColumns.push_back(static_cast<int>(i));
            if (f / step >= 10.0)
            {
                mMajorColumns.push_back(static_cast<int>(i));
                ++power;
                step = std::pow(10.0, power);
            }
        }
        previous = f;
    }
}

void MultiBandEQ::PlaceHandle(std::size_t b)
{
    const juce::Point<int> centre = HandleCentre(static_cast<int>(b));
    mHandles[b]->SetRelativePosition(centre.x, centre.y);
    mHandles[b]->setVisible(mBands[b]->IsOn());
}

// ---- Layout and painting ---------------------------------------------------------------------------

void MultiBandEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = std::max(getWidth(), 0);
    mColumnFrequencies.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        mColumnFrequencies[static_cast<std::size_t>(i)] = ColumnFrequency(i, width);
    RebuildGrid();
    const int side = static_cast<int>(kHandleSize * GetScaleFactor());
    for (auto& handle : mHandles)
        handle->setSize(side, side);
    // Bands take the new columns before the curve is rebuilt from their magnitudes. They do not
    // call the owner back here, so the curve is built once and not once per band.
    for (auto& band : mBands)
        band->SetColumnFrequencies(mColumnFrequencies);
    RebuildCurve();
    for (std::size_t b = 0; b < mHandles.size(); ++b)
        PlaceHandle(b);
}

void MultiBandEQ::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.fillAll(mBackgroundColour);
    g.setColour(mGridColour);
    g.fillRect(0, height / 2 - 1, width, 2);
    if (mCurve.empty())
        return;
    const juce::Colour minor =
        mGridColour.withAlpha(static_cast<std::uint8_t>(std::min(255, juce::roundToInt(mGridColour.getAlpha() / 2.0))));
    juce::Path path;
    path.startNewSubPath(0.0f, static_cast<float>(mCurve[0]));
    std::size_t major = 0;
    std::size_t minorIndex = 0;
    for (std::size_t i = 1; i < mCurve.size(); ++i)
    {
        const int column = static_cast<int>(i);
        // Both lists ascend, so each cursor moves forward through its list once. Major columns are
        // also in the minor list, hence the test for major first.
        while (major < mMajorColumns.size() && mMajorColumns[major] < column)
            ++major;
        while (minorIndex < mMinorColumns.size() && mMinorColumns[minorIndex] < column)
            ++minorIndex;
        if (major < mMajorColumns.size() && mMajorColumns[major] == column)
        {
            g.setColour(mGridColour);
            g.fillRect(column, 0, 1, height);
        }
        else if (minorIndex < mMinorColumns.size() && mMinorColumns[minorIndex] == column)
        {
            g.setColour(minor);
            g.fillRect(column, 0, 1, height);
        }
        path.lineTo(static_cast<float>(column), static_cast<float>(mCurve[i]));
    }
    g.setColour(mForegroundColour);
    // The open path is stroked first; the lines that close it along the middle for filling would
    // otherwise be outlined too.
    g.strokePath(path, juce::PathStrokeType(mLineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    path.lineTo(static_cast<float>(width), static_cast<float>(height) / 2.0f);
    path.lineTo(0.0f, static_cast<float>(height) / 2.0f);
    path.closeSubPath();
    const juce::Colour fill = mForegroundColour.withAlpha(
        static_cast<std::uint8_t>(juce::roundToInt(255.0f * std::clamp(mFillAlpha, 0.0f, 1.0f))));
    // The fill is strongest at the top and bottom edges and fades to nothing at mid-height, where
    // the path is closed.
    juce::ColourGradient gradient(fill, 0.0f, 0.0f, fill, 0.0f, static_cast<float>(height), false);
    gradient.addColour(0.5, juce::Colours::transparentBlack);
    g.setGradientFill(gradient);
    g.fillPath(path);
}

// ---- Gestures ----------------------------------------------------------------------------------------

void MultiBandEQ::EndGestures()
{
    // As in Band::EndGesture, the list is emptied before the EndEdit calls. With nothing open this
    // has no effect, so callers need not check.
    const std::vector<std::uint32_t> touched = std::move(mGesture);
    mGesture.clear();
    for (const std::uint32_t id : touched)
        GetParameterController(id).EndEdit();
    for (auto& band : mBands)
        band->EndGesture();
}

void MultiBandEQ::PointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
        return;
    // Closes whatever is still open if the previous release did not arrive.
    EndGestures();
    // Quality drags work on row differences; this is the first reference row, taken in the
    // editor's coordinates and not the handle's.
    if (event.mods.isRightButtonDown())
        mLastRightRow = juce::roundToInt(event.getEventRelativeTo(this).position.y);
    if (HasEditedBand())
    {
        const std::uint32_t id = mParamIds[kEditedBand];
        GetParameterController(id).BeginEdit();
        mGesture.push_back(id);
        SetParamDiscreteValue(id, index, false);
        ShowSelected(index);
    }
}

void MultiBandEQ::PointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mBands.size() || getWidth() < 1 || getHeight() < 1)
        return;
    Band& band = *mBands[static_cast<std::size_t>(index)];
    if (event.mods.isRightButtonDown())
    {
        const int row = juce::roundToInt(event.getEventRelativeTo(this).position.y);
        double d = (row - mLastRightRow) / kQualityTravel;
        // The same movement changes the quality one way at 0 dB or above and the other way below 0
        // dB.
        if (band.GetGain() < 0.0)
            d = -d;
        mLastRightRow = row;
        band.MoveQuality(d);
        return;
    }
    const int x = std::clamp(centre.x, 0, getWidth() - 1);
    const int y = std::clamp(centre.y, 0, getHeight() - 1);
    // The top row gives share 1 and so kMaxDb, the bottom row 0 and kMinDb; a height of 1 takes
    // the middle instead of dividing by zero.
    const double share = getHeight() > 1 ? 1.0 - static_cast<double>(y) / (getHeight() - 1) : 0.5;
    band.SetFreqAndGain(mColumnFrequencies[static_cast<std::size_t>(x)], kMinDb + (kMaxDb - kMinDb) * share);
}

void MultiBandEQ::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGestures();
}

void MultiBandEQ::PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
        return;
    EndGestures();
    Band& band = *mBands[static_cast<std::size_t>(index)];
    // Sets the gain to 0 dB, or the nearest value its mapping allows, and keeps the frequency. The
    // write opens a gesture of its own, which is closed right away.
    band.SetFreqAndGain(band.GetFrequency(), 0.0);
    band.EndGesture();
}

void MultiBandEQ::OnBandChanged(Band&, int index)
{
    RebuildCurve();
    // While bands are being read, a band exists before its handle, so the index is tested against
    // the handles.
    if (index >= 0 && static_cast<std::size_t>(index) < mHandles.size())
        PlaceHandle(static_cast<std::size_t>(index));
    repaint();
}

// ---- Model -------------------------------------------------------------------------------------------

void MultiBandEQ::ShowSelected(int selected)
{
    // An index outside the list, such as -1, deselects every handle. Handles whose state stays the
    // same are not repainted.
    for (std::size_t b = 0; b < mHandles.size(); ++b)
    {
        const bool on = static_cast<int>(b) == selected;
        if (mHandles[b]->IsSelected() != on)
        {
            mHandles[b]->SetSelected(on);
            mHandles[b]->repaint();
        }
    }
}

void MultiBandEQ::UpdateViewFromModel(std::uint32_t paramId)
{
    // Changes to a band's parameters are not handled here; each Band is bound to its own and
    // reports through OnBandChanged.
    if (HasEditedBand() && paramId == mParamIds[kEditedBand])
        ShowSelected(GetParameterController(paramId).GetDiscreteValueIndex());
}

void MultiBandEQ::SetPointsColour(const std::string& text)
{
    // A bad text gives transparent white rather than an exception out of the slot.
    const juce::Colour colour = ZDrawable::ParseHexColour(text);
    mPointStyle.mColour = colour;
    for (auto& handle : mHandles)
        if (handle->GetPointColour() != colour)
        {
            handle->SetPointColour(colour);
            handle->repaint();
        }
}
} // namespace Veloran::JuceVeloranLib

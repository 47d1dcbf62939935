/*
 * Implements a row of on/off cells stored as the bits of one parameter value, and a container that
 * draws a grid with a highlighted column and row for such lines. A line paints from the parameter
 * and flips one bit per click, so the parameter, not a copy, decides what shows. A line that
 * forwards the mouse registers its parent as listener once loading is done; the container then
 * derives the highlighted column and row from the line's mouse moves. Both classes compute cell
 * positions from row height and column spacing, so a change to one formula concerns the other.
 */
#include "juceveloranlib/src/widgets/highlight/MatrixLine.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "MatrixLine.cpp";
} // namespace

// ---- MatrixLine ------------------------------------------------------------------------------

MatrixLine::MatrixLine(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                       const MatrixLineAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamId(paramId), mMask(attributes.mMask),
      mColumnCount(attributes.mColumnCount), mMouseToParent(attributes.mMouseToParent)
{
    mValue = CurrentBits();
}

MatrixLineAttributes MatrixLine::GetMatrixLineAttributes(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const std::string owner = "matrixline " + name;
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto find = [&](std::string_view attribute) { return UI::FindAttribute(attribute, node, style); };
    MatrixLineAttributes attributes;
    // A shorthand for the pair: "cell" gives cellOn.png and cellOff.png. The two attributes read
    // after it each replace one side.
    if (const XmlTools::Attribute* a = find("img-path"))
    {
        const std::string path = AttributeReading::Text(a, context);
        attributes.mOnImage = path + "On.png";
        attributes.mOffImage = path + "Off.png";
    }
    if (const XmlTools::Attribute* a = find("img-on"))
        attributes.mOnImage = AttributeReading::Text(a, context);
    if (const XmlTools::Attribute* a = find("img-off"))
        attributes.mOffImage = AttributeReading::Text(a, context);
    // Read from the element alone, not from its style, and before the mask, whose trimming depends
    // on the count.
    if (const XmlTools::Attribute* a = node->first_attribute("nb-column"))
    {
        attributes.mColumnCount = AttributeReading::WholeNumber(a, context, owner);
        // The mask holds 24 cells; fewer than one cell has no place to click.
        if (attributes.mColumnCount < 1 || attributes.mColumnCount > kMaxColumns)
            throw CException(owner + ": nb-column must lie in 1..24: " + UI::ValueOf(a), kSource, __LINE__);
    }
    if (const XmlTools::Attribute* a = find("mask"))
    {
        const std::string text = AttributeReading::Text(a, context);
        // strtoll sets errno on overflow but does not clear it, hence the reset. Base 0 lets the
        // text choose its notation: "0x0F", "017" and "15" all give 15.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), nullptr, 0);
        // A literal 0 is logged as well, yet it is kept as a mask without a usable cell.
        if (value == 0 || errno != 0)
            VLOG("description", 3, "unknown mask :" + text);
        const std::uint32_t bits = errno != 0 ? 0u : static_cast<std::uint32_t>(value);
        // Drops the bits above the last column: with 8 columns the shift is 16, so 0x1FF becomes
        // 0xFF0000 after the cut to 24 bits and 0xFF after shifting back.
        const int shift = kMaxColumns - attributes.mColumnCount;
        attributes.mMask = ((bits << shift) & 0xFFFFFFu) >> shift;
    }
    if (const XmlTools::Attribute* a = find("mouse-to-parent"))
        attributes.mMouseToParent = AttributeReading::FlagOrConstant(a, "mouse-to-parent", context, owner);
    return attributes;
}

std::unique_ptr<UI::SmartComponent> MatrixLine::Create(const XmlTools::Node* node, const std::string& name,
                                                       IMidiAssignmentManager* midiManager,
                                                       UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const MatrixLineAttributes attributes = GetMatrixLineAttributes(node, name, context);
    // A line shows a single parameter: the direct id wins, otherwise the first of the list is
    // taken.
    std::uint32_t id = params.mId;
    if (id == UI::ParametersAttributes::kNoParam && !params.mIds.empty())
        id = params.mIds.front();
    if (id == UI::ParametersAttributes::kNoParam)
        throw CException("matrixline " + name + ": Attribute (param) required not defined", kSource, __LINE__);
    auto line = std::make_unique<MatrixLine>(name, context.mControllerGenerator, id, attributes);
    // The error texts name fixed lines, whatever the layout of this file.
    constexpr int kOnImageLine = 263;
    constexpr int kOffImageLine = 267;
    // An image that was named but cannot be set is an error; one that was not named is accepted.
    if (!attributes.mOnImage.empty() && !line->SetDrawableImage(kImageOn, attributes.mOnImage, true))
        throw CException("Can't find image " + attributes.mOnImage + " for matrixline " + name,
                         "Veloran::JuceVeloranLib::MatrixLine::Create", kOnImageLine);
    if (!attributes.mOffImage.empty() && !line->SetDrawableImage(kImageOff, attributes.mOffImage, true))
        throw CException("Can't find image " + attributes.mOffImage + " for matrixline " + name,
                         "Veloran::JuceVeloranLib::MatrixLine::Create", kOffImageLine);
    line->InitMidiAssignables(midiManager, line.get());
    UI::RegisterParamTooltip(line.get(), *line, context.mTooltipManager, params);
    return line;
}

std::int32_t MatrixLine::CurrentBits()
{
    if (GetParamIdxFromId(mParamId) < 0)
        return 0;
    const float value = GetParameterController(mParamId).GetValue();
    // A value outside the 24 bits (or not a number) has no cell set.
    if (!std::isfinite(value) || value < 0.0f || value > static_cast<float>(0xFFFFFF))
        return 0;
    // A float holds every whole number up to 0xFFFFFF exactly, so no cell is lost here; 5.0 is
    // binary 101, cells 0 and 2.
    return static_cast<std::int32_t>(value);
}

void MatrixLine::resized()
{
    SmartComponent::resized();
    mRowHeight = getHeight();
    // The spacing below runs from cell start to cell start: 200 by 20 pixels with 10 columns give
    // (200 - 20) / 9 = 20, so the last cell starts at 180 and ends at the edge.
    mHalfHeight = getHeight() / 2;
    // A single cell has no spacing: it sits at the row's start.
    mColumnSpacing = mColumnCount > 1
                         ? static_cast<float>(getWidth() - 2 * mHalfHeight) / static_cast<float>(mColumnCount - 1)
                         : 0.0f;
    UpdateViewFromModel(mParamId);
}

void MatrixLine::PaintBackground(juce::Graphics& g)
{
    // Reads the parameter afresh instead of mValue, so a change made elsewhere shows at the next
    // paint.
    const std::int32_t bits = CurrentBits();
    for (int i = 0; i < mColumnCount; ++i)
    {
        // Bit 0 is the leftmost cell. A masked-out cell leaves a gap; the others keep their
        // places.
        if ((mMask & (1u << i)) == 0)
            continue;
        const int x = static_cast<int>(static_cast<float>(i) * mColumnSpacing);
        const juce::Image& image = GetDrawableImage((bits & (1 << i)) != 0 ? kImageOn : kImageOff);
        if (!image.isValid())
            continue;
        // Halving an odd height loses a pixel: 200 by 21 with 10 columns puts the last cell at
        // 180, where 21 pixels would reach 201, so its width is cut to 20.
        const int w = x + mRowHeight > getWidth() ? getWidth() - x : mRowHeight;
        g.drawImage(image, x, 0, w, mRowHeight, 0, 0, image.getWidth(), image.getHeight());
    }
}

int MatrixLine::ColumnAt(int x) const
{
    // This also keeps a zero spacing out of the division, as in a row narrower than its height.
    if (mColumnCount <= 1 || mColumnSpacing <= 0.0f)
        return 0;
    // The added quarter row moves each border left of the cell's start: with height and spacing
    // 20, x = 14 gives 19 / 20, column 0, and x = 15 gives column 1. The result can lie past the
    // last column, so the caller checks it.
    return static_cast<int>(static_cast<float>(mRowHeight / 4 + x) / mColumnSpacing);
}

void MatrixLine::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const int column = ColumnAt(event.x);
    // The range test must come first, since shifting by a negative or too large column is
    // undefined.
    if (column >= 0 && column < mColumnCount && (mMask & (1u << column)) != 0)
    {
        // Flips one bit of the present value and keeps the others: 5 becomes 7 for column 1 and 4
        // for column 0.
        mValue = CurrentBits() ^ (1 << column);
        for (const auto& param : GetParams())
        {
            if (!param->mController)
                continue;
            param->mController->BeginEdit();
            param->mController->SetValue(static_cast<float>(mValue), true);
            param->mController->EndEdit();
        }
    }
    // Also runs for a click beside the usable cells; only a disabled line skips it.
    SmartComponent::mouseDown(event);
}

void MatrixLine::mouseMove(const juce::MouseEvent& event)
{
    // The base tells the listeners (the matrix among them).
    if (isEnabled())
        SmartComponent::mouseMove(event);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& event)
{
    if (mMouseToParent)
        SmartComponent::mouseEnter(event);
}

void MatrixLine::mouseExit(const juce::MouseEvent& event)
{
    if (mMouseToParent)
        SmartComponent::mouseExit(event);
}

void MatrixLine::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (!mMouseToParent)
        return;
    // The parent gets this line's mouse events only through this registration; a parent that is
    // not a listener is passed over silently.
    if (auto* listener = dynamic_cast<UI::ISmartComponentListener*>(getParentComponent()))
        AddListener(listener);
}

// ---- MatrixHighlight -------------------------------------------------------------------------

MatrixHighlight::MatrixHighlight(const std::string& name, std::int32_t columns, juce::Colour lineColour,
                                 juce::Colour highlightColour)
    : SmartComponent(name), ISmartComponentListener(name), mColumns(columns), mLineColour(lineColour),
      mHighlightColour(highlightColour), mColumnPositions(static_cast<std::size_t>(columns), 0)
{}

std::unique_ptr<MatrixHighlight> MatrixHighlight::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const std::string owner = "matrixhighlight " + name;
    std::int32_t columns = 0;
    if (const XmlTools::Attribute* a = node->first_attribute("columns"))
        columns = AttributeReading::WholeNumber(a, context, owner);
    // Checked before construction because the count sizes a vector, where a negative one would
    // turn into a huge size. A missing attribute leaves 0, for which no grid is drawn.
    if (columns < 0 || columns > 1000)
        throw CException(owner + ": columns must lie in 0..1000.", kSource, __LINE__);
    juce::Colour highlight{0u};
    juce::Colour line{0u};
    if (const XmlTools::Attribute* a = node->first_attribute("hl-color"))
        highlight = AttributeReading::Colour(a, context, owner);
    if (const XmlTools::Attribute* a = node->first_attribute("color"))
        line = AttributeReading::Colour(a, context, owner);
    return std::make_unique<MatrixHighlight>(name, columns, line, highlight);
}

void MatrixHighlight::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The slots must exist before Relayout, which fills them but adds none.
    mRowPositions.assign(static_cast<std::size_t>(getNumChildComponents()), 0);
    Relayout();
}

void MatrixHighlight::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    Relayout();
}

void MatrixHighlight::Relayout()
{
    if (getNumChildComponents() == 0)
        return;
    // The first child stands for all rows in x, width and height, so the rows are expected to
    // share these; only y is read from each child.
    const juce::Component* first = getChildComponent(0);
    mFirstRowX = first->getX();
    mRowHeight = first->getHeight();
    // One column has no spacing: its line is the first cell's centre.
    mColumnSpacing = mColumns > 1
                         ? static_cast<float>(first->getWidth() - first->getHeight()) / static_cast<float>(mColumns - 1)
                         : 0.0f;
    for (std::size_t i = 0; i < mRowPositions.size() && static_cast<int>(i) < getNumChildComponents(); ++i)
        mRowPositions[i] = getChildComponent(static_cast<int>(i))->getY();
    // These are column centres: a first row at x = 30, 200 wide and 20 high, with 10 columns has a
    // spacing of 20, so column 3 lies at 10 + 60 + 30 = 100.
    for (std::size_t i = 0; i < mColumnPositions.size(); ++i)
        mColumnPositions[i] = mRowHeight / 2 + static_cast<int>(static_cast<float>(i) * mColumnSpacing) + mFirstRowX;
}

void MatrixHighlight::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mColumnPositions.empty() || mRowPositions.empty() || getNumChildComponents() == 0)
        return;
    // The thickness follows the height: 400 pixels give lines of 2, and 4 for the highlighted
    // ones.
    const float t = static_cast<float>(getHeight()) * 0.005f;
    // The columns stop at the centre of the last row instead of running to the lower edge.
    const float bottom =
        static_cast<float>(mRowPositions.back()) + static_cast<float>(getChildComponent(0)->getHeight()) * 0.5f;
    const float width = static_cast<float>(getWidth());
    const auto column = [&](std::int32_t x, float thickness) {
        g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x), bottom, thickness);
    };
    const auto row = [&](std::int32_t y, float thickness) {
        const float centre = static_cast<float>(y) + static_cast<float>(mRowHeight) / 2.0f;
        g.drawLine(0.0f, centre, width, centre, thickness);
    };
    g.setColour(mLineColour);
    for (std::int32_t x : mColumnPositions)
        column(x, t);
    for (std::int32_t y : mRowPositions)
        row(y, t);
    // Without hover the colour is fully transparent, so the highlight leaves no mark. It is drawn
    // after the grid in order to cover it.
    g.setColour(mHovered ? mHighlightColour : juce::Colour(0x00FFFFFFu));
    if (mDisplayedColumn >= 0 && mDisplayedColumn < static_cast<std::int32_t>(mColumnPositions.size()))
        column(mColumnPositions[static_cast<std::size_t>(mDisplayedColumn)], 2.0f * t);
    row(mDisplayedRowY, 2.0f * t);
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& event)
{
    mHovered = true;
    repaint();
    SmartComponent::mouseEnter(event);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& event)
{
    mHovered = false;
    repaint();
    SmartComponent::mouseExit(event);
}

void MatrixHighlight::OnMouseEnter(UI::SmartComponent*, const juce::MouseEvent&)
{
    // Moving from the container onto a row makes JUCE send the container an exit, so the enter
    // forwarded by the row sets the flag again. The colour follows at the next paint.
    mHovered = true;
}

void MatrixHighlight::OnMouseExit(UI::SmartComponent*, const juce::MouseEvent&)
{
    mHovered = false;
}

void MatrixHighlight::OnMouseMove(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    // Half a spacing to either side: with columns at 100 and 120 the reach is 10, so x = 110 fits
    // both and the lower index wins because the loop stops there.
    const float reach = std::round(mColumnSpacing) * 0.5f;
    std::int32_t found = -1;
    for (std::size_t i = 0; i < mColumnPositions.size(); ++i)
        if (std::abs(static_cast<float>(mColumnPositions[i] - event.x)) <= reach)
        {
            found = static_cast<std::int32_t>(i);
            break;
        }
    const std::int32_t rowY = component != nullptr ? component->getY() : 0;
    // Repaints only when the highlight changes column or row, not on each mouse move.
    if (found != mDisplayedColumn || rowY != mDisplayedRowY)
    {
        mDisplayedColumn = found;
        mDisplayedRowY = rowY;
        repaint();
    }
    SmartComponent::mouseMove(event);
}
} // namespace Veloran::JuceVeloranLib

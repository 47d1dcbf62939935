/*
 * Keeps a header strip on one edge of a zoomable container's viewport. Create checks the edge, and
 * InitAfterAllGUILoaded moves the header from the container onto the viewport and registers it on
 * both. From then on Place recomputes its bounds after each reported scroll and each container
 * layout. The link to the container is cleared when the container is destroyed first.
 */
#include "juceveloranlib/src/zoomable/ZoomableHeader.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/ZoomableComponent";
} // namespace

ZoomableHeader::ZoomableHeader(const std::string& name, int fixedEdge) : SmartComponent(name), mFixedEdge(fixedEdge) {}

ZoomableHeader::~ZoomableHeader()
{
    // The link is null before initialisation and after the container is gone. Otherwise the header
    // must unregister, or the viewport would keep a pointer to a dead listener.
    if (mParentZoomable != nullptr && mParentZoomable->mViewport != nullptr)
        mParentZoomable->mViewport->RemoveListener(this);
}

std::unique_ptr<ZoomableHeader> ZoomableHeader::Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    // Only the element itself counts, not its predefined style.
    const XmlTools::Attribute* edge = DeclarativeUI::FindAttribute("fixed-edge", node, nullptr);
    if (edge == nullptr)
        throw CException(name + " : A zoomable header must have fixed-edge attribute.", kSource, 705);
    std::string value = DeclarativeUI::ValueOf(edge);
    // Constants are replaced before the comparison, so the edge may also be given through a string
    // constant.
    value = DeclarativeUI::SubstituteConstants(value, context.mStringConstants);
    int code = 0;
    if (value == "top")
        code = kTop;
    else if (value == "bottom")
        code = kBottom;
    else if (value == "left")
        code = kLeft;
    else if (value == "right")
        code = kRight;
    else
        throw CException(name +
                             " : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", \"left\", "
                             "\"right\".",
                         kSource, 723);
    return std::make_unique<ZoomableHeader>(name, code);
}

// Takes the size from the description and not from the current bounds, so repeated Place calls
// don't apply the scale twice: 40 at scale 1.5 gives 60 each time. The current size serves only
// when no entry is found.
juce::Point<double> ZoomableHeader::DescribedSize() const
{
    const auto* parent = dynamic_cast<const DeclarativeUI::SmartComponent*>(mParentZoomable);
    if (parent != nullptr)
        if (const DeclarativeUI::SmartComponent::SmartChildEntry* entry = parent->FindEntry(this))
            return {entry->mUnscaledBounds[2], entry->mUnscaledBounds[3]};
    return {static_cast<double>(getWidth()), static_cast<double>(getHeight())};
}

void ZoomableHeader::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent*)
{
    // Must be read before addAndMakeVisible below, which makes the viewport the parent.
    mParentZoomable = dynamic_cast<ZoomableComponent*>(getParentComponent());
    if (mParentZoomable == nullptr)
        throw std::runtime_error("Parent of ZoomableHeader should be a ZoomableComponent");
    setVisible(true);
    mParentZoomable->mViewport->addAndMakeVisible(this);
    mParentZoomable->mViewport->AddListener(this);
    mParentZoomable->AddHeader(this);
    if (const DeclarativeUI::SmartComponent::SmartChildEntry* entry = mParentZoomable->FindEntry(this))
    {
        // Kept unscaled, since Place applies the current scale on each call.
        mBaseX = static_cast<int>(entry->mUnscaledBounds[0]);
        mBaseY = static_cast<int>(entry->mUnscaledBounds[1]);
    }
    Place();
}

void ZoomableHeader::VisibleAreaChanged(const juce::Rectangle<int>&)
{
    Place();
}

void ZoomableHeader::Place()
{
    if (mParentZoomable == nullptr)
        return;
    VeloranViewport& viewport = mParentZoomable->GetViewport();
    const float s = GetScaleFactor();
    const int t = viewport.getScrollBarThickness();
    // The start of a bar's current range is the scroll offset in pixels, so it is subtracted
    // unscaled.
    const int v = static_cast<int>(viewport.getVerticalScrollBar().getCurrentRangeStart());
    const int h = static_cast<int>(viewport.getHorizontalScrollBar().getCurrentRangeStart());
    const int bx = static_cast<int>(static_cast<float>(mBaseX) * s);
    const int by = static_cast<int>(static_cast<float>(mBaseY) * s);
    const bool vertical = mParentZoomable->IsVerticalBarEnabled();
    const bool horizontal = mParentZoomable->IsHorizontalBarEnabled();
    int x = bx;
    int y = by;
    // A header moves with the content along its edge and stays put across it: a top header with
    // base x 50 at scale 2, scrolled by 30, stands at 100 - 30 = 70.
    switch (mFixedEdge)
    {
    case kLeft:
        x = vertical && !viewport.isVerticalScrollbarOnTheRight() ? t : bx;
        y = by - v;
        break;
    case kRight:
        // Makes room for a bar on the same side: 380 with a thickness of 12 gives 368. The enabled
        // setting decides, not whether the bar is showing, so the header doesn't jump when the bar
        // hides itself.
        x = vertical && viewport.isVerticalScrollbarOnTheRight() ? bx - t : bx;
        y = by - v;
        break;
    case kTop:
        x = bx - h;
        y = horizontal && !viewport.isHorizontalScrollbarAtBottom() ? t : by;
        break;
    case kBottom:
        x = bx - h;
        y = horizontal && viewport.isHorizontalScrollbarAtBottom() ? by - t : by;
        break;
    default:
        break;
    }
    const juce::Point<double> size = DescribedSize();
    setBounds(x, y, static_cast<int>(size.x * s), static_cast<int>(size.y * s));
}
} // namespace Veloran::JuceVeloranLib

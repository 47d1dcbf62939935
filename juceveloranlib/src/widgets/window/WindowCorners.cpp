/*
 * Turns a mouse drag on a grip in the bottom-right corner of a component into a new size for that
 * component. A press records the parent's bounds and works out the limits, each drag step adds the
 * mouse offset to those bounds, and the shared base class passes the result through the
 * constraints before resizing the parent. One grip keeps the ratio, shows a stretched snapshot
 * while dragging and asks the builder for the nearest resolution on release; the other leaves the
 * parent at the size it was dragged to. Both depend on the parent found once the children are
 * loaded.
 */
#include "juceveloranlib/src/widgets/window/WindowCorners.h"

#include "basictools/Timing.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/widgets/window/WindowResizerButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

// The function-local static is handed out by reference, so assigning to the result replaces the
// area for every corner in the process. An empty function means the real displays are used.
std::function<juce::Rectangle<int>()>& WindowCornerBase::DisplayAreaOverride()
{
    static std::function<juce::Rectangle<int>()> area;
    return area;
}

// Clamps both sides first, then derives one side from the other when a ratio is set. With ratio 2
// and a current size of 800x400, a proposal of 900x600 is relatively taller, so the height leads
// and gives 1200x600; 900x410 is relatively wider, so the width leads and gives 900x450.
juce::Rectangle<int> CornerSizeConstraints::Apply(juce::Rectangle<int> proposed, juce::Rectangle<int> current) const
{
    // The minimum is applied last and so wins over a smaller maximum.
    int w = std::max(mMinWidth, std::min(proposed.getWidth(), mMaxWidth));
    int h = std::max(mMinHeight, std::min(proposed.getHeight(), mMaxHeight));
    // Returning here keeps the divisions below away from a zero height and a zero ratio. The
    // negated comparison also sends a NaN ratio this way.
    if (w < 1 || h < 1 || !(mAspectRatio > 0.0))
        return proposed.withSize(w, h);
    const double r = mAspectRatio;
    // A current height below 1 counts as ratio 0, which makes the width lead.
    const double c = current.getHeight() < 1
                         ? 0.0
                         : std::abs(static_cast<double>(current.getWidth()) / static_cast<double>(current.getHeight()));
    if (c > std::abs(static_cast<double>(w) / static_cast<double>(h)))
    {
        w = static_cast<int>(h * r);
        if (w < mMinWidth || w > mMaxWidth)
        {
            w = std::clamp(w, mMinWidth, mMaxWidth);
            h = static_cast<int>(w / r + 0.5);
        }
    }
    else
    {
        h = static_cast<int>(w / r);
        if (h < mMinHeight || h > mMaxHeight)
        {
            // The leading side gives way when the derived one breaks its limit: at ratio 2 a width
            // of 900 asks for height 450, a maximum of 300 cuts that, and the width becomes 600.
            // std::clamp needs the minimum not to exceed the maximum.
            h = std::clamp(h, mMinHeight, mMaxHeight);
            w = static_cast<int>(h * r + 0.5);
        }
    }
    return proposed.withSize(w, h);
}

WindowCornerBase::WindowCornerBase(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

WindowCornerBase::~WindowCornerBase()
{
    // Without this the parent would be left with a listener that no longer exists.
    if (mParent != nullptr)
        mParent->RemoveListener(this);
}

void WindowCornerBase::UpdateAfterChildrenLoading()
{
    // A parent of another type gives null, and the corner then ignores presses and drags.
    mParent = dynamic_cast<UI::SmartComponent*>(getParentComponent());
    if (mParent != nullptr)
        mParent->AddListener(this);
}

void WindowCornerBase::OnResized(UI::SmartComponent* component)
{
    if (component != mParent || mParent == nullptr)
        return;
    // Moves the grip without changing its size: a 16x16 grip in an 800x600 parent goes to 784,
    // 584.
    setTopLeftPosition(mParent->getWidth() - getWidth(), mParent->getHeight() - getHeight());
}

// Callers must have checked mParent. The position of the proposed rectangle has no effect, since
// just the width and height are passed on.
void WindowCornerBase::ResizeParent(juce::Rectangle<int> proposed)
{
    const juce::Rectangle<int> size = mConstraints.Apply(proposed, mParent->getBounds());
    // The root view's SetSize has the host follow.
    mParent->SetSize(size.getWidth(), size.getHeight());
    if (auto* root = dynamic_cast<UI::ViewComp*>(mParent))
        root->RequestHostResize();
}

int WindowCornerBase::RoomBelowParent() const
{
    juce::Rectangle<int> all;
    if (DisplayAreaOverride())
        all = DisplayAreaOverride()();
    else
        for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
            all = all.isEmpty() ? display.totalArea : all.getUnion(display.totalArea);
    const int top = mParent != nullptr ? mParent->getScreenY() : 0;
    // With a joined area from y -1080 and 2160 high, the bottom edge is at 1080, so a parent whose
    // top is at 200 has 880 pixels left.
    return all.getY() + all.getHeight() - top;
}

// ---- Scale corner -----------------------------------------------------------------------

ScaleCornerComponent::ScaleCornerComponent(const std::string& name, std::vector<std::string> resizers,
                                           UI::UIBuilder* builder)
    : WindowCornerBase(name), mResizerNames(std::move(resizers)), mBuilder(builder)
{
    // The token lets Builder() return null once the builder is gone, so the raw pointer is not
    // followed after that.
    if (mBuilder != nullptr)
        mBuilderAlive = mBuilder->GetAliveToken();
}

std::unique_ptr<UI::SmartComponent> ScaleCornerComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    // Empty items are dropped but spaces are kept: "a,,b" gives two names, while "a, b" gives a
    // second name that starts with a space.
    const std::string text = UI::GetAttributeOrDefault("resizers", node, nullptr, "", context.mStringConstants);
    std::vector<std::string> names;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        if (!item.empty())
            names.push_back(item);
    return std::make_unique<ScaleCornerComponent>(name, std::move(names),
                                                  dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator));
}

void ScaleCornerComponent::UpdateAfterChildrenLoading()
{
    // The base call comes first because it sets mParent, which the rest relies on.
    WindowCornerBase::UpdateAfterChildrenLoading();
    // Cleared so that a repeated load does not count a button's width twice in PickResolution.
    mResizers.clear();
    if (mParent == nullptr)
        return;
    // The width at load time is the base for the ratios in PickResolution, whatever size the
    // parent is dragged to later.
    mReferenceWidth = mParent->getWidth();
    UI::SmartComponent* root = Builder() != nullptr ? Builder()->GetRootComponent() : nullptr;
    if (root == nullptr)
        return;
    // Names that are missing or no resizer button are skipped.
    for (const std::string& name : mResizerNames)
        if (auto* button = dynamic_cast<WindowResizerButton*>(root->FindChild(name, true)))
            mResizers.push_back(button);
}

ScaleCornerComponent::~ScaleCornerComponent()
{
    // A corner that goes during its drag must not leave the editor showing the picture.
    if (mPressed)
        SetSnapshotMode(false);
}

void ScaleCornerComponent::SetSnapshotMode(bool on)
{
    // The drag stretches a picture of the editor instead of laying it out at every step.
    if (mParent == nullptr)
        return;
    mParent->mSnapshotResize = on;
    mParent->mSnapshotCapture = true;
    mParent->repaint();
}

void ScaleCornerComponent::mouseDown(const juce::MouseEvent&)
{
    mPressed = false;
    if (mParent == nullptr)
        return;
    mPressed = true;
    mPressedBounds = mParent->getBounds();
    // The ratio is fixed at the press, so rounding in the drag steps cannot make it drift.
    mConstraints.mAspectRatio = mPressedBounds.getHeight() > 0
                                    ? static_cast<double>(mPressedBounds.getWidth()) / mPressedBounds.getHeight()
                                    : 0.0;
    // The limits come from the pressed size divided by the scale factor. 400x300 at factor 0.5
    // gives 800x600, hence a minimum of 200x150 and a maximum height of 600. The maximum width
    // keeps its default, and the ratio bounds the width through the height.
    const float s = GetScaleFactor() > 0.0f ? GetScaleFactor() : 1.0f;
    const int room = RoomBelowParent();
    mConstraints.mMinWidth = static_cast<int>(static_cast<float>(mPressedBounds.getWidth()) / s * 0.25f);
    // Both height limits are capped by the same room, which keeps the minimum from rising above
    // the maximum on a low screen.
    mConstraints.mMinHeight =
        std::min(room, static_cast<int>(static_cast<float>(mPressedBounds.getHeight()) / s * 0.25f));
    mConstraints.mMaxHeight = std::min(room, static_cast<int>(static_cast<float>(mPressedBounds.getHeight()) / s));
    SetSnapshotMode(true);
}

void ScaleCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (!mPressed || mParent == nullptr)
        return;
    const juce::Point<int> offset = event.getOffsetFromDragStart();
    // The offset counts from the press, so it is added to the pressed size; adding it to the
    // current size would count earlier movement again.
    ResizeParent({0, 0, mPressedBounds.getWidth() + offset.x, mPressedBounds.getHeight() + offset.y});
}

// Compares width ratios rather than pixels. With a reference width of 800, one toggled button of
// step 200 and a parent 500 wide, the ratio is 500 / 1000 = 0.5, which a resolution 400 wide
// matches exactly (400 / 800).
ScaleCornerComponent::ResolutionPick ScaleCornerComponent::PickResolution() const
{
    ResolutionPick pick;
    UI::UIBuilder* builder = Builder();
    // The untouched pick has an empty name, which mouseUp takes as nothing to select.
    if (builder == nullptr || mParent == nullptr || mReferenceWidth <= 0)
        return pick;
    int total = mReferenceWidth;
    for (const WindowResizerButton* button : mResizers)
        if (button->GetToggleState())
            total += button->mWidthStep;
    pick.mRatio = static_cast<double>(mParent->getWidth()) / total;
    for (const UI::ResolutionEntry& entry : builder->GetBuildContext().mResolutions)
    {
        const double distance = std::abs(static_cast<double>(entry.mWidth) / mReferenceWidth - pick.mRatio);
        // The strict comparison keeps the earlier entry when two are equally near.
        if (distance < pick.mDistance)
        {
            pick.mDistance = distance;
            pick.mName = entry.mName;
        }
    }
    return pick;
}

void ScaleCornerComponent::mouseUp(const juce::MouseEvent&)
{
    // Clearing the flag here also tells the destructor that snapshot mode needs no further reset.
    if (!std::exchange(mPressed, false) || mParent == nullptr)
        return;
    // Taken before the nudge below, so the nudge cannot change which resolution is chosen.
    const ResolutionPick pick = PickResolution();
    // A size that already is the resolution's would not change at the
    // rebuild: the editor is nudged off it first (up at the smallest ratio).
    if (!pick.mName.empty() && pick.mDistance == 0.0)
    {
        // From 800x400 a step of -10 proposes 790x390, which the ratio turns into 790x395. At the
        // lower limit a step down would be clamped straight back, leaving the size unchanged.
        const int step = pick.mRatio == 0.25 ? 10 : -10;
        ResizeParent({0, 0, mParent->getWidth() + step, mParent->getHeight() + step});
    }
    SetSnapshotMode(false);
    // Without resolutions there is nothing to snap to.
    if (pick.mName.empty())
        return;
    // The builder resizes the root to the resolution's size after this
    // handler returns: changing it here would rebuild under the handler.
    const juce::Component::SafePointer<ScaleCornerComponent> alive(this);
    // The name is copied into the callback because the pick is gone by the time it runs. The
    // corner and the builder may be gone too, so both are checked again there.
    const std::string picked = pick.mName;
    juce::MessageManager::callAsync([alive, picked] {
        if (alive == nullptr || alive->Builder() == nullptr)
            return;
        const Veloran::CTiming timing("Reload Cache after ScaleCornerComponent change", 2, true);
        alive->Builder()->SetResolution(picked);
    });
}

void ScaleCornerComponent::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // Three diagonals cut the corner at one, two and three quarters of the width, each a dark line
    // with a light one a pixel to its left.
    const float q = w / 4.0f;
    for (int k = 1; k <= 3; ++k)
    {
        const float d = static_cast<float>(k) * q;
        g.setColour(juce::Colour(0xFF555555u));
        g.drawLine(w - d, h, w, h - d);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.drawLine(w - d - 1.0f, h, w, h - d - 1.0f);
    }
}

// ---- Resizable corner -------------------------------------------------------------------

ResizableCornerComponent::ResizableCornerComponent(const std::string& name, Mode mode, int minWidth, int minHeight,
                                                   int maxHeight)
    : WindowCornerBase(name), mMode(mode), mMinWidthAttribute(minWidth), mMinHeightAttribute(minHeight),
      mMaxHeightAttribute(maxHeight)
{
    // These are unscaled starting values; each press replaces them with scaled ones and brings in
    // the maximum height.
    mConstraints.mMinWidth = minWidth;
    mConstraints.mMinHeight = minHeight;
}

std::unique_ptr<UI::SmartComponent> ResizableCornerComponent::Create(const XmlTools::Node* node,
                                                                     const std::string& name,
                                                                     UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string modeText = UI::GetAttributeOrDefault("mode", node, style, "", context.mStringConstants);
    // A missing or unknown mode text leaves the corner free.
    Mode mode = Mode::kFree;
    if (modeText == "uniform")
        mode = Mode::kUniform;
    else if (modeText == "vertical")
        mode = Mode::kVertical;
    else if (modeText == "horizontal")
        mode = Mode::kHorizontal;
    const auto& numbers = context.mNumericConstants;
    const int minWidth = UI::GetAttributeOrDefault<int>("min-width", node, style, 0, numbers);
    const int minHeight = UI::GetAttributeOrDefault<int>("min-height", node, style, 0, numbers);
    const int maxHeight = UI::GetAttributeOrDefault<int>("max-height", node, style, 0x3FFFFFFF, numbers);
    auto corner = std::make_unique<ResizableCornerComponent>(name, mode, minWidth, minHeight, maxHeight);
    corner->mAttachedComponent = UI::GetAttributeOrDefault("attached_comp", node, style, "", context.mStringConstants);
    return corner;
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent&)
{
    mPressed = mParent != nullptr;
    if (!mPressed)
        return;
    mPressedBounds = mParent->getBounds();
    // The other modes leave the ratio at 0, so Apply clamps width and height independently.
    if (mMode == Mode::kUniform)
        mConstraints.mAspectRatio = mPressedBounds.getHeight() > 0
                                        ? static_cast<double>(mPressedBounds.getWidth()) / mPressedBounds.getHeight()
                                        : 0.0;
    const float s = GetScaleFactor();
    const int room = RoomBelowParent();
    // Scaling the stored attributes at each press picks up a scale factor changed since the last
    // drag: 300 at 1.5 gives 450.
    mConstraints.mMinWidth = static_cast<int>(static_cast<float>(mMinWidthAttribute) * s);
    mConstraints.mMinHeight = std::min(room, static_cast<int>(static_cast<float>(mMinHeightAttribute) * s));
    // The cap comes before the conversion because the default maximum times a factor of 2 no
    // longer fits an int, and converting such a float is undefined.
    mConstraints.mMaxHeight =
        std::min(room, static_cast<int>(std::min(static_cast<float>(mMaxHeightAttribute) * s, 1073741823.0f)));
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (!mPressed || mParent == nullptr)
        return;
    const juce::Point<int> offset = event.getOffsetFromDragStart();
    // The locked direction keeps its size from the press, however far the mouse strays.
    const int w = mPressedBounds.getWidth() + (mMode == Mode::kVertical ? 0 : offset.x);
    const int h = mPressedBounds.getHeight() + (mMode == Mode::kHorizontal ? 0 : offset.y);
    ResizeParent({mPressedBounds.getX(), mPressedBounds.getY(), w, h});
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent&)
{
    if (!std::exchange(mPressed, false) || mParent == nullptr)
        return;
    const Veloran::CTiming timing("Reload Cache after ResizableCornerComponent change", 2, true);
}

void ResizableCornerComponent::PaintBackground(juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}
} // namespace Veloran::JuceVeloranLib

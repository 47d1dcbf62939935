/*
 * Keeps a vertical list of button items for a view: it styles and owns them, tracks the selection
 * by index, stacks them and paints the separators. Attributes are read into fields first, and
 * AddItem copies those fields into each item, so colours read later don't reach items already
 * added. ClearItems empties the list but may hold one item back in mParkedItem while a mouse
 * button is down. The IsEmpty signal follows both calls.
 */
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
UserPresetsViewBase::UserPresetsViewBase(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mDraggingLine(name + "_DraggingLine")
{
    // addChildComponent leaves the line hidden; it first appears when ShowDraggingLine is called.
    addChildComponent(mDraggingLine);
    mDraggingLine.toBack();
    mIsEmpty = std::make_unique<IntSignal>();
    RegisterSignal("IsEmpty", mIsEmpty.get());
}

UserPresetsViewBase::~UserPresetsViewBase()
{
    for (auto& item : mItems)
        item->RemoveListener(this);
    // A parked item is no longer in mItems, so the loop above misses it and it has to be detached
    // separately.
    if (mParkedItem != nullptr)
        mParkedItem->RemoveListener(this);
}

// An attribute found in neither the node nor its predefined style leaves its field unchanged, so
// the defaults survive.
void UserPresetsViewBase::ReadUserPresetsViewAttributes(const XmlTools::Node* node,
                                                        DeclarativeUI::UIBuilderContext& context)
{
    if (node == nullptr)
        return;
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string& name = GetName();
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("minimum-height-component", node, style))
        mMinimumHeightComponentName =
            DeclarativeUI::SubstituteConstants(XmlTools::ValueOf(a), context.mStringConstants);
    const auto colour = [&](const char* attribute, juce::Colour& field) {
        if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style))
            field = AttributeReading::Colour(a, context, name);
    };
    colour("item-hover-color", mItemHoverColour);
    colour("item-active-color", mItemActiveColour);
    colour("text-color-hover", mTextHoverColour);
    colour("text-color-active", mTextActiveColour);
    colour("text-color-grey", mTextGreyColour);
    colour("separator-color", mSeparatorColour);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("item-h", node, style))
        mItemHeight = AttributeReading::WholeNumber(a, context, name);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("dragging-line-color", node, style))
        mDraggingLine.mBackgroundColour = AttributeReading::Colour(a, context, name);
}

// The lookups need the complete component tree, which is why they run here and not while
// attributes are read. PopupsHelper::Init throws when a pop-up is missing.
void UserPresetsViewBase::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    mMinimumHeightComponent = root != nullptr && !mMinimumHeightComponentName.empty()
                                  ? root->FindChild(mMinimumHeightComponentName, true)
                                  : nullptr;
    PopupsHelper::Init(root);
}

void UserPresetsViewBase::EmitIsEmpty(bool empty)
{
    DeclarativeUI::EmitSignal(mIsEmpty, empty ? 1 : 0);
}

// Takes ownership of the item; null is ignored. All set-up happens before the final move, because
// the local pointer is null afterwards.
void UserPresetsViewBase::AddItem(std::unique_ptr<Button> item)
{
    if (item == nullptr)
        return;
    item->mUseStateBackgroundColours = true;
    item->mBackgroundColourActive = mItemActiveColour;
    if (item->GetToggleState())
        item->mBackgroundColour = mItemActiveColour;
    // A fully transparent hover colour counts as not set, and the item keeps its own.
    if (mItemHoverColour.getAlpha() != 0)
        item->mHoverColourInactive = mItemHoverColour;
    item->mUseStateTextColours = true;
    item->mStateTextColours = {mTextColour, mTextActiveColour, mTextHoverColour};
    item->ApplyStateColour(item->GetToggleState());
    if (mFontSizeRatio > 0.0f)
    {
        // The ratio is relative to the view's width and is converted to the item's width. With a
        // view 210 wide and a ratio of 0.125, the height is 26.25, cut to 26; an item 104 wide
        // then gets 26 / 104 = 0.25.
        const float height = std::trunc(static_cast<float>(getWidth()) * mFontSizeRatio);
        // An item not sized yet takes its ratio from its own font and height once laid out:
        // a pixel height taken as a ratio would blow its text up past the item.
        item->mFontSizeRatio = item->getWidth() < 1 ? -1.0f : height / static_cast<float>(item->getWidth());
    }
    item->mJustification = mJustification;
    item->mTextX = mTextX;
    item->setVisible(true);
    addAndMakeVisible(*item);
    // The item takes the GUI scale factor from the view's context.
    item->InheritViewContext();
    item->AddListener(this);
    item->setWantsKeyboardFocus(true);
    mItems.push_back(std::move(item));
    EmitIsEmpty(false);
}

// Destroys the items, except one under the pressed mouse, which is parked until a later call made
// with no button down. Indices into the old list become meaningless, so selection, focus and
// anchor are reset too.
void UserPresetsViewBase::ClearItems()
{
    const bool mouseDown = juce::Desktop::getInstance().getMainMouseSource().isDragging() ||
                           juce::ModifierKeys::getCurrentModifiers().isAnyMouseButtonDown();
    // Once the button is up, the parked item rejoins the list so that the loop below detaches it
    // and clear() destroys it.
    if (!mouseDown && mParkedItem != nullptr)
        mItems.push_back(std::move(mParkedItem));
    if (mouseDown && mParkedItem == nullptr)
    {
        juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        // The component under the mouse may be a child of the item, so descendants match as well.
        const auto found = std::find_if(mItems.begin(), mItems.end(), [under](const std::unique_ptr<Button>& item) {
            return under != nullptr && (under == item.get() || item->isParentOf(under));
        });
        if (found != mItems.end())
        {
            // The item whose click started this rebuild still handles that click.
            mParkedItem = std::move(*found);
            // The move left a null pointer in this slot, which the loop below would dereference.
            mItems.erase(found);
            mParkedItem->setVisible(false);
        }
    }
    for (auto& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    mSelection.clear();
    mFocusedItem = -1;
    mAnchor = -1;
    repaint();
    EmitIsEmpty(true);
}

Button* UserPresetsViewBase::GetItem(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(mItems.size())
               ? mItems[static_cast<std::size_t>(index)].get()
               : nullptr;
}

// Matches the item itself, not its children; a parked item gives -1.
std::int32_t UserPresetsViewBase::IndexOfItem(const juce::Component* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == component)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool UserPresetsViewBase::IsItemSelected(std::int32_t index) const
{
    return mSelection.count(index) != 0;
}

void UserPresetsViewBase::UpdateItemsState()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(IsItemSelected(static_cast<std::int32_t>(i)));
}

// Lays the visible items out from top to bottom and returns their total height. Hidden items take
// no space but still count in the index passed to fontScale. With a scale of 1.5 and an item
// height of 25, each row is 37 (37.5 cut), so three visible items return 111.
int UserPresetsViewBase::StackItems(const std::function<float(std::int32_t)>& fontScale)
{
    const float scale = GetScaleFactor();
    const int height = static_cast<int>(scale * static_cast<float>(mItemHeight));
    int y = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        Button& item = *mItems[i];
        if (!item.isVisible())
            continue;
        juce::Font font = mFont;
        font.setHeight(std::max(1.0f, scale * mFont.getHeight() * fontScale(static_cast<std::int32_t>(i))));
        item.SetFont(font);
        item.setBounds(0, y, getWidth(), height);
        item.repaint();
        y += height;
    }
    return y;
}

void UserPresetsViewBase::ShowDraggingLine(int y)
{
    mDraggingLine.setVisible(true);
    // Centres the 3-pixel line on y and keeps it inside the view: at height 100, y = 50 puts the
    // top at 49, and y = 100 gives 99, clamped to 97. The inner max keeps the upper bound from
    // falling below 0 in a very low view, as std::clamp requires.
    mDraggingLine.setBounds(0, std::clamp(y - 1, 0, std::max(0, getHeight() - 3)), getWidth(), 3);
    mDraggingLine.toFront(false);
}

void UserPresetsViewBase::PaintDebugFrame(juce::Graphics& g)
{
    SmartComponent::PaintDebugFrame(g);
    if (!mSeparators)
        return;
    // The scale is cut to whole pixels but never below one: 1.5 gives 1, 2.0 gives 2. Each
    // separator lies inside its item's bottom edge, so it doesn't add to the stacked height.
    const int thickness = std::max(1, static_cast<int>(GetScaleFactor()));
    g.setColour(mSeparatorColour);
    for (const auto& item : mItems)
        if (item->isVisible())
            g.fillRect(0, item->getBottom() - thickness, getWidth(), thickness);
}
} // namespace Veloran::JuceVeloranLib

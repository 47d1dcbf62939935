/*
 * Shows a list of names as a grid of toggle buttons and reports through named signals which of
 * them are on. FillWithNames adds the extra entries, SetNbElements provides the buttons,
 * SetElementText labels each one, and UpdateElement derives its visibility, colours, picture and
 * title. When the list shrinks, buttons are hidden and kept for reuse, and mCount says how many
 * are in use. The selection lives in the buttons' toggle states, and GetSelectedNames reads it
 * back from there. A click enters at OnClick and passes through AddOrRemoveName before signals go
 * out. Receivers may delete the panel, so liveness is checked between signals.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"

#include "basictools/CSingleton.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kIndexError = "SmartFilledComponent: index out of range";

// Four integers, each a leading decimal number of its part; otherwise empty.
std::vector<std::int32_t> SplitBounds(const std::string& text, const std::string& panel, const char* attribute)
{
    std::vector<std::string> parts;
    std::string part;
    // The added comma closes the last part, so no extra step is needed after the loop. Empty parts
    // are dropped: "1,,2,3,4" still gives four.
    for (const char c : text + ",")
    {
        if (c != ',')
            part += c;
        else if (!part.empty())
        {
            parts.push_back(part);
            part.clear();
        }
    }
    // A missing attribute or a wrong number of parts gives an empty vector. The users of the
    // bounds test for a size of 4, so this turns the feature off instead of failing.
    if (parts.size() != 4)
        return {};
    std::vector<std::int32_t> values;
    for (const std::string& p : parts)
    {
        char* end = nullptr;
        const long value = std::strtol(p.c_str(), &end, 10);
        // strtol leaves end at the start when it finds no digits, so "12px" gives 12 but "px"
        // throws. This runs in the constructor's initialiser list, so the panel is then not
        // created at all.
        if (end == p.c_str())
            throw std::runtime_error(panel + ": attribute " + attribute + " holds no number in \"" + p + "\"");
        // The value is limited before the cast because long can be wider than 32 bits. A number
        // too large for strtol comes back as the largest long and ends up as 1000000.
        values.push_back(static_cast<std::int32_t>(std::clamp(value, -1000000L, 1000000L)));
    }
    return values;
}

// Eight digits with the alpha first, so opaque red gives "FFFF0000".
std::string HexColour(const juce::Colour& colour)
{
    return colour.toDisplayString(true).toUpperCase().toStdString();
}

// One disabled component anywhere up the parent chain makes the result false. A null component
// gives true, since the loop does not run.
bool EnabledWithAncestors(const juce::Component* component)
{
    for (const juce::Component* c = component; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}

// Every filter panel looks for the pop-ups in the whole GUI: the name is
// compared first, without a copy, and only a match is cast.
template <class T>
T* FindInTree(juce::Component* root, const juce::String& name)
{
    if (root == nullptr)
        return nullptr;
    // A component with the right name but another type does not end the search; its children are
    // still looked through.
    if (root->getName() == name)
        if (auto* found = dynamic_cast<T*>(root))
            return found;
    for (juce::Component* child : root->getChildren())
        if (T* found = FindInTree<T>(child, name))
            return found;
    return nullptr;
}
} // namespace

// Keeps order and duplicates but drops empty parts: "a,,b" gives a and b, and an empty text gives
// no names. A name that itself holds a comma comes back as two.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::string part;
    for (const char c : text + ",")
    {
        if (c != ',')
            part += c;
        else if (!part.empty())
        {
            names.push_back(part);
            part.clear();
        }
    }
    return names;
}

// The counterpart of SplitNames. No names give an empty text, which SplitNames turns back into an
// empty list.
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : ",") + names[i];
    return joined;
}

// ---- Construction ---------------------------------------------------------------------------------------------

SimpleFilledComponent::SimpleFilledComponent(const std::string& name, const FilledComponentParams& p)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mElemByRow(p.elemByRow), mMaxRows(p.maxRows),
      mItemHeight(p.itemHeight), mPadding(p.padding), mBottomPadding(p.bottomPadding),
      mItemActiveColour(p.itemActiveColour), mItemBgColour(p.itemBgColour), mItemHoverColour(p.itemHoverColour),
      mItemDisableColour(p.itemDisableColour), mTitleTextColour(p.titleTextColour),
      mTitleTextSelectedColour(p.titleTextSelectedColour), mTextColourHover(p.textColourHover),
      mTextColourActive(p.textColourActive), mBorderColourActive(p.borderColourActive),
      mIconAttributes(p.iconAttributes), mHighlightAlpha(p.highlightAlpha), mPreviewPanel(p.previewPanel),
      mOnImage(p.onImage), mOffImage(p.offImage), mOnHoverImage(p.onHoverImage), mOffHoverImage(p.offHoverImage),
      mDisabledImage(p.disabledImage), mDefaultSelected(p.defaultSelected), mNotMatching(p.notMatching),
      mMultipleSelection(p.multipleSelection), mMultipleSelectionUsingCommand(p.multipleSelectionUsingCommand),
      mEnableIcon(p.enableIcon), mNbCharBeforeEllipsize(p.nbCharBeforeEllipsize), mLastElement(p.lastElement),
      mLastElementName(p.lastElementName), mDynamicWidth(p.dynamicWidth),
      mDisplayTitleOutOfElement(p.displayTitleOutOfElement),
      mTitleBounds(SplitBounds(p.titleBounds, name, "title-bounds")), mTitleFontsizeRatio(p.titleFontsizeRatio),
      mTitleJustification(p.titleJustification), mElementResize(p.elementResize),
      mElementBounds(SplitBounds(p.elementBounds, name, "element-bounds")), mImagePath(p.imagePath),
      mImageType(p.imageType), mSeparator(p.separator), mSeparatorColour(p.separatorColour), mCross(p.cross),
      mCloseOnClick(p.closeOnClick), mIsTitleButton(p.isTitleButton), mAdaptToChildrenWidth(p.adaptToChildrenWidth)
{
    // Zero means no row limit, and the ShowAll slot then does nothing. With a limit the panel
    // starts at the first element and in its shortened form.
    if (mMaxRows != 0)
    {
        mFirstShownIndex = 0;
        mShowAll = false;
    }
    mResizeFont = false;
    setBounds(getX(), getY(), getWidth(), mItemHeight);
}

SimpleFilledComponent::~SimpleFilledComponent()
{
    // ApplyElementColours registered the panel as a listener of each element, so it has to sign
    // off while the elements still exist.
    for (auto& element : mElements)
        element->RemoveListener(this);
    // Released in the destructor's body, while the elements and the base classes are still whole.
    mUpdateListenersColorSignal.reset();
    mIsEmptySignal.reset();
    mReorganizedSignal.reset();
    mElementClickedSignal.reset();
    mElementClickedStringSignal.reset();
    mLastAdditionalElementClickedSignal.reset();
    mAddOrRemoveNamesSignal.reset();
    mSelectedNamesSignal.reset();
    mDisablePreviousSignal.reset();
    mDisableNextSignal.reset();
    mHideSeeAllSignal.reset();
}

void SimpleFilledComponent::Emit(std::unique_ptr<StringSignal>& signal, const std::string& text)
{
    DeclarativeUI::EmitSignal(signal, text);
}

void SimpleFilledComponent::Emit(std::unique_ptr<IntSignal>& signal, int value)
{
    DeclarativeUI::EmitSignal(signal, value);
}

void SimpleFilledComponent::Emit(std::unique_ptr<VoidSignal>& signal)
{
    DeclarativeUI::EmitSignal(signal);
}

// ---- Names -------------------------------------------------------------------------------------------------------

std::vector<std::string> SimpleFilledComponent::GetSelectedNames() const
{
    std::set<std::string> selected;
    for (std::size_t i = 0; i < mElements.size(); ++i)
    {
        const EditableButton& element = *mElements[i];
        const std::string& text = element.GetText();
        // The additional and the last element are actions, not names, so they stay out of the
        // selection even when their button is on.
        if (element.GetToggleState() && text != GetAdditionalElementName() && text != mLastElementName)
            selected.insert(text);
    }
    // The set leaves the names sorted and without duplicates. IsSelected searches and
    // FillWithNames intersects on that order, so it must be kept.
    return {selected.begin(), selected.end()};
}

std::vector<std::string> SimpleFilledComponent::GetNames() const
{
    std::vector<std::string> names;
    for (const auto& element : mElements)
        names.push_back(element->GetText());
    return names;
}

// With this answer UpdateElement neither hides nor greys out an element for a mismatch; those
// branches need an implementation that can return false.
bool SimpleFilledComponent::IsMatching(const std::string&) const
{
    return true;
}

bool SimpleFilledComponent::IsSelected(const std::string& name) const
{
    // The list is rebuilt from the toggle states on each call, so the answer cannot lag behind the
    // buttons. The binary search relies on the sorted result.
    const std::vector<std::string> selected = GetSelectedNames();
    return std::binary_search(selected.begin(), selected.end(), name);
}

// The first element with this name decides, and a disabled parent counts as well. A name without
// an element is reported as not disabled.
bool SimpleFilledComponent::IsNameDisabled(const std::string& name) const
{
    for (const auto& element : mElements)
        if (element->GetText() == name)
            return !EnabledWithAncestors(element.get());
    return false;
}

std::set<std::string> SimpleFilledComponent::GetShownNames() const
{
    std::set<std::string> shown;
    for (const auto& element : mElements)
    {
        const std::string& text = element->GetText();
        // isVisible looks at the button's own flag and not at its parents, so a panel that is
        // itself hidden still reports these names.
        if (element->isVisible() && text != GetAdditionalElementName() && text != mLastElementName)
            shown.insert(text);
    }
    return shown;
}

void SimpleFilledComponent::AddName(const std::string& name)
{
    for (auto& element : mElements)
        if (element->GetText() == name)
            element->SetToggleState(true);
    // After typing into the additional element, its button carries the new name and the list no
    // longer ends in the additional name. With a, b and "+" for that name, typing c gives a, b, c
    // and a new "+" is appended. Typing a gives a, b, a, and the repeated last entry is turned
    // back into "+".
    std::vector<std::string> list = GetNames();
    const std::string plus = GetAdditionalElementName();
    if (!list.empty() && list.back() != plus)
    {
        if (std::find(list.begin(), std::prev(list.end()), name) != std::prev(list.end()))
            list.back() = plus;
        else
            list.push_back(plus);
    }
    FillWithNames(list, false, true);
}

void SimpleFilledComponent::AddOrRemoveName(bool added, const std::string& name, bool, bool notify)
{
    // This method changes no toggle state; it records and reports a state its caller has already
    // settled. Empty names and the additional element are ignored.
    if (name.empty() || name == GetAdditionalElementName())
        return;
    if (mTrackChanges)
    {
        const auto found = std::find_if(mChanges.begin(), mChanges.end(),
                                        [&](const std::pair<std::string, bool>& c) { return c.first == name; });
        // One entry per name with its latest state: adding a name and then removing it leaves a
        // single entry with false.
        if (found != mChanges.end())
            found->second = added;
        else
            mChanges.emplace_back(name, added);
    }
    // A receiver of the first signal may delete the panel, so the pointer is checked before the
    // elements are read for the second. With notify off only AddOrRemoveNames is held back;
    // SelectedNames still goes out.
    const juce::Component::SafePointer<SimpleFilledComponent> alive(this);
    if (notify)
        DeclarativeUI::EmitSignal(mAddOrRemoveNamesSignal, name, added ? 1 : 0);
    if (alive != nullptr)
        Emit(mSelectedNamesSignal, JoinNames(GetSelectedNames()));
}

void SimpleFilledComponent::AddNames(const std::vector<std::string>& names, bool commandDown, bool notify)
{
    for (const std::string& name : names)
        AddOrRemoveName(true, name, commandDown, notify);
}

void SimpleFilledComponent::ClearSelection(bool)
{
    // All toggles go off before the first refresh. UpdateElement asks IsSelected, which reads all
    // the buttons, so with two buttons of the same name the one still on would switch the other
    // back on.
    for (auto& element : mElements)
        element->SetToggleState(false);
    for (std::size_t i = 0; i < mCount && i < mElements.size(); ++i)
        UpdateElement(static_cast<std::int32_t>(i));
}

void SimpleFilledComponent::SelectNames(const std::vector<std::string>& names, bool notify)
{
    // The given names replace the selection: buttons not listed go off, and names without a button
    // are ignored. The signal carries what the buttons then hold, not the list passed in.
    const std::set<std::string> wanted(names.begin(), names.end());
    for (auto& element : mElements)
        element->SetToggleState(wanted.count(element->GetText()) != 0);
    if (notify)
        Emit(mSelectedNamesSignal, JoinNames(GetSelectedNames()));
}

juce::Colour SimpleFilledComponent::GetElementBackgroundColour(std::size_t, bool selected) const
{
    // UpdateElement stores the result as the inactive background. In mode 1 a selected element
    // therefore has the active colour in both states.
    if (mNotMatching == 1 && selected)
        return mItemActiveColour;
    return mItemBgColour;
}

std::string SimpleFilledComponent::GetImageFolder() const
{
    // The attribute names a resource folder; the working directory is never meant.
    if (mImagePath.empty())
        return {};
    return CSingleton<VeloranImageManager>::GetInstance()->ResolveImagePath(mImagePath);
}

std::string SimpleFilledComponent::GetElementImagePath(const std::string& name, bool hover, bool useDefault)
{
    // Hover pictures get a key of their own, so the two variants of a name do not overwrite each
    // other.
    const std::string key = hover ? name + "_hover" : name;
    if (const auto cached = mImagePathCache.find(key); cached != mImagePathCache.end())
        return cached->second;
    if (mImagePath.empty())
        return {};
    // The parts are simply joined, so mImagePath has to end with its separator. With "icons/" and
    // "png", Bass is looked up as "icons/Bass.png", its hover picture as "icons/hover/Bass.png",
    // and the fallback is "default.png" in the same folder.
    const std::string prefix = mImagePath + (hover ? "hover/" : "");
    std::string found;
    VeloranImageManager* images = CSingleton<VeloranImageManager>::GetInstance();
    if (!images->FindImageFile(prefix + name + "." + mImageType, found, false, false))
    {
        found.clear();
        if (!useDefault || !images->FindImageFile(prefix + "default." + mImageType, found, false, false))
            found.clear();
    }
    // Only hits are cached; a name without a picture is searched for again at the next call. The
    // text is cleared after a failed search so that nothing left in it can be taken for a hit.
    if (!found.empty())
        mImagePathCache[key] = found;
    return found;
}

// ---- Filling ---------------------------------------------------------------------------------------------------

void SimpleFilledComponent::FillWithNames(const std::vector<std::string>& names, bool trackChanges, bool clearChanges)
{
    std::vector<std::string> list = names;
    // AddName passes a list that may already end in the additional name, so it is added only when
    // it is not there yet.
    if (mEditable && (list.empty() || list.back() != GetAdditionalElementName()))
        list.push_back(GetAdditionalElementName());
    // It must stay at the very end, because OnClick recognises it by its position and not by its
    // text.
    if (mLastElement)
        list.push_back(mLastElementName);
    // The buttons have to exist before they get their texts, as SetElementText throws for an index
    // beyond them.
    SetNbElements(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        SetElementText(i, list[i]);
    UpdateListenersColour();
    UpdateChildrenBounds();
    mTrackChanges = trackChanges;
    if (clearChanges)
        mChanges.clear();
    // The names are worked out only if the signal was created. They are those both selected and
    // shown: with Bass and Pad selected and Lead and Pad shown, the text is "Pad". Both inputs are
    // sorted, as set_intersection requires.
    if (mComponentChangedSignal != nullptr)
    {
        const std::vector<std::string> selected = GetSelectedNames();
        const std::set<std::string> shown = GetShownNames();
        std::vector<std::string> both;
        std::set_intersection(selected.begin(), selected.end(), shown.begin(), shown.end(), std::back_inserter(both));
        Emit(mComponentChangedSignal, JoinNames(both));
    }
    // A zoomable holding the panel follows its new height.
    if (auto* zoomable = dynamic_cast<ZoomableComponent*>(FindSmartParent()))
        if (zoomable->isVisible() && zoomable->isShowing())
            zoomable->AdaptToChildren();
}

// Brings the number of buttons in use to count. Missing buttons are created, surplus ones are
// hidden and wait for a longer list, so an element pointer stays valid when the list shrinks.
void SimpleFilledComponent::SetNbElements(std::size_t count)
{
    const std::size_t before = mElements.size();
    for (std::size_t i = before; i < count; ++i)
    {
        auto element = std::make_unique<EditableButton>(GetName() + " filters button " + std::to_string(i), false);
        ConfigureElement(*element);
        addAndMakeVisible(element.get());
        mElements.push_back(std::move(element));
    }
    if (mSeparator && mElemByRow > 0)
    {
        const std::size_t perRow = static_cast<std::size_t>(mElemByRow);
        // One line per full row: 7 elements with 3 in a row give 7 / 3 = 2 lines. Rows that were
        // already full before this call are skipped, as are lines that already exist.
        for (std::size_t r = before / perRow; r + 1 <= count / perRow && count / perRow > 0; ++r)
        {
            if (r < mSeparators.size())
                continue;
            auto line =
                std::make_unique<DeclarativeUI::SmartComponent>(GetName() + " filters button " + std::to_string(r));
            line->setSize(getWidth(), std::max(1, static_cast<int>(2.0f * mScale)));
            line->mBackgroundColour = mSeparatorColour;
            line->setInterceptsMouseClicks(false, false);
            // Added without being made visible, unlike the buttons, so a line stays hidden until
            // something shows it.
            addChildComponent(line.get());
            mSeparators.push_back(std::move(line));
        }
    }
    if (count > mCount)
    {
        // New buttons are visible already; this brings back the ones hidden by an earlier, shorter
        // list.
        for (std::size_t i = mCount; i < count && i < mElements.size(); ++i)
            mElements[i]->setVisible(true);
    }
    else
    {
        for (std::size_t i = count; i < mCount && i < mElements.size(); ++i)
        {
            // When the list becomes empty and the buttons are single stops in the accessibility
            // layer, the one holding the focus is handed a Tab key press. This has to happen
            // before it is hidden below.
            if (!mArrowKeyNavigation && count == 0 && mAccessibilityLayer != nullptr &&
                mElements[i]->hasKeyboardFocus(true))
                mElements[i]->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
            mElements[i]->setVisible(false);
            // A child keeps its own visible flag and would otherwise come back together with the
            // button when that is reused.
            for (juce::Component* child : mElements[i]->getChildren())
                child->setVisible(false);
        }
    }
    // Stored before the signals go out, so that a receiver asking the panel already sees the new
    // count.
    mCount = count;
    const juce::Component::SafePointer<SimpleFilledComponent> alive(this);
    // The count includes the additional and the last element, so a panel filled with either of
    // them is not reported as empty.
    Emit(mIsEmptySignal, count == 0 ? 1 : 0);
    // 1 means that everything fits into one row, so there is nothing to scroll to or to expand.
    // With 4 in a row, 4 elements give 1 and 5 give 0.
    const int few = static_cast<std::int64_t>(count) <= mElemByRow ? 1 : 0;
    if (alive != nullptr)
        Emit(mDisableNextSignal, few);
    if (alive != nullptr)
        Emit(mHideSeeAllSignal, few);
}

// Runs once per button, when SetNbElements creates it. A setting changed later has to be passed on
// to the existing buttons too, as SetTextColourActive and SetNameInputRestrictions do.
void SimpleFilledComponent::ConfigureElement(EditableButton& element)
{
    element.setSize(element.getWidth(), ElementHeight());
    element.SetFont(ElementFont(element));
    element.SetIconAttributes(mIconAttributes);
    element.mResizeFont = false;
    // An element without a background of its own is still clicked anywhere on it.
    element.mIgnoreAlphaHitTest = true;
    if (mPreviewPanel)
        element.SetIsToggle(false);
    Button::ToggleAttributes images;
    images.mIsToggle = !mPreviewPanel;
    images.mOnImage = mOnImage;
    images.mOffImage = mOffImage;
    // Without hover pictures the normal ones are used again, so the button keeps its picture under
    // the mouse.
    images.mHoverOnImage = mOnHoverImage.empty() ? mOnImage : mOnHoverImage;
    images.mHoverOffImage = mOffHoverImage.empty() ? mOffImage : mOffHoverImage;
    images.mDisabledImage = mDisabledImage;
    element.SetToggleAttributes(images);
    ApplyElementColours(element);
    element.SetInputRestrictions(mNameMaxLength, mNameAllowedCharacters);
    element.SetNbCharBeforeEllipsize(mNbCharBeforeEllipsize);
    element.mBorderOffset = mBorderOffset * mScale;
    element.mJustification = mJustification;
    if (DrawsBorder())
    {
        element.mBorder = true;
        element.mBorderColour = mBorderColour;
        // Without an active border colour the border follows the active text colour.
        // SetTextColourActive applies the same rule and has to be kept in step.
        const juce::Colour active = IsUnsetColour(mBorderColourActive) ? mTextColourActive : mBorderColourActive;
        element.mBorderColourActive = active;
        element.mUseStateBorderColours = true;
        element.mBorderColourInactive = mBorderColour;
        element.mBorderColourHover = HighlightColour(active);
    }
    // Each button gets copies, because the originals are needed again for the next button. They
    // are filled in by UpdateAfterChildrenLoading, so a button created before that has none.
    for (const auto& decoration : mElementDecorations)
        if (auto copy = CopyDrawable(decoration.get()))
            element.mDrawables.push_back(std::move(copy));
    element.UpdateChildrenBounds();
}

juce::Colour SimpleFilledComponent::HighlightColour(const juce::Colour& colour) const
{
    const float a = mHighlightAlpha;
    // The range is limited before the conversion, since a value outside 0 to 255 would not fit the
    // byte. An alpha of 0.5 gives 127.5, rounded to 128. The result replaces the colour's own
    // alpha and is not multiplied with it.
    const std::uint8_t alpha = a <= 0.0f ? 0 : a >= 1.0f ? 255 : static_cast<std::uint8_t>(std::lround(255.0f * a));
    return colour.withAlpha(alpha);
}

// Serves both the elements and the title buttons of UpdateTitle, so the two look alike and both
// report their clicks to the panel.
void SimpleFilledComponent::ApplyElementColours(Button& button)
{
    button.SetTextColour(mTextColour);
    button.mUseStateBackgroundColours = true;
    button.mBackgroundColourActive = mItemActiveColour;
    button.mBackgroundColourInactive = mItemBgColour;
    button.mBackgroundColour = mItemBgColour;
    button.mBackgroundDisableColour = mItemDisableColour;
    button.mBorderColour = mBorderColour;
    button.mBorderThickness = mBorderThickness * mScale;
    button.mBorderSides = mBorderSides;
    button.mRoundedCorners = mRoundedCorners;
    button.mCornerSize = mCornerSize;
    // A fully transparent hover colour counts as not set and is replaced by transparent white.
    button.SetHoverColour(mItemHoverColour.getAlpha() != 0 ? mItemHoverColour : juce::Colour(0x00FFFFFFu));
    button.mHoverColourCaptured = false;
    button.mUseStateTextColours = true;
    // The order is normal, active, hover. UpdateElement rewrites entry 0 and SetTextColourActive
    // entry 1 by position.
    button.mStateTextColours = {mTextColour, mTextColourActive, mTextColourHover};
    // Must follow the colours set above, or the button would keep showing the earlier ones until
    // its state changes.
    button.ApplyStateColour(button.GetToggleState());
    button.AddListener(this);
}

void SimpleFilledComponent::SetElementText(std::size_t index, const std::string& text)
{
    if (index >= mElements.size())
        throw std::out_of_range(kIndexError);
    EditableButton& element = *mElements[index];
    element.SetText(text);
    element.SetAccessibilityTexts(text + mNavigationHint, std::string(), std::string(), false);
    // Only the additional element can be typed into; this also locks a button again that held that
    // role before.
    element.SetEditable(text == GetAdditionalElementName());
    // UpdateElement may have moved the text beside a picture for the previous name, so the offset
    // starts again from zero.
    element.mTextX = 0.0f;
    element.mJustification = mJustification;
    element.UpdateLayout();
    // Comes last because UpdateElement reads the name back from the button.
    UpdateElement(static_cast<std::int32_t>(index));
}

void SimpleFilledComponent::UpdateElement(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mElements.size())
        throw std::out_of_range(kIndexError);
    const std::size_t i = static_cast<std::size_t>(index);
    EditableButton& element = *mElements[i];
    // The earlier value is restored at the end instead of false, so a nested call does not clear
    // the flag while the outer one is still working.
    const bool wasUpdating = mInUpdate;
    mInUpdate = true;
    const std::string name = element.GetText();
    bool on = IsSelected(name);
    const bool matching = IsMatching(name);
    // mNotMatching chooses what happens to a name that does not match: 0 ignores the mismatch, 2
    // hides the element, and the default greys it out and disables it.
    switch (mNotMatching)
    {
    case 0:
        element.setVisible(i < mCount);
        element.SetToggleState(on);
        element.mBackgroundColourInactive = GetElementBackgroundColour(i, on);
        break;
    case 2:
        element.setVisible(matching && i < mCount);
        // A hidden element is also switched off, so in this mode a name that stops matching leaves
        // the selection.
        element.SetToggleState(on && matching);
        on = on && matching;
        break;
    default:
        element.setVisible(i < mCount);
        element.SetToggleState(on);
        // A selected element stays enabled without a match, so that it can still be switched off.
        element.setEnabled(matching || on);
        // An alpha of 102 out of 255 is 40 percent, used for an element that is neither matching
        // nor selected.
        element.mStateTextColours[0] =
            !matching && !on ? mTextColour.withAlpha(static_cast<std::uint8_t>(102)) : mTextColour;
        element.ApplyStateColour(on);
        element.mBackgroundColourInactive = GetElementBackgroundColour(i, on);
        break;
    }
    if (mNotMatching != 2)
        element.mBackgroundColour = on ? element.mBackgroundColourActive : element.mBackgroundColourInactive;
    // Applied after the switch because it overrides the visibility set there. In mode 0 the
    // setting to show only selected elements has no effect.
    if (mNotMatching != 0 && i < mCount)
    {
        if (mShowSelectedOnly && !element.GetToggleState())
            element.setVisible(false);
        else if (mNotMatching == 1)
            element.setVisible(true);
    }
    if (mElementResize && mElementBounds.size() == 4)
    {
        // The first two values are added to the button's current position, the last two replace
        // its size. With bounds 5,0,40,30 at scale 2, a button at x 100 moves to 110 and becomes
        // 80 by 60.
        element.setBounds(static_cast<int>(std::lround(mElementBounds[0] * mScale + element.getX())),
                          static_cast<int>(std::lround(mElementBounds[1] * mScale + element.getY())),
                          static_cast<int>(std::lround(mElementBounds[2] * mScale)),
                          static_cast<int>(std::lround(mElementBounds[3] * mScale)));
        // Uses the bounds just set, so it has to come after setBounds: in the example above 80 +
        // 110 + 30 = 220.
        element.mTextX = static_cast<float>(element.getWidth() + element.getX() + 30);
        const std::string image = GetElementImagePath(name, false, true);
        if (!image.empty())
            element.SetDrawableImagePath("bg-image", image);
        else
        {
            // Buttons are reused for other names, so the picture of the previous name must not
            // stay behind.
            element.RemoveDrawableImage("bg-image");
            element.RemoveDrawableImage("bg-image-hover");
        }
    }
    if (mDisplayTitleOutOfElement)
        UpdateTitle(element, name, on, matching);
    OnElementUpdated(element, name, on, matching);
    element.repaint();
    // Without arrow keys each button is a stop of its own in the accessibility layer.
    if (!mArrowKeyNavigation)
        AddToAccessibilityLayer(element);
    mInUpdate = wasUpdating;
}

void SimpleFilledComponent::AddToAccessibilityLayer(EditableButton& element)
{
    auto* layer = dynamic_cast<AccessibilityLayer*>(mAccessibilityLayer);
    if (layer == nullptr)
        return;
    const std::vector<DeclarativeUI::SmartComponent*>& components = layer->GetComponents();
    // UpdateElement calls this at each refresh, so a button already in the layer is left where it
    // is.
    if (std::find(components.begin(), components.end(), &element) != components.end())
        return;
    const auto panel = std::find(components.begin(), components.end(), this);
    const int panelPosition = panel != components.end() ? static_cast<int>(panel - components.begin()) : -1;
    // The buttons are lined up behind the panel: with the panel at 4 and the next position at 1,
    // the first goes to 5 and the second to 6. The counter moves on only after a successful
    // insertion. If the panel is not in the layer, counting starts from -1.
    if (layer->AddComponent(&element, panelPosition + mNextAccessibilityPosition))
        ++mNextAccessibilityPosition;
}

// Keeps a caption outside the button's own area. It is looked up by a name made from the text, so
// a button with a new text gets a new caption, and the old one is removed by the loop at the end.
void SimpleFilledComponent::UpdateTitle(EditableButton& element, const std::string& name, bool on, bool matching)
{
    const std::string titleName = TitleName(name);
    DeclarativeUI::SmartComponent* title = element.FindChild(titleName, false);
    const float fontHeight = element.mFont.getHeight() * mTitleFontsizeRatio;
    const auto scaled = [this](std::int32_t v) { return static_cast<int>(std::lround(v * mScale)); };
    if (title == nullptr)
    {
        std::unique_ptr<DeclarativeUI::SmartComponent> made;
        if (mIsTitleButton)
        {
            // ApplyElementColours makes the panel a listener of this button. OnClick then
            // recognises it by " title " in its name.
            auto button = std::make_unique<Button>(titleName, true);
            ApplyElementColours(*button);
            button->mBorderColourActive = mBorderColourActive;
            button->mUseStateBorderColours = true;
            // 153 out of 255 is 60 percent of full opacity.
            button->mBorderColourHover = mBorderColourActive.withAlpha(static_cast<std::uint8_t>(153));
            button->SetToggleState(element.GetToggleState());
            made = std::move(button);
        }
        else
        {
            made = std::make_unique<DeclarativeUI::SmartComponent>(titleName);
            // A plain caption lets the mouse through to whatever lies beneath it.
            made->setInterceptsMouseClicks(false, false);
        }
        made->mJustification = mTitleJustification;
        juce::Font font = element.mFont;
        // Keeps the height at 1 or more, even with a ratio of zero.
        font.setHeight(std::max(1.0f, fontHeight));
        made->SetFont(font);
        made->mResizeFont = false;
        if (mTitleBounds.size() == 4)
        {
            // A title button is as wide as its text plus 20 pixels, so a text of 63.2 gives 64 +
            // 20 = 84. A plain caption takes the third value of the title bounds, scaled.
            const int width = mIsTitleButton ? static_cast<int>(std::ceil(font.getStringWidthFloat(name))) + 20
                                             : scaled(mTitleBounds[2]);
            made->setBounds(scaled(mTitleBounds[0]) + element.getX(), scaled(mTitleBounds[1]) + element.getY(), width,
                            scaled(mTitleBounds[3]));
        }
        // The raw pointer is taken first, because release() below leaves the unique_ptr empty.
        title = made.get();
        addAndMakeVisible(made.get());
        element.AddSmartChild(made.release());
        // The title is a child of the panel, registered with its element.
        addAndMakeVisible(title);
    }
    title->SetText(name);
    title->SetTextColour(on ? mTextColourActive : mTextColour);
    title->setEnabled(element.isEnabled());
    title->setVisible(matching);
    // Other smart children of the element are detached from it.
    for (std::size_t c = element.GetSmartChildCount(); c-- > 0;)
    {
        // Counting down keeps the remaining indexes right while DetachSmartChild shortens the
        // list.
        DeclarativeUI::SmartComponent* child = element.GetSmartChild(static_cast<unsigned>(c));
        // The current caption and the zoomable belonging to this name stay attached.
        if (child == nullptr || child == title || child->GetName() == GetName() + " subtypes filter zoomable " + name)
            continue;
        // A nested panel leaves its controller first, which would fill it on.
        if (auto* nested = dynamic_cast<SmartFilledComponent*>(child->GetSmartChild(0)))
        {
            if (nested->mController != nullptr)
                nested->mController->ForgetComponent(nested);
            nested->RemoveListener(this);
            child->DetachSmartChild(nested);
            mDetached.emplace_back(nested);
        }
        child->RemoveListener(this);
        element.DetachSmartChild(child);
        // It stays a child of the panel: it must not show over the element's new text.
        child->setVisible(false);
        // Removed children are collected here and not deleted on the spot.
        mDetached.emplace_back(child);
    }
}

// Does nothing here. UpdateElement calls it once state, colours, bounds and title are settled,
// just before the repaint.
void SimpleFilledComponent::OnElementUpdated(EditableButton&, const std::string&, bool, bool) {}

// ---- Colours and selection display ---------------------------------------------------------------------------

void SimpleFilledComponent::UpdateListenersColour()
{
    // Sends the colour for a heading outside the panel: one for an empty selection and one for a
    // selection. Each falls back to the matching text colour when it is not set.
    juce::Colour colour;
    if (GetSelectedNames().empty())
        colour = IsUnsetColour(mTitleTextColour) ? mTextColour : mTitleTextColour;
    else
        colour = IsUnsetColour(mTitleTextSelectedColour) ? mTextColourActive : mTitleTextSelectedColour;
    Emit(mUpdateListenersColorSignal, HexColour(colour));
}

void SimpleFilledComponent::SetTextColourActive(const std::string& text)
{
    const juce::Colour colour = ZDrawable::ParseHexColour(text);
    mTextColourActive = colour;
    // Also replaces a selected title colour given at construction, so the heading follows the new
    // colour.
    mTitleTextSelectedColour = colour;
    // Hidden buttons are included, since they can be reused without being configured again.
    for (auto& element : mElements)
    {
        element->mStateTextColours[1] = colour;
        element->ApplyStateColour(element->GetToggleState());
        if (DrawsBorder())
        {
            const juce::Colour active = IsUnsetColour(mBorderColourActive) ? colour : mBorderColourActive;
            element->mBorderColourActive = active;
            element->mBorderColourHover = HighlightColour(active);
        }
    }
    UpdateListenersColour();
    repaint();
}

void SimpleFilledComponent::SetShowSelectedOnly(bool selectedOnly)
{
    mShowSelectedOnly = selectedOnly;
    // Each button's visibility is settled before Reorganize is called.
    for (std::size_t i = 0; i < mCount && i < mElements.size(); ++i)
        UpdateElement(static_cast<std::int32_t>(i));
    Reorganize();
    repaint();
}

void SimpleFilledComponent::SetNameInputRestrictions(const std::string& allowedCharacters)
{
    // New names are limited to 16 characters. The values are stored as well, for buttons that
    // ConfigureElement sets up later.
    mNameMaxLength = 16;
    mNameAllowedCharacters = allowedCharacters;
    for (auto& element : mElements)
        element->SetInputRestrictions(mNameMaxLength, mNameAllowedCharacters);
}

bool SimpleFilledComponent::IsEnabledInTree() const
{
    return EnabledWithAncestors(this);
}

void SimpleFilledComponent::RemoveFromParent()
{
    // JUCE only unlinks the panel here and does not delete it; whoever owns it still has to.
    if (juce::Component* parent = getParentComponent())
        parent->removeChildComponent(this);
}

// ---- Loading ---------------------------------------------------------------------------------------------------------

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    // The drawables loaded for the panel become templates for its buttons, and the panel no longer
    // holds them as its own.
    mElementDecorations = std::move(mDrawables);
    mDrawables.clear();
    if (mElemByRow >= 1)
    {
        // The gaps are taken off before dividing: a width of 430 with 4 in a row, padding 10 and
        // scale 1 gives (430 - 30) / 4 = 100. The check above keeps the divisor from being zero.
        const int width =
            static_cast<int>((getWidth() - (mElemByRow - 1) * mPadding * mScale) / static_cast<float>(mElemByRow));
        for (auto& decoration : mElementDecorations)
            decoration->ResizeDrawable(std::max(0, width), mItemHeight);
    }
}

void SimpleFilledComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    // A null root finds nothing and so ends in the exception below. The text input popup is not
    // checked in the same way, and its pointer can stay null.
    mMessagePopup = FindInTree<MessagePopup>(root, juce::String("MessagePopup"));
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    mTextInputPopup = FindInTree<TextInputPopup>(root, juce::String("TextInputPopup"));
    ScrollElements(false);
    // Has to be set before the layout call below, which would otherwise be skipped like the
    // earlier ones.
    mLayoutReady = true;
    mZoomable = findParentComponentOfClass<ZoomableComponent>();
    // The layouts asked for while the GUI was built were skipped, at a scale
    // not yet known: the first one runs now, or the elements keep that scale
    // until the next resize, which an editor opened at its size never gets.
    UpdateChildrenBounds();
}

// ---- Signals and slots -------------------------------------------------------------------------------------------

bool SimpleFilledComponent::CreateSignal(const std::string& name)
{
    // A generic lambda, because the holders differ in type: text, number or no value. Names not
    // handled here are passed on to the base class.
    const auto make = [&](auto& holder) { return DeclarativeUI::CreateNamedSignal(*this, name, holder); };
    if (name == "UpdateListenersColor")
        return make(mUpdateListenersColorSignal);
    if (name == "IsEmpty")
        return make(mIsEmptySignal);
    if (name == "Reorganized")
        return make(mReorganizedSignal);
    if (name == "ElementClicked")
        return make(mElementClickedSignal);
    if (name == "ElementClickedString")
        return make(mElementClickedStringSignal);
    if (name == "LastAdditionalElementClicked")
        return make(mLastAdditionalElementClickedSignal);
    if (name == "AddOrRemoveNames")
        return make(mAddOrRemoveNamesSignal);
    if (name == "SelectedNames")
        return make(mSelectedNamesSignal);
    if (name == "DisablePrevious")
        return make(mDisablePreviousSignal);
    if (name == "DisableNext")
        return make(mDisableNextSignal);
    if (name == "HideSeeAll")
        return make(mHideSeeAllSignal);
    return SmartComponent::CreateSignal(name);
}

bool SimpleFilledComponent::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    if (name == "FillWithNames")
        return slot.Text([this](const std::string& text) {
            const std::vector<std::string> names = SplitNames(text);
            FillWithNames(names, false, true);
            // Filling changes the texts but can leave a button on under its new name. The toggles
            // are therefore set afterwards, which selects the names just given.
            const std::set<std::string> wanted(names.begin(), names.end());
            for (auto& element : mElements)
                element->SetToggleState(wanted.count(element->GetText()) != 0);
        });
    if (name == "SelectedNames")
        return slot.Text([this](const std::string& text) {
            // The text is the whole selection: a button not named in it goes off, so an empty text
            // clears all of them.
            const std::vector<std::string> parts = SplitNames(text);
            const std::set<std::string> wanted(parts.begin(), parts.end());
            for (auto& element : mElements)
                element->SetToggleState(wanted.count(element->GetText()) != 0);
        });
    if (name == "ClearSelection")
        return slot.Void([this] { ClearSelection(false); });
    // Differs from ClearSelection only in the flag, which the method in this class ignores.
    if (name == "ClearSelectionAndRefilter")
        return slot.Void([this] { ClearSelection(true); });
    if (name == "SetTextColorActive")
        return slot.Text([this](const std::string& text) { SetTextColourActive(text); });
    if (name == "ScrollPrevious")
        return slot.Void([this] {
            ScrollElements(false);
            Reorganize();
        });
    if (name == "ScrollNext")
        return slot.Void([this] {
            ScrollElements(true);
            Reorganize();
        });
    if (name == "ShowAll")
        return slot.Int([this](int value) {
            // Without a row limit there is no shortened form to switch from. Otherwise only 1
            // means all, and a repeated value causes no new layout.
            if (mMaxRows == 0)
                return;
            const bool all = value == 1;
            if (all != mShowAll)
            {
                mShowAll = all;
                Reorganize();
            }
        });
    if (name == "FocusFirstButton")
        return slot.Int([this](int) { FocusFirstElement(true); });
    if (name == "GrabKeyboardFocus")
        return slot.Int([this](int) { GrabPanelFocus(); });
    return SmartComponent::CreateSlot(name);
}

// ---- Listener callbacks ----------------------------------------------------------------------------------------------

std::int64_t SimpleFilledComponent::IndexOf(const juce::Component* component) const
{
    // Compares addresses and not names. A component that is not an element, such as a title
    // button, gives -1.
    for (std::size_t i = 0; i < mElements.size(); ++i)
        if (mElements[i].get() == component)
            return static_cast<std::int64_t>(i);
    return -1;
}

void SimpleFilledComponent::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    const juce::Component::SafePointer<SimpleFilledComponent> alive(this);
    // The last element is an action: it sends its own signal and leaves the selection alone.
    if (mLastElement && mCount > 0 && IndexOf(component) == static_cast<std::int64_t>(mCount) - 1)
    {
        Emit(mLastAdditionalElementClickedSignal);
        return;
    }
    Button* button = nullptr;
    // A title button stands for its element, but it is a Button outside mElements and is therefore
    // found by its name.
    if (component->GetName().find(GetName() + " title ") != std::string::npos)
        button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        button = dynamic_cast<EditableButton*>(component);
    if (button == nullptr)
        return;
    // The command key counts only when both settings allow it.
    const bool commandDown =
        mCommandSelection && mMultipleSelectionUsingCommand && juce::ModifierKeys::currentModifiers.isCommandDown();
    // Copied, because a receiver of the signals below may delete the button along with the panel.
    const std::string text = button->GetText();
    // The state reported is that of the button clicked, which for a title is the title's own
    // toggle.
    AddOrRemoveName(button->GetToggleState(), text, commandDown, true);
    if (alive != nullptr)
        Emit(mElementClickedSignal);
    if (alive != nullptr)
        Emit(mElementClickedStringSignal, text);
}

void SimpleFilledComponent::OnMouseDoubleClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent& event)
{
    // The position is converted to the panel's coordinates, since the listeners get the panel as
    // the source and not the button.
    const juce::MouseEvent copy = event.getEventRelativeTo(this);
    NotifyListeners([this, &copy](DeclarativeUI::ISmartComponentListener* l) { l->OnMouseDoubleClick(this, copy); });
}

void SimpleFilledComponent::OnFocusGained(DeclarativeUI::SmartComponent* component)
{
    const std::int64_t index = IndexOf(component);
    // Focus on anything but an element leaves the remembered index unchanged.
    if (index >= 0)
        mFocusedIndex = static_cast<std::size_t>(index);
}

void SimpleFilledComponent::OnFocusLost(DeclarativeUI::SmartComponent* component)
{
    // With arrow keys a button gives up its claim to the focus once it loses it, so it is not a
    // stop again until something re-enables it.
    if (mArrowKeyNavigation && IndexOf(component) >= 0)
        component->setWantsKeyboardFocus(false);
}

std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    // Follows the same flag as UpdateElement, which enters the buttons in the accessibility layer
    // only without arrow keys. JUCE keeps the handler, so changing the flag later does not by
    // itself swap it.
    if (mArrowKeyNavigation)
        return std::make_unique<SimpleFilledComponentDefaultAH>(*this);
    return std::make_unique<SimpleFilledComponentIgnoredAH>(*this);
}
} // namespace Veloran::JuceVeloranLib

/*
 * Keeps a row of list items and the bound parameters in step in both directions. A click reaches
 * SetLastActive through a registered slot, which writes the current partial and the list's
 * selection to the parameters. A parameter change comes back through UpdateViewFromModel, and
 * UpdateItem derives the item's look and status afresh from the parameters. The blink timer
 * borrows the same items and hands them back to UpdateItem when a counter runs out.
 * UpdateAfterChildrenLoading has to run before InitAfterAllGUILoaded, because it sizes the status
 * list and saves the colours that the first update reads.
 */
#include "juceveloranlib/src/widgets/pedals/PartialSelector.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/buttons/ParameterClicks.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "PartialSelector.cpp";
// White with zero alpha: a foreground in this colour is invisible.
constexpr juce::uint32 kClearWhite = 0x00FFFFFFu;
// A counter loses one timer period per tick, so 800 at a period of 200 gives four blink steps, and
// 900 at 300 gives three.
constexpr int kBlinkMs = 800;
constexpr int kBlinkActiveMs = 900;
constexpr int kBlinkPeriod = 200;
constexpr int kBlinkActivePeriod = 300;
} // namespace

PartialSelector::PartialSelector(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, PartialSelectorAttributes attributes)
    : SCList(name), IViewControlled(generator, ids, this), mAttributes(std::move(attributes))
{
    RegisterSignal(kItemStatusSignal, &mItemStatus);
    RegisterSignal(kLastActiveSignal, &mLastActive);
    RegisterSlot<void(const std::string&, int)>("PartialSelect_LastActive",
                                                [this](const std::string&, int index) { SetLastActive(index); });
    // The second argument is ignored: the status is worked out from the parameters, not taken from
    // the sender.
    RegisterSlot<void(int, int)>("PartialSelect_UpdateItemStatus", [this](int index, int) { UpdateItem(index); });
    RegisterSlot<void()>("PartialSelect_SendAllStatus", [this] { UpdateAllItems(); });
    RegisterSlot<void(int)>("PartialSelect_Blink", [this](int index) { Blink(index); });
    RegisterSlot<void()>("PartialSelect_BlinkActive", [this] { BlinkActive(); });
    setWantsKeyboardFocus(false);
}

PartialSelector::~PartialSelector()
{
    // The Timer base is destroyed only after the members, so the timer is stopped while the
    // counters and the flasher still exist.
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> PartialSelector::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A single parameter is used only when no list is given; it then fills place 0, the current
    // partial, and the other places read as 0.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto find = [&](std::string_view attribute) { return UI::FindAttribute(attribute, node, style); };
    const auto flag = [&](std::string_view attribute) {
        const XmlTools::Attribute* a = find(attribute);
        return a != nullptr && AttributeReading::FlagOrConstant(a, "partialselector", context, name);
    };
    const auto text = [&](std::string_view attribute, const std::string& fallback) {
        const XmlTools::Attribute* a = find(attribute);
        return a != nullptr ? AttributeReading::Text(a, context) : fallback;
    };
    PartialSelectorAttributes attributes;
    // Text that is no number counts as 0 and a negative count is raised to 0, so the loops over
    // the partials then do nothing.
    if (const XmlTools::Attribute* a = find("nb-partial"))
        attributes.mCount = std::max(0, std::atoi(UI::ValueOf(a).c_str()));
    attributes.mAlphaMode = flag("uses-alphas");
    attributes.mFlashMode = flag("flash-partial");
    if (const XmlTools::Attribute* a = find("partial-img-path"))
    {
        attributes.mImageMode = true;
        attributes.mImageFolder = AttributeReading::Text(a, context);
        // The default suffix is the fallback of the three other suffixes read below, so image mode
        // cannot do without it.
        if (find("partial-default-img") == nullptr)
            throw CException("Partial Editor - Missing default image suffix", kSource, __LINE__);
        attributes.mDefaultSuffix = text("partial-default-img", "");
        attributes.mSelectedSuffix = text("partial-selected-img", attributes.mDefaultSuffix);
        attributes.mDisabledSuffix = text("partial-disabled-img", attributes.mDefaultSuffix);
        attributes.mActiveSuffix = text("partial-active-img", attributes.mDefaultSuffix);
    }
    else
    {
        const auto colour = [&](std::string_view attribute) {
            const XmlTools::Attribute* a = find(attribute);
            // A colour that is not given is fully transparent.
            return a != nullptr ? AttributeReading::Colour(a, context, name) : juce::Colour(0u);
        };
        attributes.mDefaultColour = colour("partial-default-color");
        attributes.mHoverColour = colour("partial-hover-color");
        attributes.mSelectedColour = colour("partial-selected-color");
        attributes.mActiveColour = colour("partial-active-color");
    }
    auto selector = std::make_unique<PartialSelector>(name, context.mControllerGenerator, ids, std::move(attributes));
    // Tested for presence first, because flag() turns an absent attribute into false and would
    // overwrite the list's own default.
    if (find("allow-empty-selection") != nullptr)
        selector->mAllowEmptySelection = flag("allow-empty-selection");
    // Only the element itself decides on multiple selection, never its style.
    if (const XmlTools::Attribute* a = node->first_attribute("allow-multiple-selection"))
        selector->mAllowMultipleSelection = AttributeReading::FlagOrConstant(a, "partialselector", context, name);
    if (find("multi-select-order") != nullptr)
        selector->mLastActiveFollowsSelection = flag("multi-select-order") ? 0 : 1;
    UI::ApplyParameterAttributes(node, name, context, params, *selector, true);
    return selector;
}

// Gives null for an index outside the items, so callers can pass -1 for "no partial" without a
// test of their own.
UI::SmartComponent* PartialSelector::Item(int index) const
{
    if (index < 0 || index >= ItemCount())
        return nullptr;
    return GetItems()[static_cast<std::size_t>(index)].mComponent;
}

int PartialSelector::IndexOf(const UI::SmartComponent* component) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i) == component)
            return i;
    return -1;
}

// Reading 0 beyond the bound list is what makes the mute and solo blocks optional: an item without
// them counts as neither muted nor soloed. Places are 64 bits wide because 3 * n leaves the 32-bit
// range for a count of 1000000000.
float PartialSelector::ValueAt(std::int64_t place)
{
    if (place < 0 || place >= static_cast<std::int64_t>(GetParamCount()))
        return 0.0f;
    const auto& param = GetParams()[static_cast<std::size_t>(place)];
    return param->mController != nullptr ? param->mController->GetValue() : 0.0f;
}

// State 0 of the parameter means "no partial", hence the minus one. With four partials there are
// five states: the value 0.5 is state 2, which is item 1. An unbound selector also answers -1.
int PartialSelector::CurrentIndex()
{
    if (GetParamCount() == 0 || GetParams().front()->mController == nullptr)
        return -1;
    return GetParams().front()->mController->GetDiscreteValueIndex() - 1;
}

void PartialSelector::WriteAt(std::int64_t place, float value)
{
    if (place < 0 || place >= static_cast<std::int64_t>(GetParamCount()))
        return;
    IParameterController* controller = GetParams()[static_cast<std::size_t>(place)]->mController.get();
    // Unchanged values are not written: the host hears only real edits.
    if (controller == nullptr || controller->GetValue() == value)
        return;
    // The write is wrapped in a gesture of its own, so one click that changes three parameters
    // gives three separate gestures.
    controller->BeginEdit();
    controller->SetValue(value, true);
    controller->EndEdit();
}

std::string PartialSelector::ImagePath(int index, const std::string& suffix) const
{
    // File names count from 1: index 2 with the suffix "_n" in the folder "parts" gives
    // "parts/3_n.png".
    return mAttributes.mImageFolder + "/" + std::to_string(index + 1) + suffix + ".png";
}

// Picks one look by priority: current, then selected, then the mute and solo state, with hover
// shown only on an item that is not disabled. The places follow from the count: with n = 4, item 2
// reads its selection at 3, its mute at 7 and its solo at 11.
void PartialSelector::UpdateItem(int i)
{
    UI::SmartComponent* item = Item(i);
    if (item == nullptr)
        return;
    const std::int64_t n = mAttributes.mCount;
    const int current = CurrentIndex();
    const bool selected = ValueAt(1 + i) != 0.0f;
    const float solo = ValueAt(2 * n + 1 + i);
    const float mute = ValueAt(n + 1 + i);
    // The saved colours exist only once the children are loaded and only for items below the
    // partial count; other items take the plain colours.
    const bool alpha = mAttributes.mAlphaMode && static_cast<std::size_t>(i) < mSavedForeground.size();
    juce::Colour colour = mAttributes.mDefaultColour;
    std::string suffix = mAttributes.mDefaultSuffix;
    // A disabled item also reports this status, so a listener cannot tell it from a normal one;
    // only the image suffix differs.
    int status = kStatusNormal;
    if (i == current)
    {
        if (alpha)
        {
            const juce::Colour saved = mSavedForeground[static_cast<std::size_t>(i)];
            item->mForegroundColour = saved;
            item->mForegroundGradientOn = true;
            Gradient gradient;
            gradient.mDirection = {0.0f, 0.0f, 0.0f, 1.0f};
            // The gradient stop takes three quarters of the saved alpha: 128 * 0.75 = 96, so
            // 0x80FF0000 becomes 0x60FF0000. The cast to an 8-bit value selects the withAlpha
            // overload that counts from 0 to 255 rather than the one that takes a fraction.
            const int scaled = std::min(255, static_cast<int>(std::lround(saved.getAlpha() * 0.75)));
            gradient.mStops = {{1.0f, saved.withAlpha(static_cast<juce::uint8>(scaled))}};
            item->mBackgroundGradient = gradient;
        }
        else
        {
            colour = mAttributes.mActiveColour;
            suffix = mAttributes.mActiveSuffix;
        }
        status = kStatusCurrent;
    }
    else
    {
        if (alpha)
        {
            // In alpha mode the foreground marks the current item, so it is hidden again on an
            // item that has lost that place.
            item->mForegroundColour = juce::Colour(kClearWhite);
            item->mForegroundGradientOn = false;
        }
        if (selected)
        {
            colour = alpha ? mSavedBackground[static_cast<std::size_t>(i)] : mAttributes.mSelectedColour;
            suffix = mAttributes.mSelectedSuffix;
            status = kStatusSelected;
        }
        else if (solo != 0.0f || (!mAnySolo && mute == 0.0f))
        {
            // Hover changes the colour and the reported status; in image mode the item keeps its
            // default picture.
            if (mHovered == i)
            {
                colour = mAttributes.mHoverColour;
                status = kStatusHovered;
            }
        }
        else
            suffix = mAttributes.mDisabledSuffix;
    }
    // The list is empty until the children are loaded, so an earlier update has nowhere to record
    // its status.
    if (static_cast<std::size_t>(i) < mStatuses.size())
        mStatuses[static_cast<std::size_t>(i)] = status;
    // A slot connected to the signal may delete the item, so the pointer is checked again before
    // the look is applied.
    const juce::Component::SafePointer<juce::Component> alive(item);
    UI::EmitSignal(&mItemStatus, i, status);
    if (alive == nullptr)
        return;
    if (mAttributes.mImageMode)
        item->SetDrawableImage("bg-image", ImagePath(i, suffix), true);
    else
        item->mBackgroundColour = colour;
    item->repaint();
}

void PartialSelector::UpdateAllItems()
{
    // Only the items that exist have a look.
    for (int i = 0; i < mAttributes.mCount && i < ItemCount(); ++i)
        UpdateItem(i);
}

// Expects the list's selection to be up to date already: it copies that selection to the
// parameters and does not change it. With four partials the accepted indexes are -1 to 3.
void PartialSelector::SetLastActive(int index)
{
    // -1 is "no partial"; lower indexes come from nowhere sensible.
    if (index >= mAttributes.mCount || index < -1)
        return;
    // Listeners hear the new index before any parameter is written, so a slot that reads the
    // parameters here still finds the old values.
    UI::EmitSignal(&mLastActive, index);
    if (GetParamCount() > 0 && GetParams().front()->mController != nullptr)
    {
        const std::int32_t count = GetParams().front()->mController->GetParamNbDiscreteValues();
        // Shifted by one because position 0 stands for "no partial": index 2 of a five-state
        // parameter gives 3 / 4 = 0.75. The clamp holds the value in range when the partial count
        // exceeds the parameter's states.
        WriteAt(0, std::clamp(ItemValue(index + 1, count), 0.0f, 1.0f));
    }
    const std::vector<int>& selection = GetSelection();
    // A count beyond the bound list has no parameters to write.
    const auto bound = static_cast<std::int64_t>(GetParamCount());
    for (int j = 0; j < mAttributes.mCount && 1 + j < bound; ++j)
    {
        const bool on = std::find(selection.begin(), selection.end(), j) != selection.end();
        // Deselected partials are written too; WriteAt drops the ones that already hold their
        // value.
        WriteAt(1 + j, on ? 1.0f : 0.0f);
    }
}

void PartialSelector::UpdateViewFromModel(std::uint32_t paramId)
{
    const std::int64_t n = mAttributes.mCount;
    // The search goes on after a match, so a parameter bound at several places refreshes all of
    // them.
    for (std::size_t place = 0; place < GetParamCount(); ++place)
    {
        if (GetParams()[place]->mParamId != paramId)
            continue;
        const auto p = static_cast<std::int64_t>(place);
        if (p == 0)
        {
            // The item that was current loses its look too.
            const int previous = std::exchange(mShownCurrent, CurrentIndex());
            UpdateItem(mShownCurrent);
            // With no previous partial this passes -1, which UpdateItem ignores.
            if (previous != mShownCurrent)
                UpdateItem(previous);
        }
        else if (p <= n)
            UpdateItem(static_cast<int>(p - 1));
        else if (p <= 3 * n)
        {
            // One solo changes the look of the other items, so the whole block is read again and
            // the items are refreshed together. Only a full 1.0 counts here, whereas UpdateItem
            // lets any solo value above 0 keep its own item enabled.
            mAnySolo = false;
            for (std::int64_t k = 0; k < n && 2 * n + 1 + k < static_cast<std::int64_t>(GetParamCount()); ++k)
                mAnySolo = mAnySolo || ValueAt(2 * n + 1 + k) == 1.0f;
            UpdateAllItems();
        }
    }
    repaint();
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    const std::size_t items = GetItems().size();
    // -1 marks an item whose status has not been reported yet.
    mStatuses.assign(items, -1);
    if (mAttributes.mAlphaMode)
    {
        // Items beyond the partial count keep their colours; missing items have none.
        mSavedForeground.clear();
        mSavedBackground.clear();
        for (std::size_t i = 0; i < items && static_cast<std::int64_t>(i) < mAttributes.mCount; ++i)
        {
            UI::SmartComponent* item = GetItems()[i].mComponent;
            // An item without a component still gets an entry, which keeps the saved colours
            // aligned with the item indexes. The foreground is cleared only after it has been
            // saved; the other order would save transparent white.
            mSavedForeground.push_back(item != nullptr ? item->mForegroundColour : juce::Colour(kClearWhite));
            mSavedBackground.push_back(item != nullptr ? item->mBackgroundColour : juce::Colour(kClearWhite));
            if (item != nullptr)
                item->mForegroundColour = juce::Colour(kClearWhite);
        }
    }
    if (mAttributes.mFlashMode)
    {
        ComponentFlasherAttributes flash;
        flash.mFlashColour = juce::Colour(0xFFFFFFFFu);
        flash.mFlashStrength = 1.0f;
        flash.mFadeInSteps = 2;
        flash.mFadeOutSteps = 4;
        flash.mRefreshRate = 20;
        flash.mRefreshColourOnFlash = true;
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + GetName(), flash);
        for (const SCList::Item& item : GetItems())
            mFlasher->AddComponent(item.mComponent, "bg-color", juce::Colour(kClearWhite));
    }
}

void PartialSelector::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SCList::InitAfterAllGUILoaded(root);
    const int current = CurrentIndex();
    // Remembered so that the first change of the current partial also refreshes the item that
    // loses its look.
    mShownCurrent = current;
    // Opening the editor writes nothing: the list takes the preset's selection
    // as it is, and only the current partial is announced.
    DeselectAll();
    for (int j = 0; j < mAttributes.mCount && j < ItemCount(); ++j)
        if (j != current && ValueAt(1 + j) != 0.0f)
            Select(j, false);
    // Selected after the others, so that the current partial ends up as the list's last active
    // item.
    Select(current, false);
    if (current < mAttributes.mCount)
        UI::EmitSignal(&mLastActive, current);
    for (int i = 0; i < ItemCount(); ++i)
        UpdateItem(i);
}

void PartialSelector::OnMouseEnter(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    SCList::OnMouseEnter(component, event);
    const int index = IndexOf(component);
    if (index < 0)
        return;
    // Set before the update, which reads it to choose the hover look.
    mHovered = index;
    if (index != GetLastActive())
        UpdateItem(index);
}

void PartialSelector::OnMouseExit(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    SCList::OnMouseExit(component, event);
    const int index = IndexOf(component);
    if (index < 0)
        return;
    // Cleared only if it still names this item, so a late exit cannot wipe out the hover of an
    // item entered in the meantime.
    if (mHovered == index)
        mHovered = -1;
    if (index != GetLastActive())
        UpdateItem(index);
}

void PartialSelector::StartBlinkTimer(int period)
{
    // A running blink keeps its period.
    if (!isTimerRunning())
        startTimer(period);
}

// Only arms the counter; the first visible change comes with the first timer tick. A repeated call
// starts the count again from 800.
void PartialSelector::Blink(int index)
{
    // Only the first items have a counter.
    if (index < 0 || index >= kBlinkCounters)
        return;
    mBlink[static_cast<std::size_t>(index)] = kBlinkMs;
    StartBlinkTimer(kBlinkPeriod);
}

// Without a current partial no counter is set, and the timer stops again at its next tick unless
// another item is blinking.
void PartialSelector::BlinkActive()
{
    const int current = CurrentIndex();
    for (int i = 0; i < ItemCount(); ++i)
        if (i == current && i < kBlinkCounters)
            mBlink[static_cast<std::size_t>(i)] = kBlinkActiveMs;
    StartBlinkTimer(kBlinkActivePeriod);
}

// Walks the counters of the blinking items. At a period of 200 a counter of 800 shows disabled,
// 600 active, 400 disabled and 200 active, because only 800 and 400 are multiples of 400. The
// fifth tick finds 0 and restores the item's own look.
void PartialSelector::timerCallback()
{
    // The interval reads 0 when the timer is stopped; at least 1 keeps the remainder below from
    // dividing by zero when a step is run by hand.
    const int period = std::max(1, getTimerInterval());
    bool any = false;
    for (int b = 0; b < kBlinkCounters; ++b)
    {
        int& counter = mBlink[static_cast<std::size_t>(b)];
        if (counter <= 0)
        {
            UpdateItem(b);
            continue;
        }
        // Set even on the step that uses up the counter, so that one more tick follows to restore
        // the look before the timer stops.
        any = true;
        UI::SmartComponent* item = Item(b);
        if (item != nullptr)
        {
            if (mFlasher != nullptr)
                mFlasher->FlashComponent(item);
            if (mAttributes.mImageMode)
            {
                const bool on = counter % (2 * period) != 0;
                item->SetDrawableImage(
                    "bg-image", ImagePath(b, on ? mAttributes.mActiveSuffix : mAttributes.mDisabledSuffix), true);
            }
            item->repaint();
        }
        counter -= period;
    }
    if (!any)
        stopTimer();
}
} // namespace Veloran::JuceVeloranLib

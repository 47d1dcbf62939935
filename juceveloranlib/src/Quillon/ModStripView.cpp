/*
 * Shows the routes of one modulation source in a fixed row of slots, whose widgets are found by
 * name in the loaded layout. The constructor works out the parameter ids for each destination, and
 * InitAfterAllGUILoaded collects the slots and fills them through Refresh. The amounts and
 * activations kept here decide which destinations get a slot; ShowDestination then binds that
 * slot's widgets to the route's parameters. RemoveDest closes the gap a removed route leaves and
 * resets the route, and signals tell others about the removal and whether the last slot is taken.
 */
#include "juceveloranlib/src/Quillon/ModStripView.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Quillon/ModulationMatrix.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "ModStripView.cpp";

// The names must stay in the order of the Role values, because a role is used as the index into
// mParamIds.
UI::ParamRoleSpecification Roles(const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    roles.mRoleNames = {"current-mod-src",   "current-mod-dest", "first-amount",  "first-activated",
                        "first-remap-curve", "first-sum-result", "preset-loading"};
    roles.mCount = roles.mRoleNames.size();
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    return roles;
}

// Binds the view's parameter n to the id and shows its value.
void Bind(UI::IViewControlled& view, std::int32_t index, std::uint32_t id)
{
    // The new id is set before the view is told of it, and the value is shown last. Binding to
    // kNoParam detaches the widget without reading a value.
    view.SetParamIdForIndex(index, id);
    view.OnParamIdForIndexChanged(index, id);
    if (id != UI::IViewControlled::kNoParam)
        view.UpdateViewFromModel(id);
}

// Gives null both when no descendant has the name and when the one found is of another type, so
// callers can't tell these cases apart.
template <class T>
T* Child(UI::SmartComponent& parent, const std::string& name)
{
    return dynamic_cast<T*>(parent.FindChild(name, true));
}
} // namespace

// Checks the roles first, since the parameters read next are looked up by them. The table sizes
// follow, then the ids built from those sizes, and last the binding and the starting state.
ModStripView::ModStripView(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const UI::ParamRoleSpecification& roles, const ModStripViewAttributes& attributes)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles),
      ISmartComponentListener(name + "_Listener"), ModStripViewAttributes(attributes)
{
    for (int role = 0; role < kRoleCount; ++role)
        CheckRequiredParameter(name, role);
    IParameterController& source = GetParameterController(mParamIds[kCurrentSrc]);
    IParameterController& destination = GetParameterController(mParamIds[kCurrentDest]);
    // The first entry of the source list is no source, so the count is one less: 5 discrete values
    // give mS = 4, indices 0 to 3 and list entries 1 to 4.
    mS = source.GetParamNbDiscreteValues() - 1;
    mD = destination.GetParamNbDiscreteValues() - 1;
    // Source entry s + 1 is read below: a larger index is refused here, not left to the notifier.
    if (mS <= 0 || mSrcIndex < 0 || mSrcIndex >= mS)
        throw CException(name + ": invalid src index : " + std::to_string(mSrcIndex), kSource, __LINE__);
    const std::vector<std::string> sources = source.GetItemTexts();
    mDestinationNames = destination.GetItemTexts();
    // The tables are filled in the order RouteId expects, which finds a table by its role's
    // distance from kFirstAmount.
    const Role tables[4] = {kFirstAmount, kFirstActivated, kFirstRemapCurve, kFirstSumResult};
    for (std::size_t t = 0; t < 4; ++t)
    {
        // With no destinations the id lists stay empty and the view is still built; it just has no
        // rows to show.
        if (mD <= 0)
        {
            VLOG("param", 4, "ModulationManager: out of range dest index.");
            continue;
        }
        for (int d = 0; d < mD; ++d)
            mRouteIds[t].push_back(ModulationPairParamId(
                mParamIds[tables[t]], mSrcIndex, d, static_cast<std::uint64_t>(mS), static_cast<std::uint64_t>(mD)));
    }
    // Amounts and activations are set and heard through this view's own binding.
    std::vector<std::uint32_t> bound = mRouteIds[0];
    bound.insert(bound.end(), mRouteIds[1].begin(), mRouteIds[1].end());
    if (!bound.empty())
        Init(bound);
    // mD is -1 when the destination has no discrete values; the clamp keeps that from turning into
    // a huge size. Until told otherwise, a destination is unassigned (neutral amount) but switched
    // on.
    mAmounts.assign(static_cast<std::size_t>(std::max(mD, 0)), ModulationMatrix::kNeutralAmount);
    mActivated.assign(static_cast<std::size_t>(std::max(mD, 0)), true);
    const auto item = static_cast<std::size_t>(mSrcIndex) + 1;
    // The bound check covers a text list shorter than the number of discrete values.
    mMorph = item < sources.size() && sources[item] == ModulationMatrix::kMorphSource;
    mMorphRows = ModulationMatrix::FindMorphRows(mDestinationNames, name);
}

ModStripView::~ModStripView() = default;

std::unique_ptr<ModStripView> ModStripView::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context,
                                                   const ModDestinationChoicesReader& reader)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    ModStripViewAttributes a;
    a.mSrcIndex = UI::GetRequiredAttributeAs<int>("src-index", node, style, context.mNumericConstants, name);
    // An attribute may stand on the node or in its predefined style; the fallback applies only
    // when both lack it.
    const auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? AttributeReading::FlagOrConstant(found, "mod-strip-view", context, name) : fallback;
    };
    a.mShowLastHelp = flag("show-last-help", true);
    a.mShowEmptyDests = flag("show-empty-dests", false);
    a.mHelpText = UI::GetAttributeOrDefault("help-text", node, style, a.mHelpText, context.mStringConstants);
    const std::string views = UI::GetAttributeOrDefault("views", node, style, "", context.mStringConstants);
    // Splits at commas and drops empty pieces: "A,,B" gives "A" and "B". Spaces are kept, so in
    // "A, B" the second name starts with a space and is looked up that way. Empty text runs the
    // loop once and adds nothing.
    std::size_t start = 0;
    while (start <= views.size())
    {
        std::size_t end = views.find(',', start);
        if (end == std::string::npos)
            end = views.size();
        if (end > start)
            a.mViews.push_back(views.substr(start, end - start));
        start = end + 1;
    }
    // The choice list is checked only; the notifier holds the one the strips use.
    if (const XmlTools::Node* choice = UI::FindChildElement(node, "choice"))
        (void)ModulationStrip::ReadDestinationChoices(choice, context, name, reader);
    return std::make_unique<ModStripView>(name, context.mControllerGenerator, Roles(params), a);
}

// Gives kNoParam for whatever has no id, which Bind takes as detaching. A role before kFirstAmount
// makes the difference negative; the cast turns it into a very large index, and the size check
// refuses it.
std::uint32_t ModStripView::RouteId(Role role, int destination) const
{
    const std::size_t table = static_cast<std::size_t>(role - kFirstAmount);
    if (table >= mRouteIds.size())
        return kNoParam;
    if (destination < 0 || destination >= mD)
    {
        VLOG("param", 4, "ModulationManager: out of range dest index.");
        return kNoParam;
    }
    const auto& ids = mRouteIds[table];
    return static_cast<std::size_t>(destination) < ids.size() ? ids[static_cast<std::size_t>(destination)] : kNoParam;
}

bool ModStripView::IsMorphRow(int destination) const
{
    return std::find(mMorphRows.begin(), mMorphRows.end(), destination) != mMorphRows.end();
}

// Morph rows come first, then the others in ascending order: with five destinations and morph rows
// 3 and 4 the order is 3, 4, 0, 1, 2. Refresh hands out slots in this order, so morph rows get
// theirs before the rest.
std::vector<int> ModStripView::GetDisplayOrder() const
{
    std::vector<int> order(mMorphRows.begin(), mMorphRows.end());
    for (int d = 0; d < mD; ++d)
        if (!IsMorphRow(d))
            order.push_back(d);
    return order;
}

// Out of range reads as neutral, the same as an unassigned destination.
float ModStripView::GetAmount(int destination) const
{
    return destination >= 0 && destination < mD ? mAmounts[static_cast<std::size_t>(destination)]
                                                : ModulationMatrix::kNeutralAmount;
}

// Only stores the value; the slots don't change until something like Refresh reads it.
void ModStripView::SetAmount(int destination, float amount)
{
    if (destination >= 0 && destination < mD)
        mAmounts[static_cast<std::size_t>(destination)] = amount;
}

// Stores the state without touching the widgets; UpdateSlotEnablement reads it when a slot is
// shown.
void ModStripView::SetActivated(int destination, bool on)
{
    if (destination >= 0 && destination < mD)
        mActivated[static_cast<std::size_t>(destination)] = on;
}

std::string ModStripView::GetDestinationDisplayName(int destination) const
{
    return ModulationMatrix::DestinationDisplayName(destination, mDestinationNames, mReplacements);
}

std::uint32_t ModStripView::GetDestinationParamId(int destination)
{
    // Without the notifier's choice tree the bound widgets stay unbound.
    if (mChooser == nullptr || destination < 0)
        return kNoParam;
    // The choice tree asks for the present value of each selector it needs, so the id holds for
    // this moment only. Bound widgets keep the old one until ShowDestination binds them again.
    return mChooser->GetParamId(static_cast<std::size_t>(destination), [this](std::uint32_t selector) {
        return GetGenerator()->CreateController(selector, this, this)->GetDiscreteValueIndex();
    });
}

// Rebuilds the slots in the order of the view names. A name without a component still takes up a
// slot, with all its pointers null. Where the component exists, its title and on/off button are
// required and the other widgets optional, so later code tests those for null.
void ModStripView::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    mSlots.clear();
    for (const std::string& view : mViews)
    {
        Slot slot;
        slot.mComponent = FindChild(view, true);
        if (slot.mComponent != nullptr)
        {
            UI::SmartComponent& c = *slot.mComponent;
            slot.mTitle = c.FindChild(view + " Title", true);
            if (slot.mTitle == nullptr)
                throw CException(view + " must have a child component named '" + view + " Title'", kSource, __LINE__);
            slot.mOnOff = Child<ButtonControlled>(c, view + " OnOff");
            if (slot.mOnOff == nullptr)
                throw CException(view + " must have a child component named '" + view + " OnOff'", kSource, __LINE__);
            slot.mAmount = Child<TextSlider>(c, view + " Amount");
            // The container counts only if it is the amount slider's direct parent; it is then
            // shown and hidden along with the slider.
            if (slot.mAmount != nullptr)
                if (UI::SmartComponent* container = Child<UI::SmartComponent>(c, view + " Amount Container"))
                    if (slot.mAmount->getParentComponent() == container)
                        slot.mAmountContainer = container;
            slot.mCurve = Child<CurveSlopeSlider>(c, view + " Curve");
            slot.mMin = Child<TextSlider>(c, view + " Min");
            slot.mMax = Child<TextSlider>(c, view + " Max");
            mSumMax = dynamic_cast<WithParamSum*>(slot.mMax) != nullptr;
            slot.mClose = Child<Button>(c, view + " Close");
            // Clicks on the close button arrive in OnClick, and OnComponentDeleted drops the
            // pointer when the button goes.
            if (slot.mClose != nullptr)
                slot.mClose->AddListener(this);
            slot.mOverlay = c.FindChild(view + " Overlay", true);
        }
        else
            mSumMax = false;
        mSlots.push_back(slot);
    }
    mHelp = FindChild(GetName() + " Help", true);
    Refresh();
}

// Pauses the slider's writing back when resume is false and lets it go on when true, forgetting
// the values written so far both times. Null and sliders without the sum feature are left alone.
void ModStripView::SuspendSum(TextSlider* max, bool resume)
{
    if (auto* sum = dynamic_cast<WithParamSum*>(max))
    {
        sum->mBackPropagation = resume;
        sum->ForgetWrittenValues();
    }
}

// Puts a destination into a slot: title, on/off button, then the sliders bound to its route. It
// makes no check for another slot showing the same destination.
void ModStripView::ShowDestination(std::size_t index, int destination)
{
    if (index >= mSlots.size() || mSlots[index].mComponent == nullptr)
        return;
    Slot& slot = mSlots[index];
    slot.mComponent->setVisible(true);
    slot.mTitle->SetText(GetDestinationDisplayName(destination));
    slot.mTitle->repaint();
    // Undoes the disabling that ClearSlot does for a visible empty slot.
    slot.mOnOff->setEnabled(true);
    Bind(*slot.mOnOff, 0, RouteId(kFirstActivated, destination));
    // For the morph source a morph row keeps its slot even at a neutral amount, and it gets no
    // on/off button.
    slot.mOnOff->setVisible(!(mMorph && IsMorphRow(destination)));
    // Has to come before UpdateSlotEnablement, which does nothing for a slot without a
    // destination.
    slot.mDestination = destination;
    UpdateSlotEnablement(index);
    if (slot.mAmount != nullptr)
    {
        Bind(*slot.mAmount, 0, RouteId(kFirstAmount, destination));
        slot.mAmount->repaint();
    }
    if (slot.mCurve != nullptr)
    {
        Bind(*slot.mCurve, 0, RouteId(kFirstRemapCurve, destination));
        slot.mCurve->repaint();
    }
    if (slot.mMax != nullptr)
    {
        // The sum is paused while its three ids change one by one. In between, the slider holds
        // ids of two different routes, and writing back then could put a value into the wrong
        // parameter.
        SuspendSum(slot.mMax, false);
        Bind(*slot.mMax, 0, RouteId(kFirstSumResult, destination));
        if (mSumMax)
        {
            Bind(*slot.mMax, 1, GetDestinationParamId(destination));
            Bind(*slot.mMax, 2, RouteId(kFirstAmount, destination));
        }
        SuspendSum(slot.mMax, true);
        slot.mMax->repaint();
    }
    if (slot.mMin != nullptr)
    {
        // The lower bound uses the same parameter as the sum's base at index 1, so moving it also
        // concerns the upper slider.
        Bind(*slot.mMin, 0, GetDestinationParamId(destination));
        slot.mMin->repaint();
    }
}

// Changes only the look of the slot. The callers empty mDestination beforehand, and the widgets
// keep their old ids until the next ShowDestination.
void ModStripView::ClearSlot(std::size_t index)
{
    if (index >= mSlots.size() || mSlots[index].mComponent == nullptr)
        return;
    Slot& slot = mSlots[index];
    if (!mShowEmptyDests)
    {
        slot.mComponent->setVisible(false);
        // A hidden slider is still bound to its last route, so its writing back is stopped.
        SuspendSum(slot.mMax, false);
        return;
    }
    slot.mComponent->setVisible(true);
    slot.mTitle->SetText(kEmptyTitle);
    slot.mTitle->repaint();
    slot.mOnOff->setEnabled(false);
    for (UI::SmartComponent* part :
         {static_cast<UI::SmartComponent*>(slot.mAmount), slot.mAmountContainer,
          static_cast<UI::SmartComponent*>(slot.mCurve), static_cast<UI::SmartComponent*>(slot.mMin),
          static_cast<UI::SmartComponent*>(slot.mMax)})
        if (part != nullptr)
            part->setVisible(false);
    SuspendSum(slot.mMax, false);
    if (slot.mOverlay != nullptr)
        slot.mOverlay->setVisible(true);
}

// Shows the slot's widgets again and enables them according to the stored activation. The on/off
// button is left out on purpose of this state: a route that is off can still be switched on with
// it.
void ModStripView::UpdateSlotEnablement(std::size_t index)
{
    if (index >= mSlots.size() || !mSlots[index].mDestination)
        return;
    Slot& slot = mSlots[index];
    const int d = *slot.mDestination;
    const bool on = d >= 0 && d < mD && mActivated[static_cast<std::size_t>(d)];
    slot.mTitle->setEnabled(on);
    for (TextSlider* slider : {slot.mAmount, slot.mMin, slot.mMax})
        if (slider != nullptr)
        {
            slider->setEnabled(on);
            slider->setVisible(true);
            slider->repaint();
        }
    if (slot.mAmountContainer != nullptr)
        slot.mAmountContainer->setVisible(true);
    if (slot.mCurve != nullptr)
    {
        slot.mCurve->setEnabled(on);
        slot.mCurve->setVisible(true);
    }
    // The overlay covers the slot exactly when the route is off.
    if (slot.mOverlay != nullptr)
        slot.mOverlay->setVisible(!on);
}

std::size_t ModStripView::UsedSlots() const
{
    return static_cast<std::size_t>(
        std::count_if(mSlots.begin(), mSlots.end(), [](const Slot& slot) { return slot.mDestination.has_value(); }));
}

void ModStripView::EmitLockSrc()
{
    // Refresh fills slots from the front and RemoveDest closes gaps, so the last slot alone tells
    // whether the row is full: with 3 of 4 taken it sends 0.
    EmitLockSrc(mSrcIndex, !mSlots.empty() && mSlots.back().mDestination.has_value() ? 1 : 0);
}

void ModStripView::EmitLockSrc(int source, int full)
{
    // The signal exists only after CreateSignal was asked for it by name.
    if (mLockSrc)
        (*mLockSrc)(source, full);
}

bool ModStripView::IsSlotFilled(std::size_t slot) const
{
    return slot < mSlots.size() && mSlots[slot].mDestination.has_value();
}

// An empty slot and an index out of range both give -1.
int ModStripView::GetSlotDestination(std::size_t slot) const
{
    return IsSlotFilled(slot) ? *mSlots[slot].mDestination : -1;
}

bool ModStripView::IsPresetLoading()
{
    return GetParameterController(mParamIds[kPresetLoading]).GetValue() > 0.5f;
}

// Removes a route and resets it. A destination without a slot changes nothing here, but both
// signals are still sent.
void ModStripView::RemoveDest(int destination)
{
    // An empty slot never matches, because an empty optional differs from every int, -1 included.
    const auto found = std::find_if(mSlots.begin(), mSlots.end(),
                                    [destination](const Slot& slot) { return slot.mDestination == destination; });
    if (found == mSlots.end())
    {
        EmitLockSrc();
        if (mSignalRemoveDest)
            (*mSignalRemoveDest)(destination);
        return;
    }
    const auto emptied = static_cast<std::size_t>(found - mSlots.begin());
    // Moves the later destinations up by one: removing 7 from 4, 7, 2 leaves 4, 2 and an empty
    // slot. Going forwards is essential, as each entry is read before it is overwritten.
    for (std::size_t k = emptied; k < mSlots.size(); ++k)
        mSlots[k].mDestination = k + 1 < mSlots.size() ? mSlots[k + 1].mDestination : std::nullopt;
    // Redraws from the gap on, since earlier slots haven't changed. This also binds the widgets to
    // their new routes before the removed route's parameters are reset below.
    for (std::size_t k = emptied; k < mSlots.size(); ++k)
    {
        if (mSlots[k].mDestination)
            ShowDestination(k, *mSlots[k].mDestination);
        else
            ClearSlot(k);
    }
    // The copies kept here are reset as well; otherwise the next Refresh would give the
    // destination a slot again.
    if (destination >= 0 && destination < mD)
    {
        mAmounts[static_cast<std::size_t>(destination)] = ModulationMatrix::kNeutralAmount;
        mActivated[static_cast<std::size_t>(destination)] = true;
    }
    const std::uint32_t amount = RouteId(kFirstAmount, destination);
    // The amount parameter is left alone when a choice tree is present and the upper slider
    // doesn't do the sum itself.
    if ((mSumMax || mChooser == nullptr) && amount != kNoParam)
        SetParamValue(amount, ModulationMatrix::kNeutralAmount, false);
    // The activation goes back to on, matching mActivated, so the route starts switched on when it
    // is next assigned.
    if (const std::uint32_t activated = RouteId(kFirstActivated, destination); activated != kNoParam)
        SetParamValue(activated, 1.0, false);
    UpdateHelpText();
    // Sent last, so that receivers find the slots already closed up.
    EmitLockSrc();
    if (mSignalRemoveDest)
        (*mSignalRemoveDest)(destination);
}

// Rebuilds the row from the stored amounts. With two slots, the order 3, 4, 0, 1, 2, a source
// other than morph and amounts set only for 1 and 4, slot 0 shows 4 and slot 1 shows 1. Without
// slots, the help text and lock signal are still updated.
void ModStripView::Refresh()
{
    if (!mSlots.empty())
    {
        // Destinations are emptied first, because ClearSlot leaves them in place.
        for (Slot& slot : mSlots)
            slot.mDestination.reset();
        for (std::size_t k = 0; k < mSlots.size(); ++k)
            ClearSlot(k);
        std::size_t counter = 0;
        for (const int d : GetDisplayOrder())
        {
            // Assigned destinations beyond the last slot are not shown, though their amounts stay
            // stored.
            if (counter >= mSlots.size())
                break;
            if (GetAmount(d) == ModulationMatrix::kNeutralAmount && !(mMorph && IsMorphRow(d)))
                continue;
            ShowDestination(counter++, d);
        }
    }
    UpdateHelpText();
    EmitLockSrc();
}

void ModStripView::UpdateHelpText()
{
    if (mHelp == nullptr)
        return;
    const std::size_t used = UsedSlots();
    const std::size_t count = mSlots.size();
    // With 2 of 4 slots used, the text ends in " (2/4) assigned". A full row shows nothing if
    // mShowLastHelp is off.
    if (used != count || mShowLastHelp)
        mHelp->SetText(mHelpText + " (" + std::to_string(used) + "/" + std::to_string(count) + ") assigned");
    else
        mHelp->SetText("");
    mHelp->repaint();
}

void ModStripView::AddRenamedElements(const std::string& text)
{
    if (text.empty())
        return;
    ModulationMatrix::MergeReplacementTexts(
        ModulationMatrix::ParseReplacementText(text, GetName(), "ModStrip ",
                                               "Veloran::JuceVeloranLib::Quillon::ModStripView::ParseReplacementText"),
        mDestinationNames, GetName(), mReplacements,
        "Veloran::JuceVeloranLib::Quillon::ModStripView::AddMainViewReplacementText");
    // Only titles on show need changing now; the others pick up the new names when ShowDestination
    // next runs.
    for (Slot& slot : mSlots)
        if (slot.mDestination && slot.mTitle != nullptr)
        {
            slot.mTitle->SetText(GetDestinationDisplayName(*slot.mDestination));
            slot.mTitle->repaint();
        }
}

// Waits for the end of a preset load instead of rebuilding on each change. mLoading holds the
// state at the previous notification, so for loading, loading, not loading only the third one
// refreshes.
void ModStripView::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    const bool loading = GetParameterController(paramId).IsLoadingPreset();
    if (!loading && mLoading)
        Refresh();
    // Covers the preset-loading parameter dropping to 0 while its controller still reports a load.
    // The two tests exclude each other, so one notification refreshes at most once.
    if (paramId == mParamIds[kPresetLoading] && loading && mLoading &&
        GetParameterController(paramId).GetValue() == 0.0f)
        Refresh();
    mLoading = loading;
}

void ModStripView::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    for (const Slot& slot : mSlots)
        if (slot.mClose != nullptr && slot.mClose == component && slot.mDestination)
        {
            // The destination is passed by value, so it stays the same while RemoveDest shifts the
            // slots. Returning at once keeps the loop from going on over changed slots.
            RemoveDest(*slot.mDestination);
            return;
        }
}

void ModStripView::OnComponentDeleted(UI::SmartComponent* component)
{
    for (Slot& slot : mSlots)
        if (slot.mClose == component)
            slot.mClose = nullptr;
}

bool ModStripView::CreateSignal(const std::string& name)
{
    if (name == "LockSrc")
        return UI::CreateNamedSignal(*this, name, mLockSrc);
    if (name == "SignalRemoveDest")
        return UI::CreateNamedSignal(*this, name, mSignalRemoveDest);
    return SmartComponent::CreateSignal(name);
}

bool ModStripView::CreateSlot(const std::string& name)
{
    // The callbacks can outlive the view: the safe pointer turns null when the component is
    // deleted, and a late call then does nothing.
    const juce::Component::SafePointer<ModStripView> self(this);
    if (name == "RemoveDest")
        return UI::NamedSlot(*this, name).Int([self](int destination) {
            if (self != nullptr)
                self->RemoveDest(destination);
        });
    if (name == "AddRenamedElements")
        return UI::NamedSlot(*this, name).Text([self](const std::string& text) {
            if (self != nullptr)
                self->AddRenamedElements(text);
        });
    return SmartComponent::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib::Quillon

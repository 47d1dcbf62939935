/*
 * Binds the widgets found by name in the loaded GUI to the parameter ids held by the mapping
 * manager, and turns clicks and keys into mapping edits. InitAfterAllGUILoaded has to find the
 * widgets first; until it has run to its end, Refresh, OnSlotCleared and keyPressed do nothing. An
 * edit goes to the manager, and Refresh then reads the selected slot and macro back to name, show
 * and toggle the destinations. The widget pointers are borrowed, so the deletion of one hooked
 * button drops the whole set until the next initialisation.
 */
#include "wrapperlib/src/GUI/MacroContentPanel.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
namespace UI = JuceVeloranLib::DeclarativeUI;
using JuceVeloranLib::Button;
using JuceVeloranLib::ISlider;
using JuceVeloranLib::TextBoxControlled;

namespace
{
// The top bit of an id takes no part in its slot number, so SlotOfId masks it off before dividing.
constexpr std::uint32_t kInternalBit = 0x80000000u;

// Gives null for a null parent, for a name that is not found and for a component of another type,
// so callers need a single test for all three.
template <class Kind>
Kind* FindAs(const UI::SmartComponent* parent, const std::string& name, bool recursive)
{
    return parent != nullptr ? dynamic_cast<Kind*>(parent->FindChild(name, recursive)) : nullptr;
}

// Turns a missing widget into an exception that names the member. The widgets the panel cannot
// work without go through here; those of the single macros do not and may stay null.
template <class Kind>
Kind& Require(Kind* found, const char* member)
{
    if (found == nullptr)
        VELORAN_THROW(std::string("Error in MacroContentPanel ") + member);
    return *found;
}

// The view is refreshed after the id is set, since it would otherwise go on showing the value of
// its former parameter. A null view is skipped, which lets callers pass optional widgets
// unchecked.
void Rebind(UI::IViewControlled* view, std::int32_t index, std::int32_t id)
{
    if (view == nullptr)
        return;
    view->SetParamIdForIndex(index, static_cast<std::uint32_t>(id));
    view->RefreshFromModel();
}

// With a stride of S, the ids from 2 * S up to 3 * S - 1 give slot 2, with or without the internal
// bit.
std::uint32_t SlotOfId(std::int32_t id)
{
    return (static_cast<std::uint32_t>(id) & ~kInternalBit) / kParamIdSlotStride;
}
} // namespace

// The manager is kept by reference and used again in the destructor, so it has to outlive the
// panel.
MacroContentPanel::MacroContentPanel(const std::string& name, ParamMappingMgr& manager)
    : SmartComponent(name), mListener(name + "_Listener", *this), mMappingMgr(manager)
{
    // A click on a destination grabs the focus for the panel so that keyPressed gets Delete and
    // Ctrl+A; a component has to want the focus to be given it.
    setWantsKeyboardFocus(true);
    mMappingMgr.SetMacroContentPanel(this);
}

MacroContentPanel::~MacroContentPanel()
{
    // The listener is a member and is destroyed before the base class is, so no button may still
    // hold it by then.
    Unhook();
    // Another panel may have registered itself since; its registration must stay.
    if (mMappingMgr.GetMacroContentPanel() == this)
        mMappingMgr.SetMacroContentPanel(nullptr);
}

// Takes the listener off the hooked buttons and forgets every widget pointer. A second call finds
// empty lists and does nothing. It leaves mInitialised alone, so the caller has to clear that.
void MacroContentPanel::Unhook()
{
    for (const DestinationWidgets& widgets : mDestinationWidgets)
        if (widgets.mContainer != nullptr)
            widgets.mContainer->RemoveListener(&mListener);
    if (mAddDestinationButton != nullptr)
        mAddDestinationButton->RemoveListener(&mListener);
    mAddDestinationButton = nullptr;
    mDestinationWidgets.clear();
    mMacroWidgets.clear();
}

bool MacroContentPanel::CreateSignal(const std::string& name)
{
    // Each holder is the member that will own the signal; names other than the three below go to
    // the base class.
    const auto make = [&](auto& holder) { return UI::CreateNamedSignal(*this, name, holder); };
    if (name == "OpenMacroPanel")
        return make(mOpenMacroPanel);
    if (name == "CloseMacroPanel")
        return make(mCloseMacroPanel);
    if (name == "OpenEditViewPanel")
        return make(mOpenEditViewPanel);
    return SmartComponent::CreateSignal(name);
}

bool MacroContentPanel::CreateSlot(const std::string& name)
{
    if (name == "QuitAssignMode")
        return UI::NamedSlot(*this, name).Void([this] { QuitAssignMode(); });
    return SmartComponent::CreateSlot(name);
}

void MacroContentPanel::EmitOpenEditViewPanel(std::int32_t slot)
{
    UI::EmitSignal(mOpenEditViewPanel, static_cast<int>(slot));
}

void MacroContentPanel::EmitOpenMacroPanel()
{
    UI::EmitSignal(mOpenMacroPanel);
}

void MacroContentPanel::EmitCloseMacroPanel()
{
    UI::EmitSignal(mCloseMacroPanel);
}

// The pointer leads into the manager's own records, which an edit may rebuild. Copy what is needed
// before calling anything that changes mappings.
const MappingFamily* MacroContentPanel::ShownFamily() const
{
    const std::int32_t slot = mMappingMgr.GetSelectedSlot();
    const std::int32_t macro = mMappingMgr.GetSelectedMacroIndex();
    if (slot < 0 || slot > 2 || macro < 0)
        return nullptr;
    return mMappingMgr.FindMacroFamily(mMappingMgr.GetSlot(static_cast<std::uint32_t>(slot)),
                                       static_cast<std::size_t>(macro));
}

// Slot 0 decides how many destinations and macros are looked up, whichever slot is shown later.
// Names count from 1 while the lists count from 0: "Macro Container 2" ends up at index 1. With no
// macro selected, or no family for it, the panel stays uninitialised. A second call starts afresh.
void MacroContentPanel::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    Unhook();
    mInitialised = false;
    const std::int32_t macro = mMappingMgr.GetSelectedMacroIndex();
    const MappingFamily* family =
        macro >= 0 ? mMappingMgr.FindMacroFamily(mMappingMgr.GetSlot(0), static_cast<std::size_t>(macro)) : nullptr;
    if (family == nullptr)
        return;
    for (std::size_t i = 1; i <= family->mMappingParamIds.size(); ++i)
    {
        const std::string n = std::to_string(i);
        DestinationWidgets widgets;
        widgets.mContainer = &Require(FindAs<Button>(this, "Macro Container " + n, false), "mButton");
        widgets.mContainer->AddListener(&mListener);
        // Stored before the other widgets are required: if one of those is missing and Require
        // throws, Unhook can still find this container and take the listener off it.
        mDestinationWidgets.push_back(widgets);
        DestinationWidgets& added = mDestinationWidgets.back();
        added.mMinKnob = &Require(FindAs<ISlider>(added.mContainer, "Macro Min " + n + " Knob", false), "mMinSlider");
        added.mMaxKnob = &Require(FindAs<ISlider>(added.mContainer, "Macro Max " + n + " Knob", false), "mMaxSlider");
        // The knobs are direct children of the container, but the macro view and the envelope
        // editor may sit at any depth below the panel.
        added.mMacroView =
            &Require(FindAs<ISlider>(this, "Macro Envelope " + n + " Macro View", true), "mMacroViewSlider");
        added.mEnvelopeEditor = &Require(
            FindAs<JuceVeloranLib::BasicMultiPointEnvelopEditor>(this, "Macro Envelope " + n + " Editor", true),
            "mMacroEnv");
    }
    // A null root ends in the same exception as a missing "macroPanel".
    UI::SmartComponent* macroPanel = root != nullptr ? root->FindChild("macroPanel", true) : nullptr;
    Require(macroPanel, "parent");
    for (std::size_t j = 1; j <= mMappingMgr.GetSlot(0).mMacroParamIds.size(); ++j)
    {
        const std::string n = std::to_string(j);
        // Any of these four may be null, so each use checks for it. Their order has to match the
        // fields of MacroWidgets.
        mMacroWidgets.push_back({FindAs<ISlider>(macroPanel, "Macro " + n + " Knob", true),
                                 FindAs<TextBoxControlled>(macroPanel, "Macro " + n + " Name", true),
                                 FindAs<ISlider>(root, "Toolbar_Macros " + n + " Slider", true),
                                 FindAs<ISlider>(root, "Info Macro " + n + " Knob", true)});
    }
    mAddDestinationButton =
        &Require(FindAs<Button>(macroPanel, "Panel Macro Add Destination", true), "mAddDestination");
    mAddDestinationButton->AddListener(&mListener);
    // Set last, so that an exception above leaves the panel marked as uninitialised.
    mInitialised = true;
}

// The family's lists run in parallel: the same entry index picks the minimum, maximum, source and
// envelope of one destination.
void MacroContentPanel::RebindDestination(const DestinationWidgets& widgets, const MappingFamily& family,
                                          std::size_t entry)
{
    // A list too short for this entry gives kNoParam, which takes the widget off its former
    // parameter instead of leaving it there.
    const auto at = [entry](const std::vector<std::int32_t>& list) {
        return entry < list.size() ? list[entry] : kNoParam;
    };
    Rebind(widgets.mMinKnob, 0, at(family.mMinValueParamIds));
    Rebind(widgets.mMaxKnob, 0, at(family.mMaxValueParamIds));
    Rebind(widgets.mMacroView, 0, at(family.mSourceIds));
    if (widgets.mEnvelopeEditor == nullptr || entry >= family.mEnvelopes.size())
        return;
    const MappingEnvelope& envelope = family.mEnvelopes[entry];
    // Only points with both an x and a y count, up to kMaxEnvelopePoints: 4 x ids and 3 y ids make
    // 3 points.
    const auto points = static_cast<std::int32_t>(std::min<std::uint64_t>(
        std::min(envelope.mXCount, envelope.mYCount), static_cast<std::uint64_t>(kMaxEnvelopePoints)));
    // The editor's indices alternate x and y, and the size parameter follows the last pair. With 3
    // points, x takes 0, 2, 4, y takes 1, 3, 5 and the size takes 6.
    for (std::int32_t k = 0; k < points; ++k)
    {
        widgets.mEnvelopeEditor->SetParamIdForIndex(2 * k, static_cast<std::uint32_t>(envelope.mXParamIds[k]));
        widgets.mEnvelopeEditor->SetParamIdForIndex(2 * k + 1, static_cast<std::uint32_t>(envelope.mYParamIds[k]));
    }
    widgets.mEnvelopeEditor->SetParamIdForIndex(2 * points, static_cast<std::uint32_t>(envelope.mSizeParamId));
    widgets.mEnvelopeEditor->UpdateAllParams();
}

// Covers the macro knobs and name boxes only. A macro for which the slot has no id keeps its
// former binding.
void MacroContentPanel::RebindMacros(std::uint32_t slot)
{
    const SlotMappingData& data = mMappingMgr.GetSlot(slot);
    for (std::size_t i = 0; i < mMacroWidgets.size(); ++i)
    {
        if (i < data.mMacroParamIds.size())
            Rebind(mMacroWidgets[i].mMacroKnob, 0, data.mMacroParamIds[i]);
        if (i < data.mMacroNameParamIds.size())
            Rebind(mMacroWidgets[i].mNameBox, 0, data.mMacroNameParamIds[i]);
    }
}

// Brings the whole panel in line with the manager's selection. While RemoveDestination is editing,
// mRemoving makes this return at once, so the panel is not redrawn from a half-finished change.
void MacroContentPanel::Refresh()
{
    if (!mInitialised || mRemoving)
        return;
    const bool prefixes = mMappingMgr.ArePartPrefixesShown();
    // This call with false comes ahead of the calls with true made below for each target found, so
    // that those have the last word.
    mMappingMgr.NotifyMacroAssignedParamIdChanged(-1, false);
    const MappingFamily* shown = ShownFamily();
    if (shown == nullptr)
    {
        for (const DestinationWidgets& widgets : mDestinationWidgets)
            widgets.mContainer->Hide();
        return;
    }
    // Rebinding may make the manager rebuild its records: work on a copy.
    const MappingFamily family = *shown;
    // A family was found, so the slot is within 0 to 2 and the unsigned cast further down cannot
    // wrap.
    const std::int32_t slot = mMappingMgr.GetSelectedSlot();
    if (slot != 0 && mMappingMgr.GetEditedSlot() == 0)
        mMappingMgr.SetMapAssignMode(false);
    const std::int32_t target = mMappingMgr.GetCurrentMapAssignTarget();
    // Mappings beyond the number of containers have no widgets and are passed over.
    const std::size_t n = std::min(family.mSourceIds.size(), mDestinationWidgets.size());
    if (n > 0)
        mMappingMgr.SetSelectedMappingParam(family.mSourceIds[0]);
    bool anyShown = false;
    for (std::size_t i = 0; i < n; ++i)
    {
        const DestinationWidgets& widgets = mDestinationWidgets[i];
        RebindDestination(widgets, family, i);
        std::int32_t d = kNoParam;
        const bool found = mMappingMgr.FindMappingTarget(family.mSourceIds[i], d, i) && d != kNoParam;
        std::string name = found ? mMappingMgr.GetMappingDisplayName(d, false) : std::string();
        std::string prefix;
        if (found)
        {
            // With prefixes on, an ordinary target in slot 2 reads "P2 " and its name. One with
            // several mappings of its own in slot 1 or 2 counts as a macro and takes the part's
            // name for that macro, if there is one. Targets in slot 0 get no prefix.
            const std::uint32_t s = SlotOfId(d);
            const auto partPrefix = [&] { return prefixes ? "P" + std::to_string(s) + " " : std::string(); };
            const bool macro = mMappingMgr.HasSeveralMappings(d);
            if (macro && (s == 1 || s == 2))
            {
                const SlotMappingData& part = mMappingMgr.GetSlot(s);
                const auto at = std::find(part.mMacroParamIds.begin(), part.mMacroParamIds.end(), d);
                const auto position = static_cast<std::size_t>(at - part.mMacroParamIds.begin());
                // The end test has to come first: for an id that is not in the list, the position
                // equals the list's size and names no macro.
                if (at != part.mMacroParamIds.end() && position < part.mMacroNames.size() &&
                    !part.mMacroNames[position].empty())
                    name = part.mMacroNames[position];
                prefix = partPrefix();
            }
            else if (!macro && s != 0)
                prefix = partPrefix();
        }
        widgets.mContainer->SetText(prefix + name);
        widgets.mContainer->repaint();
        // Has to run before the toggle state is set, because that reads isVisible. A destination
        // without a name is hidden.
        widgets.mContainer->ShowIf(name.empty() ? 0 : 1);
        anyShown = anyShown || !name.empty();
        // An entry without a target holds kNoParam in d, so a target of kNoParam must not count as
        // a match.
        widgets.mContainer->SetToggleState(widgets.mContainer->isVisible() && target != kNoParam && d == target);
        if (found)
            mMappingMgr.NotifyMacroAssignedParamIdChanged(d, true);
    }
    RebindMacros(static_cast<std::uint32_t>(slot));
    const std::int32_t macro = mMappingMgr.GetSelectedMacroIndex();
    if (macro >= 0 && static_cast<std::size_t>(macro) < mMacroWidgets.size())
    {
        const MacroWidgets& widgets = mMacroWidgets[static_cast<std::size_t>(macro)];
        if (widgets.mToolbarSlider != nullptr)
            widgets.mToolbarSlider->setEnabled(anyShown);
        if (widgets.mInfoKnob != nullptr)
            widgets.mInfoKnob->setEnabled(anyShown);
    }
}

// Acts only when the cleared slot is the one shown, and moves the widgets back to the parameters
// of slot 0. The macros are rebound even if slot 0 has no family for the selected macro.
void MacroContentPanel::OnSlotCleared(std::uint32_t slot)
{
    const std::int32_t shownSlot = mMappingMgr.GetSelectedSlot();
    if (!mInitialised || slot == 0 || shownSlot < 0 || shownSlot > 2 ||
        static_cast<std::int32_t>(slot) != mMappingMgr.GetSlot(static_cast<std::uint32_t>(shownSlot)).mSlotIndex)
        return;
    const std::int32_t macro = mMappingMgr.GetSelectedMacroIndex();
    const MappingFamily* family =
        macro >= 0 ? mMappingMgr.FindMacroFamily(mMappingMgr.GetSlot(0), static_cast<std::size_t>(macro)) : nullptr;
    if (family != nullptr)
    {
        const MappingFamily copy = *family;
        const std::size_t n = std::min(copy.mSourceIds.size(), mDestinationWidgets.size());
        for (std::size_t i = 0; i < n; ++i)
            RebindDestination(mDestinationWidgets[i], copy, i);
    }
    RebindMacros(0);
}

// While MIDI learn is on, every macro's slider and info knob is enabled, assigned or not;
// otherwise only those of assigned macros are.
void MacroContentPanel::UpdateMacroEnabling()
{
    const std::int32_t slot = mMappingMgr.GetSelectedSlot();
    if (slot < 0 || slot > 2)
        return;
    const bool learn = mMappingMgr.IsMidiLearnOn();
    for (std::size_t i = 0; i < mMacroWidgets.size(); ++i)
    {
        const bool enabled = learn || mMappingMgr.IsMacroAssigned(i);
        if (mMacroWidgets[i].mToolbarSlider != nullptr)
            mMacroWidgets[i].mToolbarSlider->setEnabled(enabled);
        if (mMacroWidgets[i].mInfoKnob != nullptr)
            mMacroWidgets[i].mInfoKnob->setEnabled(enabled);
    }
    // A hidden panel can skip this, as OnVisibilityChanged refreshes it when it shows again.
    if (isShowing())
        Refresh();
}

bool MacroContentPanel::IsAddDestinationButtonOn() const
{
    return mAddDestinationButton != nullptr && mAddDestinationButton->GetToggleState();
}

void MacroContentPanel::SetAddDestinationButton(bool on)
{
    if (mAddDestinationButton != nullptr)
        mAddDestinationButton->SetToggleState(on);
}

void MacroContentPanel::RepaintAddDestinationButton()
{
    if (mAddDestinationButton != nullptr)
        mAddDestinationButton->repaint();
}

// Setting the entry's target to kNoParam is what removes the mapping. Refresh is blocked
// meanwhile, so the caller has to call it afterwards.
void MacroContentPanel::RemoveDestination(std::int32_t sourceId, std::size_t entryIndex)
{
    mRemoving = true;
    mMappingMgr.SetCurrentMapAssignTarget(kNoParam);
    mMappingMgr.SetMapping(sourceId, kNoParam, static_cast<std::int32_t>(entryIndex));
    mMappingMgr.MarkPresetModifiedFromView();
    mRemoving = false;
}

void MacroContentPanel::StartAddDestination()
{
    const std::int32_t slot = mMappingMgr.GetSelectedSlot();
    mMappingMgr.SetCurrentEditedSlot(slot);
    // The signal goes out through the panel registered with the manager, which need not be this
    // one.
    if (IMacroContentPanel* panel = mMappingMgr.GetMacroContentPanel())
        panel->EmitOpenEditViewPanel(slot);
    mMappingMgr.SetMapAssignMode(true);
    mMappingMgr.SetCurrentMapAssignTarget(kNoParam);
    mMappingMgr.NotifyMacroAssignedParamIdChanged(-1, false);
}

// Leaves the refresh to the caller, because hiding the panel also ends an assignment and has
// nothing to redraw.
void MacroContentPanel::EndAssignment()
{
    if (IsAddDestinationButtonOn())
        SetAddDestinationButton(false);
    mMappingMgr.SetMapAssignMode(false);
    mMappingMgr.SetCurrentMapAssignTarget(kNoParam);
    mMappingMgr.NotifyMacroAssignedParamIdChanged(-1, false);
}

void MacroContentPanel::QuitAssignMode()
{
    EndAssignment();
    Refresh();
}

void MacroContentPanel::OnVisibilityChanged(bool showing)
{
    SmartComponent::OnVisibilityChanged(showing);
    // While the component is still being built, hiding it does not touch the manager's assign
    // mode.
    if (showing)
        Refresh();
    else if (!mBeingBuilt)
        EndAssignment();
}

void MacroContentPanel::OnComponentClicked(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    // The null test matters: without it, a null component would match an add button that is not
    // there.
    if (component != nullptr && component == mAddDestinationButton)
    {
        if (mMappingMgr.IsMappingInProgress())
            EndAssignment();
        else
            StartAddDestination();
        Refresh();
        return;
    }
    const MappingFamily* family = ShownFamily();
    if (family == nullptr)
        return;
    // Copied, since the calls below and the menu's choice may change the manager's records.
    const std::vector<std::int32_t> sources = family->mSourceIds;
    if (event.mods.isRightButtonDown())
    {
        const std::size_t n = std::min(sources.size(), mDestinationWidgets.size());
        for (std::size_t i = 0; i < n; ++i)
        {
            Button* container = mDestinationWidgets[i].mContainer;
            if (container != component)
                continue;
            juce::PopupMenu menu;
            menu.addItem(1, "Delete");
            const std::int32_t source = sources[i];
            // The choice arrives through the callback, so position and source id are captured by
            // value. A menu dismissed without a choice gives 0 and changes nothing.
            JuceVeloranLib::ShowMenuAt(menu, juce::PopupMenu::Options().withMinimumWidth(container->getWidth()),
                                       *container, [this, i, source](int chosen) {
                                           if (chosen != 1)
                                               return;
                                           VLOG("gui", kLogInfo, "Right-Click - Delete Mapping ", i + 1);
                                           RemoveDestination(source, i);
                                           Refresh();
                                       });
            return;
        }
        return;
    }
    // The containers act as a radio group that can also be empty: the clicked one sets the assign
    // target, or clears it if the click switched it off, and the others go off.
    for (std::size_t i = 0; i < mDestinationWidgets.size(); ++i)
    {
        Button* container = mDestinationWidgets[i].mContainer;
        if (container == component)
        {
            std::int32_t target = kNoParam;
            if (container->GetToggleState())
            {
                grabKeyboardFocus();
                // The lookup may have written to target even when it reports failure, so it is set
                // back.
                if (i >= sources.size() || !mMappingMgr.FindMappingTarget(sources[i], target, i))
                    target = kNoParam;
            }
            mMappingMgr.SetCurrentMapAssignTarget(target);
        }
        else if (container->GetToggleState())
            container->SetToggleState(false);
    }
}

// The button being deleted must not be called any more, hence the add button's pointer is cleared
// first and the container is left out of the loop. The remaining buttons are unhooked and all
// pointers dropped.
void MacroContentPanel::OnComponentDeleted(UI::SmartComponent* component)
{
    if (component == mAddDestinationButton)
        mAddDestinationButton = nullptr;
    for (const DestinationWidgets& widgets : mDestinationWidgets)
        if (widgets.mContainer != nullptr && widgets.mContainer != component)
            widgets.mContainer->RemoveListener(&mListener);
    if (mAddDestinationButton != nullptr)
        mAddDestinationButton->RemoveListener(&mListener);
    mAddDestinationButton = nullptr;
    mDestinationWidgets.clear();
    mMacroWidgets.clear();
    mInitialised = false;
}

// Returning false lets the key travel on to other handlers. Delete and Ctrl+A count as used even
// when there is no destination to act on.
bool MacroContentPanel::keyPressed(const juce::KeyPress& key)
{
    const MappingFamily* family = ShownFamily();
    if (!mInitialised || family == nullptr)
        return false;
    const std::vector<std::int32_t> sources = family->mSourceIds;
    const std::size_t n = std::min(sources.size(), mDestinationWidgets.size());
    if (key.getKeyCode() == juce::KeyPress::deleteKey)
    {
        for (std::size_t j = 0; j < n; ++j)
            if (mDestinationWidgets[j].mContainer->GetToggleState())
                RemoveDestination(sources[j], j);
        // Called once after the loop: it sets the toggle states anew from the assign target, which
        // RemoveDestination clears, so an earlier call would lose the rest of the selection.
        Refresh();
        return true;
    }
    const int code = key.getKeyCode();
    if ((code == 'A' || code == 'a') && key.getModifiers().isCtrlDown())
    {
        if (n > 0)
        {
            // The first destination decides for all: with the first off and the second on, both go
            // on, and the next press turns both off. The assign target is not changed here.
            const bool on = !mDestinationWidgets[0].mContainer->GetToggleState();
            for (std::size_t j = 0; j < n; ++j)
                mDestinationWidgets[j].mContainer->SetToggleState(on);
        }
        return true;
    }
    return false;
}
} // namespace Veloran::WrapperLib

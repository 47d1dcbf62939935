// The reserved parameters that are commands rather than sound: hardware
// controllers, the host and the component itself browse and load presets,
// browse and apply filters, step octaves, select parts, change editor
// settings and light the keys of a host keyboard through them.

#include "basictools/Log.h"
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::BrowseItemDisplayEntry;
using JuceVeloranLib::BuildDisplayPayload;
using JuceVeloranLib::FormatParameterDisplay;
using JuceVeloranLib::PresetBrowserController;
using JuceVeloranLib::SBrowserRow;

// Turns changes of reserved parameters into actions on the preset browser, the editor, the
// hardware display and the host's key lights. ParamChangedNotification catches what a command
// throws, and DispatchControllerCommand compares the id with one reserved parameter after another,
// handing over to DispatchBrowserCommand and at last to DispatchKeyLightCommand; the first match
// ends the search. The origin of a change decides whether many of the commands act at all. A
// command that has to reset its own parameter goes through RequestFollowUpEdit, which queues the
// edit while that parameter is still being changed, and RunFollowUpEdits works the queue off
// later.
constexpr ChangeSource kOriginHost = 0;
constexpr ChangeSource kOriginComponent = 2;
constexpr ChangeSource kOriginEngine = 3;
constexpr ChangeSource kOriginLearnedController = 5;
constexpr ChangeSource kOriginRawController = 6;

constexpr const char* kNoBrowserError = "The preset Browser Controller hasn't been created yet";
constexpr const char* kStatsCategory = "HW";
// The rest position of a relative encoder as a unit value, about 0.504. It is compared for exact
// equality, so the value written back must be this same constant.
constexpr float kEncoderCentre = 64.0f / 127.0f;
constexpr std::uint32_t kKeyCount = 128;
constexpr int kLongPressMs = 1000;

// The controller whose display marks the filter kind on its second line.
constexpr const char* kCompactControllerMk3Name = "Trelvo Compact Mk3";

// Key-light codes of a host keyboard.
constexpr std::uint8_t kKeyLower = 1;
constexpr std::uint8_t kKeyUpper = 6;
constexpr std::uint8_t kKeyAccent = 10;
constexpr std::uint8_t kKeyPlain = 16;
constexpr std::uint8_t kKeyOff = 17;

// Held flags of the previous, next and validate buttons among the browser's
// hardware button states (the tab states take the others).
constexpr std::size_t kPreviousHeld = JuceVeloranLib::PresetBrowserController::kPreviousHeldButton;
constexpr std::size_t kNextHeld = JuceVeloranLib::PresetBrowserController::kNextHeldButton;
constexpr std::size_t kValidateHeld = JuceVeloranLib::PresetBrowserController::kValidateHeldButton;

// A hardware button's state in the browser follows the button whatever
// happens; then the browser may take the press or release over, and the
// component does nothing more with it.
bool BrowserTakesButton(PresetBrowserController& browser, std::size_t state, bool pressed)
{
    browser.GetHardwareButtons()[state] = pressed;
    return browser.HandleHardwareButton(pressed);
}

// The item a value selects in a list of count items.
std::size_t ListIndex(std::size_t count, float value)
{
    // An empty list also gives 0, so a caller that indexes with the result has to check for
    // emptiness first.
    if (count < 1)
        return 0;
    // With 5 items, 0.5 scales to 2.5 and selects item 2; 1.0 scales to 5 and is held at item 4.
    const float scaled = static_cast<float>(count) * value;
    // Written as a negation so that NaN is caught too; converting it to an integer would be
    // undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count))
        return count - 1;
    return static_cast<std::size_t>(scaled);
}

// A reserved parameter that has no id matches nothing.
bool Is(ParamId id, std::optional<ParamId> reserved)
{
    return reserved && *reserved == id;
}

// The lower bound is tested first because the subtraction is unsigned and would wrap. With a first
// id of 100 and a range of 128, ids 100 to 227 match.
bool Within(ParamId id, std::optional<ParamId> first, std::uint32_t range)
{
    return first && id >= *first && id - *first < range;
}

// Throws both without a preset manager and when its browser controller is of another type. Inside
// a command the exception ends in ParamChangedNotification, where it is logged.
PresetBrowserController& RequireBrowser(PresetManager* manager)
{
    auto* browser =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetPresetBrowserController()) : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserError);
    return *browser;
}

// The current selection as the controller display shows it.
SBrowserRow SelectedItem(PresetBrowserController& browser)
{
    if (browser.IsTreeBrowsing() || browser.IsPlaylistModeActive())
        return browser.GetBrowsingDisplay();
    JuceVeloranLib::PresetBrowserModel& model = browser.GetModel();
    // Selecting a row to read it may move the selection, so the old value, even a negative one, is
    // put back afterwards.
    const std::int32_t kept = model.mSelectedRow;
    // A negative selected row means that nothing is selected, and the model's current index is
    // used in its place.
    const SBrowserRow row = model.SelectRow(kept >= 0 ? kept : model.mCurrentIndex);
    model.mSelectedRow = kept;
    return row;
}

// The list view, when it exists but is not on screen, takes the new selection.
void UpdateHiddenListView(PresetBrowserController& browser)
{
    // A view that does not exist needs no update, and while the toolbar popup is showing the list
    // is left alone.
    if (browser.GetBrowser() != nullptr && !browser.IsToolbarPopupShowing())
        browser.UpdatePresetList(false, false);
}
} // namespace

void BaseController::SendKeyStateToHost(std::uint32_t key, bool pressed)
{
    // The range is tested before the key is narrowed to a byte; otherwise key 256 would light key
    // 0.
    if (key < kKeyCount)
        mNksNotifier.NotifyHostCode19(static_cast<std::uint8_t>(key), pressed ? 1 : 0);
}

void BaseController::SendKeyColourToHost(std::uint32_t key, std::uint8_t code)
{
    if (key < kKeyCount)
        mNksNotifier.NotifyHostCode20(static_cast<std::uint8_t>(key), code);
}

void BaseController::AnnounceForAccessibility(const std::string& text)
{
    if (IsAccessibilityEnabled())
        juce::AccessibilityHandler::postAnnouncement(juce::String::fromUTF8(text.c_str()),
                                                     juce::AccessibilityHandler::AnnouncementPriority::medium);
}

std::string BaseController::CurrentPresetDisplayText(PresetBrowserController& browser)
{
    // The browser's texts mark the current preset ("*").
    return browser.IsPlaylistModeActive() ? browser.GetDisplayTextFor(browser.GetBrowsingDisplay())
                                          : browser.GetCurrentPresetDisplayText();
}

// Current shows the loaded preset, any other choice the item that is selected in the browser,
// which is also announced. An item without a preset name leaves the display as it is.
void BaseController::ShowPresetOnDisplay(DisplayedPreset shown)
{
    if (mPresetManager == nullptr)
        return;
    PresetBrowserController& browser = RequireBrowser(mPresetManager.get());
    if (shown == DisplayedPreset::Current)
    {
        // Before a preset with a name is loaded there is nothing to show, and the old text stays.
        if (!browser.GetCurrentPresetId().mName.empty())
            SendHardwareDisplayText(CurrentPresetDisplayText(browser));
        return;
    }
    // The mark is left out just for a playlist that is not being browsed as a tree.
    const bool mark = !browser.IsPlaylistModeActive() || browser.IsTreeBrowsing();
    const SBrowserRow item = SelectedItem(browser);
    if (item.mPresetName.empty())
        return;
    browser.AnnounceBrowsing(item);
    SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(item), mark, false, 0));
}

// While the toolbar popup is showing, every origin is turned away. Otherwise learned controllers
// and the host pass, and edits by the component itself do not, which keeps the follow-up resets
// below from running their command again.
bool BaseController::ShouldIgnoreControllerCommand(ChangeSource origin)
{
    if (mPresetManager != nullptr && RequireBrowser(mPresetManager.get()).IsToolbarPopupShowing())
        return true;
    return origin != kOriginLearnedController && origin != kOriginHost;
}

// Reads the parameter's present value, not the one a notification carries. The fallback stands in
// for a missing id, a missing parameter and a value that is not a float.
float BaseController::ReadParamFloat(std::optional<ParamId> id, float fallback)
{
    if (!id)
        return fallback;
    ParamInterface* param = FindCurrentParamInterface(*id);
    if (param == nullptr)
        return fallback;
    const ParamValue& value = param->GetValue();
    return value.IsFloat() ? value.GetFloat() : fallback;
}

// There is one long press timer for all buttons, so stopping it for one button also ends a press
// begun by another.
void BaseController::StartLongPress(bool start)
{
    if (mMessageListener == nullptr)
        return;
    if (start)
        mMessageListener->startTimer(BaseControllerMessageListener::kTimerLongPress, kLongPressMs);
    else
        mMessageListener->stopTimer(BaseControllerMessageListener::kTimerLongPress);
}

// An edit of a parameter that is itself being changed would run inside the change it answers, so
// it waits in the queue. If the parameter is not in flight, the edit runs at once.
void BaseController::RequestFollowUpEdit(ChangeSource origin, ParamId id, ParamValue value)
{
    if (std::none_of(mEditsInFlight.begin(), mEditsInFlight.end(),
                     [id](const EditInFlight& edit) { return edit.mId == id; }))
    {
        performEdit(origin, id, std::move(value));
        return;
    }
    mFollowUpEdits.push_back({origin, id, std::move(value)});
}

void BaseController::RunFollowUpEdits()
{
    // An edit made below may lead back here; the outer loop then takes care of the newly queued
    // entries.
    if (mRunningFollowUpEdits)
        return;
    mRunningFollowUpEdits = true;
    // A follow-up may ask for more; a loop between listeners stops here.
    constexpr std::size_t kMaxFollowUpEdits = 64;
    for (std::size_t run = 0; run < kMaxFollowUpEdits && !mFollowUpEdits.empty(); ++run)
    {
        // Moved out and erased before it runs, since performEdit may append to the list and so
        // invalidate a reference into it.
        FollowUpEdit edit = std::move(mFollowUpEdits.front());
        mFollowUpEdits.erase(mFollowUpEdits.begin());
        performEdit(edit.mOrigin, edit.mId, std::move(edit.mValue));
    }
    // What is still queued after 64 edits is dropped, so that a loop does not resume at the next
    // call.
    mFollowUpEdits.clear();
    mRunningFollowUpEdits = false;
}

void BaseController::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource origin)
{
    // A failing command must not leave the notifier half-way through its
    // listeners nor reach the host.
    try
    {
        DispatchControllerCommand(id, value, origin);
    }
    catch (const std::exception& e)
    {
        VLOG("internal", kLogError, "Controller command on parameter ", id, " failed: ", e.what());
    }
}

void BaseController::DispatchControllerCommand(ParamId id, const ParamValue& value, ChangeSource origin)
{
    // Raw controller changes never act as commands, whichever parameter they touch.
    if (origin == kOriginRawController)
        return;
    // The three helpers turn a position in a reserved group into an id, which is empty if the
    // parameter has none.
    const auto general = [this](unsigned position) { return mReservedIds.GetGeneralParamId(0, position); };
    const auto internal = [this](unsigned position) { return mReservedIds.GetReservedInternalParamId(0, position); };
    const auto vst = [this](unsigned position) { return mReservedIds.GetReservedVstParamId(0, position); };

    // While the kReservedInternalMIDIAssign parameter is above 0, moving a control must not
    // trigger its command. Choosing the controller is the one exception.
    const bool isMidiController = Is(id, internal(kReservedInternalMIDIController));
    if (!isMidiController && ReadParamFloat(internal(kReservedInternalMIDIAssign), 0.0f) > 0.0f)
        return;
    // Data parameters read as 0 here.
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;

    if (const auto first = general(kGeneralKeyboardNote1); Within(id, first, kKeyCount))
    {
        // The ids of the notes follow each other, so the distance from the first one is the key
        // number. The host sees the key whatever the origin; the component's own handler runs for
        // notes from the engine.
        const std::uint32_t key = id - *first;
        SendKeyStateToHost(key, v > 0.0f);
        if (origin == kOriginEngine)
            OnEngineKeyboardNote(key, v);
        return;
    }
    if (Is(id, general(kGeneralSplitPointSwap)))
    {
        if (v > 0.5f)
            OnSplitPointSwap();
        return;
    }
    if (Is(id, general(kGeneralSplitPointMode)))
    {
        if (v > 0.5f)
            OnSplitPointMode();
        return;
    }
    // Has to come before DispatchBrowserCommand, which handles these four parameters, and applies
    // just to controllers that carry the flag.
    if (mOutputMidi != nullptr && mOutputMidi->HasCurrentControllerFlag(kFlagFixBrowsingParams) &&
        (Is(id, vst(kReservedVstBrowseFilter)) || Is(id, vst(kReservedVstBrowsePreset)) ||
         Is(id, vst(kReservedVstValidateFilter)) || Is(id, vst(kReservedVstValidatePreset))))
        RemapBrowseParam(id);

    if (isMidiController)
    {
        SelectHardwareController(v, origin);
        return;
    }
    if (Is(id, internal(kReservedInternalEnableAccessibility)))
    {
        // A change that the component makes itself is not written back to the saved state.
        if (origin != kOriginComponent)
            SaveAccessibilityState(v > 0.5f);
        return;
    }
    if (Is(id, general(kGeneralGUISize)))
    {
        const auto& items = GetParamDescriptor(id).GetItemList().mItems;
        // The resolution is taken from the item's text, so an empty list has to be ruled out
        // before indexing. Changes from other origins leave the editor alone but still count as
        // handled.
        if (origin == kOriginComponent && !items.empty())
            SetEditorResolution(items[ListIndex(items.size(), v)]);
        return;
    }
    if (Is(id, general(kGeneralAntialiasing)))
    {
        if (origin == kOriginComponent)
            SetEditorAntiAliasing(v >= 0.5f);
        return;
    }
    if (Is(id, general(kGeneralFrameLimiter)))
    {
        if (origin == kOriginComponent)
        {
            // The limit is the item's index, raised to at least 1. With 4 items, 0.0 gives index 0
            // and so a limit of 1, while 0.5 gives 2.
            const std::size_t index = ListIndex(GetParamDescriptor(id).GetNbItems(), v);
            SetEditorFrameLimit(std::max<std::int32_t>(static_cast<std::int32_t>(index), 1));
        }
        return;
    }
    // A true result also covers browser commands that were recognised but ignored, so none of them
    // falls through to the tests below.
    if (DispatchBrowserCommand(id, v, origin))
        return;
    if (Is(id, general(kGeneralMIDITakeOverMode)))
    {
        const std::size_t index = ListIndex(GetParamDescriptor(id).GetNbItems(), v);
        // Three takeover modes are accepted; a later item of the list leaves the current mode
        // unchanged.
        if (index < 3)
            if (JuceVeloranLib::MidiConfigManager* midi = GetMidiConfigManager())
                midi->mMidiTakeoverMode = static_cast<std::int32_t>(index);
        return;
    }
    if (Is(id, general(kGeneralMPEEnabled)))
    {
        // The stored value is compared with the last one seen, so a repeated notification does not
        // make the host ask for its MIDI mappings again.
        const float current = ReadParamFloat(id, v);
        if (getComponentHandler() != nullptr && current != mLastMpeEnabled)
            RestartHost(Steinberg::Vst::kMidiCCAssignmentChanged);
        mLastMpeEnabled = current;
        return;
    }
    if (Is(id, general(kGeneralMultiCore)))
    {
        // Replaced atomically, as the flag may be read while another thread sets it; the previous
        // value is not needed.
        mMultiCoreRequested.exchange(v > 0.5f, std::memory_order_acq_rel);
        return;
    }
    if (Is(id, general(kGeneralLatencyUpdated)))
    {
        const bool updated = ReadParamFloat(id, v) > 0.5f;
        // Reacts to the change from off to on. A notification while the parameter stays on does
        // not restart the host a second time, and going back to off arms it again.
        if (!mLastLatencyUpdated && updated && getComponentHandler() != nullptr)
            RestartHost(Steinberg::Vst::kLatencyChanged);
        mLastLatencyUpdated = updated;
        return;
    }
    if (Is(id, general(kGeneralStartPage)))
        return; // this product's browser has a single start page
    DispatchKeyLightCommand(id);
}

// Returns true once the id belongs to one of the browser commands, even if the origin, the value
// or the browser itself keeps it from acting. The helpers at the top fetch the browser anew in
// each command and throw if there is none.
bool BaseController::DispatchBrowserCommand(ParamId id, float v, ChangeSource origin)
{
    const auto general = [this](unsigned position) { return mReservedIds.GetGeneralParamId(0, position); };
    const auto internal = [this](unsigned position) { return mReservedIds.GetReservedInternalParamId(0, position); };
    const auto vst = [this](unsigned position) { return mReservedIds.GetReservedVstParamId(0, position); };
    const auto stats = [this](const std::string& event) {
        if (mPresetManager != nullptr)
            mPresetManager->SendStatsEvent(kStatsCategory, event, 1);
    };
    const auto statsWith = [this](const std::string& event, const nlohmann::json& content) {
        if (mPresetManager != nullptr)
            mPresetManager->SendStatsEvent(kStatsCategory, event, content, 1);
    };
    // The hardware browses the page, opened or not: a page still waiting is attached first.
    const auto browser = [this]() -> PresetBrowserController& {
        PresetBrowserController& b = RequireBrowser(mPresetManager.get());
        b.EnsureViewAttached();
        return b;
    };
    // For commands that depend on the filter counts. Some callers drop the result and want just
    // the preparation.
    const auto filledBrowser = [&browser]() -> PresetBrowserController& {
        PresetBrowserController& b = browser();
        b.EnsureFilterCountsReady();
        return b;
    };
    const auto flag = [this](ControllerFlag bit) {
        return mOutputMidi != nullptr && mOutputMidi->HasCurrentControllerFlag(bit);
    };
    const auto controllerName = [this]() {
        return mOutputMidi != nullptr ? mOutputMidi->GetCurrentControllerName() : std::string();
    };
    // One controller gets the filter kind as a code, 2 on a node that lists type values and 1
    // elsewhere; the others get the marked text with code 0.
    const auto showFilterItem = [this, &controllerName](PresetBrowserController& b, const SBrowserRow& item) {
        if (controllerName() == kCompactControllerMk3Name)
        {
            const auto* node = b.GetCurrentNode();
            const int code = node != nullptr && node->kind == JuceVeloranLib::BrowsingNode::kTypeValues ? 2 : 1;
            SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(item), false, true, code));
        }
        else
            SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(item), true, false, 0));
    };
    // Display updates are skipped for an item with neither name, so the last text stays readable.
    const auto hasText = [](const SBrowserRow& item) {
        return !item.mPresetName.empty() || !item.mInstrumentName.empty();
    };

    if (Is(id, vst(kReservedVstSelectPresetTimeout)))
    {
        // The centre is the value this command writes back itself, so it must not count as a turn,
        // and neither does 0.
        if (ShouldIgnoreControllerCommand(origin) || v == kEncoderCentre || v == 0.0f)
            return true;
        PresetBrowserController& b = filledBrowser();
        // The distance from 64 is cut to a single step: a mapped 70 gives 6 and so +1, a mapped 60
        // gives -4 and so -1.
        const int step = std::clamp(ComponentInternals::MapUnitToIntRange(v, 0, 127) - 64, -1, 1);
        b.StepPreset(step);
        // Brings the parameter back to rest so that the same turn is a change again next time. It
        // is sent as the component, an origin this command ignores.
        RequestFollowUpEdit(kOriginComponent, id, ParamValue(kEncoderCentre));
        return true;
    }
    if (Is(id, vst(kReservedVstBrowsePreset)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        const EncoderStep step = DecodeRelativeEncoder(id, v);
        PresetBrowserController& b = filledBrowser();
        // The encoder reported no movement. The browser has still been attached and filled by now.
        if (step.mStep == 0 && step.mRemainder == 0)
            return true;
        stats("Browse Preset");
        // The remainder goes along with the whole steps, so a turn smaller than one step still
        // reaches the browser.
        const SBrowserRow item = b.BrowseResults({step.mStep, static_cast<float>(step.mRemainder)});
        if (item.mPresetName.empty() || item.mInstrumentName.empty())
            return true;
        if (b.IsPlaylistModeActive())
        {
            // For a playlist the two names trade places on the display, so the instrument name
            // stands where the preset name would be.
            SBrowserRow shown;
            shown.mPresetName = item.mInstrumentName;
            shown.mInstrumentName = item.mPresetName;
            SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(shown), false, false, 0));
        }
        else
        {
            SendHardwareDisplayText(b.GetDisplayTextFor(item));
            // The prefix is spoken for the first item and left out while the last announcement
            // began with it too, so quick browsing reads out just the names.
            static const std::string kPrefix = "Browsing presets, ";
            std::string& last = b.GetLastAnnouncedPrefix();
            AnnounceForAccessibility((last != kPrefix ? kPrefix : std::string()) + item.mPresetName);
            last = kPrefix;
        }
        UpdateHiddenListView(b);
        return true;
    }
    if (Is(id, vst(kReservedVstValidatePreset)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        // The converted value decides between press and release, while the browser's held state
        // below follows the raw value.
        const float x = ConvertControllerButton(id, v);
        PresetBrowserController& b = filledBrowser();
        if (BrowserTakesButton(b, kValidateHeld, v > 0.0f))
            return true;
        // A press merely starts the timer. The preset is loaded on release, when it is known
        // whether the press was a long one.
        if (x > 0.5f)
        {
            StartLongPress(true);
            return true;
        }
        StartLongPress(false);
        // Exactly 0.5 is neither press nor release: the timer stops and nothing is loaded.
        if (x == 0.5f)
            return true;
        // A long press has already done its work, so this release just clears the flag and the
        // next short press loads again.
        if (IsLongPressConsumed())
            SetLongPressConsumed(false);
        else
        {
            stats("Validate Preset");
            b.LoadBrowsedResult();
            // A step of zero is passed to get the browsed item for its name.
            AnnounceForAccessibility("Load " + b.BrowseResults({0, 0.0f}).mPresetName);
        }
        if (b.IsPlaylistModeActive())
        {
            // The row is a copy, so removing its type and favourite mark affects the display and
            // not the browser.
            SBrowserRow row = b.GetBrowsingDisplay();
            row.mTypeLabel.clear();
            row.mFavorite = false;
            SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(row), false, false, 0));
        }
        return true;
    }
    if (Is(id, vst(kReservedVstBrowseFilter)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        const EncoderStep step = DecodeRelativeEncoder(id, v);
        PresetBrowserController& b = filledBrowser();
        if (step.mStep == 0 && step.mRemainder == 0)
            return true;
        stats("Browse Filter");
        const SBrowserRow item = b.BrowseTree({step.mStep, static_cast<float>(step.mRemainder)});
        // The item is fetched first, so a list that is not on screen is refreshed with the new
        // position.
        UpdateHiddenListView(b);
        showFilterItem(b, item);
        return true;
    }
    if (Is(id, vst(kReservedVstValidateFilter)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        const float x = ConvertControllerButton(id, v);
        PresetBrowserController& b = filledBrowser();
        // Starts the timer on a press and stops it for any other value.
        StartLongPress(x > 0.5f);
        SBrowserRow item;
        // Unlike a preset, a filter is entered on the press. The release shows the selected item
        // again without entering anything, and a value of exactly 0.5 enters although it starts no
        // timer.
        if (x >= 0.5f)
        {
            stats("Validate Filter");
            item = b.EnterTreeNode(true);
            b.AnnounceBrowsing(item);
        }
        else
            item = SelectedItem(b);
        showFilterItem(b, item);
        return true;
    }
    if (Is(id, vst(kReservedVstSelectMultiFilter)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        // Called for its effect: the page is attached and its filter counts are made ready.
        filledBrowser();
        // This product's browser has no multi filter: a press never sticks.
        const bool selected = false;
        // A press is answered with 0, so the parameter does not stay on.
        if (v >= 0.5f && !selected)
            RequestFollowUpEdit(kOriginComponent, id, ParamValue(0.0f));
        return true;
    }
    if (Is(id, vst(kReservedVstSelectTrelvoMk2Filter)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        PresetBrowserController& b = filledBrowser();
        // Press and release share one value: odd positions press, even ones release. A value of
        // 5/127 gives 5.04, so position 5 and snapshot 5 / 2 + 1 = 3; position 127 gives snapshot
        // 64.
        const int position = std::clamp(static_cast<int>(std::isfinite(v) ? v * 128.0f : 0.0f), 0, 127);
        if (position % 2 == 0)
            return true; // release
        const int snapshot = position / 2 + 1;
        statsWith("Snapshot", snapshot);
        const auto displayId = internal(kReservedInternalHardwareTrelvoMk2FilterDisplay);
        const std::size_t count = displayId ? GetParamDescriptor(*displayId).GetNbItems() : 0;
        // The fallback of -1 selects filter 0, as does a display parameter that has no id or no
        // items.
        const std::size_t filterIndex = ListIndex(count, ReadParamFloat(displayId, -1.0f));
        // The browser's numbered category buttons are its snapshots.
        b.SelectTypeShortcut(static_cast<std::int32_t>(filterIndex), snapshot);
        return true;
    }
    const bool previous = Is(id, vst(kReservedVstPreviousPreset));
    if (previous || Is(id, vst(kReservedVstNextPreset)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        PresetBrowserController& b = browser();
        // The release has to reach the browser too, or the button would stay held; the stepping
        // below then leaves out a value of 0.
        if (BrowserTakesButton(b, previous ? kPreviousHeld : kNextHeld, v > 0.0f))
            return true;
        if (v == 0.0f)
            return true;
        stats(previous ? "Previous" : "Next");
        const bool canFilter = flag(kFlagCanSelectFilteringMode);
        // While the tree has the focus, the button's parameter is set back to 0 by a follow-up
        // edit.
        if (canFilter && b.IsTreeBrowsing())
            RequestFollowUpEdit(kOriginComponent, id, ParamValue(0.0f));
        // Leaving the filter focus steps presets; staying in it steps filters.
        if (previous)
            b.StepBackward(canFilter);
        else
            b.StepForward(canFilter);
        ShowPresetOnDisplay(DisplayedPreset::Selection);
        return true;
    }
    if (Is(id, vst(kReservedVstHWControllerShift)))
    {
        if (ShouldIgnoreControllerCommand(origin))
            return true;
        PresetBrowserController& b = filledBrowser();
        VLOG("midi", kLogWarning, "[MidiController] SHIFT ", v);
        // Holding shift moves the controls to the filter tree and letting go returns them to the
        // results. With a view present, the release also refreshes the list and shows the loaded
        // preset again.
        b.SetTreeBrowsing(v != 0.0f);
        if (v == 0.0f && b.GetBrowser() != nullptr)
        {
            b.RefreshResults();
            SendHardwareDisplayText(b.GetCurrentPresetDisplayText());
        }
        return true;
    }
    const bool octaveMinus = Is(id, vst(kReservedVstOctMinus));
    if (octaveMinus || Is(id, vst(kReservedVstOctPlus)))
    {
        // Host changes are not accepted here, unlike for the browsing commands, so automation does
        // not move the octaves.
        if (origin != kOriginLearnedController || !(v > 0.0f))
            return true;
        stats(octaveMinus ? "Oct Minus" : "Oct Plus");
        // Parts 1 and 2 move together and an inactive one is skipped, while the event is counted
        // once for both.
        for (std::int32_t part = 1; part <= 2; ++part)
            if (IsSlotActive(static_cast<std::uint32_t>(part)))
                ChangePartOctave(part, octaveMinus ? -1 : 1);
        return true;
    }
    if (const auto firstTab = general(kGeneralControllerTabSelect1); Within(id, firstTab, 3))
    {
        if (origin != kOriginLearnedController)
            return true;
        const std::int32_t tab = static_cast<std::int32_t>(id - *firstTab);
        PresetBrowserController& b = filledBrowser();
        // The tab buttons' states go through the browser's own setter.
        b.SetHardwareButtonState(tab, v > 0.0f);
        // Both press and release are offered to the browser after the state is set. What it does
        // not take over is announced and counted on the press alone.
        if (b.HandleHardwareButton(v > 0.0f))
            return true;
        if (v > 0.0f)
        {
            static const std::array<const char*, 3> kTabNames = {"Live", "Part 1", "Part 2"};
            const std::string name = kTabNames[static_cast<std::size_t>(tab)];
            AnnounceForAccessibility("Select " + name);
            statsWith("Pressed", name);
        }
        return true;
    }
    if (Is(id, vst(kReservedVstClearFilters)))
    {
        if (origin != kOriginLearnedController || !(v >= 0.5f))
            return true;
        PresetBrowserController& b = filledBrowser();
        stats("Clear Filter");
        b.ClearAllFilters(true);
        return true;
    }
    if (Is(id, vst(kReservedVstActiveFilterPreset)))
    {
        // The held flag follows the button even when the command is ignored.
        mActiveFilterPresetHeld = v >= 0.5f;
        if (ShouldIgnoreControllerCommand(origin) || !mActiveFilterPresetHeld)
            return true;
        PresetBrowserController& b = filledBrowser();
        stats("Active Filter Preset");
        const SBrowserRow item = b.StopBrowsing(true);
        if (!item.mInstrumentName.empty() && !b.IsPlaylistModeActive())
        {
            const std::string label = b.GetBrowsedItemLabel(item);
            SendHardwareDisplayText(BuildDisplayPayload({{1, label}, {2, item.mPresetName}, {3, label}}));
        }
        return true;
    }
    if (Is(id, vst(kReservedVstActiveFilterCategory)))
    {
        // As above, the held flag is set before the command can be ignored, so that a release is
        // not missed while the popup is showing.
        mActiveFilterCategoryHeld = v >= 0.5f;
        if (ShouldIgnoreControllerCommand(origin) || !mActiveFilterCategoryHeld)
            return true;
        PresetBrowserController& b = filledBrowser();
        stats("Active Filter Category");
        const SBrowserRow item = b.StartBrowsing();
        if (hasText(item))
            SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(item), true, false, 0));
        return true;
    }
    if (Is(id, vst(kReservedVstBrowseBack)))
    {
        // The release is ignored, so one push of the button goes back once.
        if (ShouldIgnoreControllerCommand(origin) || !(v >= 0.5f))
            return true;
        PresetBrowserController& b = filledBrowser();
        const SBrowserRow item = b.BrowseBack();
        if (hasText(item))
            SendHardwareDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(item), true, false, 0));
        return true;
    }
    if (Is(id, vst(kReservedVstSendValuesToMIDIController)))
    {
        if (origin != kOriginLearnedController || !(v >= 0.5f))
            return true;
        // Prepares the browser before the values are sent; without a browser this throws and
        // nothing is sent.
        filledBrowser();
        if (mOutputMidi != nullptr)
            mOutputMidi->SendCurrentValues();
        return true;
    }
    return false;
}

// Spreads the chosen name to the MIDI configuration, the output, the browser, the name parameter
// and the standalone host. The output has to be switched before the definition is looked up below,
// as that goes by the output's current controller.
void BaseController::SelectHardwareController(float value, ChangeSource origin)
{
    const auto controllerId = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIController);
    // The id is used without a check, because the caller has just matched the changed parameter
    // against it.
    const auto& items = GetParamDescriptor(*controllerId).GetItemList().mItems;
    if (items.empty())
        return; // no controller to name
    const std::string name = items[ListIndex(items.size(), value)];

    if (JuceVeloranLib::MidiConfigManager* midi = GetMidiConfigManager())
        midi->SetCurrentControllerMIDIConfig(name);
    if (mOutputMidi != nullptr)
        mOutputMidi->SetCurrentControllerByName(name);
    if (mPresetManager != nullptr)
        RequireBrowser(mPresetManager.get()).SetHardwareControllerName(name);

    if (const auto nameId = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMidiControllerName))
    {
        const ParamValue& model = GetParamDescriptor(*nameId).mDefaultValue;
        if (!model.IsFloat())
        {
            std::string bytes = name;
            // The parameter has a fixed size, so the name is filled up with zeros or cut: "Mk3" in
            // 8 bytes is followed by five zeros. The comparison below relies on both values having
            // this form.
            bytes.resize(static_cast<std::size_t>(model.GetSize()), '\0');
            ParamValue named(bytes.data(), bytes.size());
            // The same name again changes nothing: its listeners (the
            // hardware mapping reload) only run for a new controller.
            ParamInterface* current = FindCurrentParamInterface(*nameId);
            if (current == nullptr || !(current->GetValue() == named))
                performEdit(origin, *nameId, std::move(named));
        }
    }

    std::string port;
    std::uint32_t definitionFlags = 0;
    if (mOutputMidi != nullptr)
    {
        const ControllerDefinition& definition = mOutputMidi->FindController(mOutputMidi->GetCurrentControllerName());
        definitionFlags = definition.mFlags;
        port = mOutputMidi->GetCurrentInputName();
        // Without an open input, the first input name of the definition stands in.
        if (port.empty() && !definition.mInputNames.empty())
            port = definition.mInputNames.front();
    }
    // A choice that came from the host is not reported back to it.
    if (!port.empty() && origin != kOriginHost)
        NotifyStandaloneHost(JuceVeloranLib::kStandaloneControllerPort, port.c_str());

    if (mPresetManager != nullptr)
    {
        PresetBrowserController& browser = RequireBrowser(mPresetManager.get());
        // The order of the flags is the order of the browser's capability entries, so both have to
        // change together.
        static constexpr std::array<ControllerFlag, 6> kCapabilityBits = {
            kFlagCanSelectFilteringMode,  kFlagLockInCategory,
            kFlagAddBackButtonInCategory, kFlagSelectFirstPresetOnCategoryChange,
            kFlagSendThirdLine,           kFlagDontDisplayLikeAnimation};
        std::array<bool, 6>& capabilities = browser.GetControllerCapabilities();
        for (std::size_t i = 0; i < kCapabilityBits.size(); ++i)
            capabilities[i] = (definitionFlags & kCapabilityBits[i]) != 0;
        // The parameter is brought in line with the browser's present focus: 0 for the filter
        // tree, 1 for the presets.
        if ((definitionFlags & kFlagCanSelectFilteringMode) != 0)
            mPresetManager->SetHardwareFilterModeParam(browser.IsTreeBrowsing() ? 0.0f : 1.0f);
    }
}

// The values are read back from the parameters, not taken from the notification, because a layout
// depends on more than the one that changed.
bool BaseController::DispatchKeyLightCommand(ParamId id)
{
    const auto general = [this](unsigned position) { return mReservedIds.GetGeneralParamId(0, position); };
    if (const auto first = general(kGeneralFirstPlayableNote); Is(id, first))
    {
        // Switches off the keys below the first playable one and leaves the others as they are:
        // with 128 items, 0.25 gives 32 and darkens keys 0 to 31.
        const std::size_t count = ListIndex(GetParamDescriptor(id).GetNbItems(), ReadParamFloat(first, 0.0f));
        for (std::uint32_t key = 0; key < count && key < kKeyCount; ++key)
            SendKeyColourToHost(key, kKeyOff);
        return true;
    }
    if (const auto first = general(kGeneralNoteColor1); Within(id, first, kKeyCount))
    {
        const float colour = ReadParamFloat(id, 0.0f);
        // The parameter holds the code itself and not a unit value, so 10.0 sends code 10.
        // Clamping and the test for a finite number come before the cast, which would be undefined
        // for a value a byte cannot hold.
        const auto code = static_cast<std::uint8_t>(std::clamp(std::isfinite(colour) ? colour : 0.0f, 0.0f, 255.0f));
        SendKeyColourToHost(id - *first, code);
        return true;
    }
    if (Is(id, general(kGeneralSplitPoint)) || Is(id, general(kGeneralSplitMode)))
    {
        PaintSplitLayout();
        return true;
    }
    if (Is(id, general(kGeneralBassOnOff)) || Is(id, general(kGeneralGreyKeys)))
    {
        PaintBassLayout();
        return true;
    }
    if (Is(id, general(kGeneralMIDIMode)) || Is(id, general(kGeneralLowerSplit)) || Is(id, general(kGeneralUpperSplit)))
    {
        PaintMidiModeLayout(id);
        return true;
    }
    return false;
}

namespace
{
using KeyLights = std::array<std::uint8_t, kKeyCount>;

// Both ends are included and clipped to the keyboard. A range whose end lies before its start
// paints nothing, and the layouts below rely on that for empty zones.
void Paint(KeyLights& keys, int from, int to, std::uint8_t code)
{
    for (int key = std::max(from, 0); key <= to && key < static_cast<int>(kKeyCount); ++key)
        keys[static_cast<std::size_t>(key)] = code;
}
} // namespace

void BaseController::PaintSplitLayout()
{
    const auto point = mReservedIds.GetGeneralParamId(0, kGeneralSplitPoint);
    const auto mode = mReservedIds.GetGeneralParamId(0, kGeneralSplitMode);
    KeyLights keys;
    keys.fill(kKeyPlain);
    // With the split off, or one of the parameters missing, all keys keep the plain colour.
    if (point && mode && ReadParamFloat(mode, 0.0f) != 0.0f)
    {
        const float position = ReadParamFloat(point, 0.0f) * 128.0f;
        // A point of 0.5 gives 64, so keys 0 to 63 are lower and 64 to 127 upper. The limit is 128
        // and not 127, so that the lower zone can cover the whole keyboard.
        const int split = std::clamp(static_cast<int>(std::isfinite(position) ? position : 0.0f), 0, 128);
        Paint(keys, 0, split - 1, kKeyLower);
        Paint(keys, split, 127, kKeyUpper);
    }
    // Every key is sent, including unchanged ones, so nothing of an earlier layout stays lit.
    for (std::uint32_t key = 0; key < kKeyCount; ++key)
        SendKeyColourToHost(key, keys[key]);
}

void BaseController::PaintBassLayout()
{
    const auto bass = mReservedIds.GetGeneralParamId(0, kGeneralBassOnOff);
    const auto grey = mReservedIds.GetGeneralParamId(0, kGeneralGreyKeys);
    KeyLights keys;
    keys.fill(kKeyOff);
    if (ReadParamFloat(bass, 0.0f) != 0.0f)
    {
        // The upper zone begins at key 60 with grey keys on and at 48 without, so the lower zone
        // is 21 to 59 or 21 to 47. Keys outside 21 to 108 stay off.
        const int upper = ReadParamFloat(grey, 0.0f) != 0.0f ? 60 : 48;
        Paint(keys, 21, upper - 1, kKeyLower);
        Paint(keys, upper, 108, kKeyUpper);
    }
    else
        Paint(keys, 21, 108, kKeyPlain);
    for (std::uint32_t key = 0; key < kKeyCount; ++key)
        SendKeyColourToHost(key, keys[key]);
}

void BaseController::PaintMidiModeLayout(ParamId changed)
{
    const auto modeId = mReservedIds.GetGeneralParamId(0, kGeneralMIDIMode);
    const auto lowerId = mReservedIds.GetGeneralParamId(0, kGeneralLowerSplit);
    const auto upperId = mReservedIds.GetGeneralParamId(0, kGeneralUpperSplit);
    if (!modeId || !lowerId || !upperId)
        return;
    const int mode = ComponentInternals::MapUnitToIntRange(ReadParamFloat(modeId, 0.0f), 0, 4);
    // The split points matter in mode 1 alone; in the other modes a change to them needs no new
    // painting.
    if (mode != 1 && changed != *modeId)
        return;
    KeyLights keys;
    keys.fill(kKeyOff);
    switch (mode)
    {
    case 0:
    case 4:
        Paint(keys, 36, 84, kKeyUpper);
        break;
    case 1:
    {
        // Key numbers are bytes: a split below key 0 reads as 255.
        const int lower =
            static_cast<std::uint8_t>(ComponentInternals::MapUnitToIntRange(ReadParamFloat(lowerId, 0.0f), 0, 129) - 1);
        const int upper =
            static_cast<std::uint8_t>(ComponentInternals::MapUnitToIntRange(ReadParamFloat(upperId, 0.0f), 0, 129) - 1);
        // The accent zone ends at key 48 at the latest, also for a lower split of 255. Keys
        // between it and a higher lower split stay off unless the upper zone reaches them.
        if (lower >= 36)
            Paint(keys, 36, std::min(lower, 49) - 1, kKeyAccent);
        // Keeps the start of the upper zone between 36 and 85. At 85 that zone is empty, which is
        // also what an upper split of 255 gives.
        const int boundary = upper < 36 ? 36 : std::min(upper, 85);
        // With a lower split of 48 and an upper one of 72, keys 36 to 47 are accented, 48 to 71
        // lower and 72 to 84 upper. The upper zone is painted last and so wins where the zones
        // overlap.
        Paint(keys, std::max(lower, 36), boundary - 1, kKeyLower);
        Paint(keys, boundary, 84, kKeyUpper);
        break;
    }
    case 2:
        Paint(keys, 36, 48, kKeyAccent);
        break;
    case 3:
        Paint(keys, 36, 84, kKeyLower);
        break;
    default:
        keys.fill(kKeyPlain);
        break;
    }
    for (std::uint32_t key = 0; key < kKeyCount; ++key)
        SendKeyColourToHost(key, keys[key]);
}

} // namespace Veloran::WrapperLib

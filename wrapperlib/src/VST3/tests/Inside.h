#pragma once

// What the tests read inside the component, whichever product class a test
// makes of it.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>

template <class T>
requires std::is_base_of_v<Veloran::WrapperLib::BaseController, T>
struct Veloran::TestAccess<T>
{
    T& o;

    Veloran::WrapperLib::BaseController& c() const { return o; }

    // Whoever wants to hear of the views' edits (not owned; null: nobody).
    void SetEditObserver(Veloran::WrapperLib::IEditObserver* observer) const { c().mEditObserver = observer; }
    // The instrument a slot holds (0 for none); its parameters follow with
    // CreateSlotParameters.
    void SetSlotInstrumentId(std::uint32_t slot, std::uint32_t instrument) const
    {
        if (slot < Veloran::WrapperLib::kSlotCount)
            c().mSlotInstrumentIds[slot] = instrument;
    }
    // The name FindInstrumentFiles looks for (module name by default).
    void SetInstrumentFileName(const std::string& name) const { c().mInstrumentFileName = name; }
    // A slot's view marked shown, as building its editor marks it.
    void SetSlotGuiVisible(std::uint32_t slot, bool visible) const
    {
        if (slot < Veloran::WrapperLib::kSlotCount)
            c().mSlotGuiVisible[slot] = visible;
    }
    // The name dump goes to this folder (the desktop by default).
    void SetDumpFolder(const std::string& folder) const { c().mDumpFolder = folder; }
    // How long a host thread that cannot hold the message thread waits for it
    // to apply the state it handed over.
    static void SetHostStateWait(std::chrono::milliseconds wait)
    {
        Veloran::WrapperLib::BaseController::sHostStateWaitMs = wait.count();
    }

    const auto& GetSlotSwitch(std::uint32_t slot) const
    {
        return c().mSlotSwitches[slot % Veloran::WrapperLib::kSlotCount];
    }
    const auto& GetSlotMixControl() const { return c().mSlotMixControl; }
    auto& GetPendingPresetData() const { return c().mPendingPresetData; }
    bool IsPresetLoadingMarkSet() const { return c().mPresetLoadingMark.load(); }
    const auto& GetControllerNames() const { return c().mControllerNames; }
    // The console the application asked for; null before.
    auto* GetRemoteConsole() const { return c().mRemoteConsole.get(); }
    std::size_t GetPurchasableContentCount() const { return c().mPurchasableContent.size(); }
    bool IsMappingRestore() const { return c().mMappingRestore; }
    std::uint64_t GetDroppedMidiControllerChanges() const { return c().mMidiQueueDropped.load(); }
    const auto& GetMidiRPNState() const { return c().mMidiRPN; }
    // Changes that did not fit in the carried list or the merged block.
    std::uint64_t GetCarriedParamDropCount() const { return c().mCarriedDropped.load(); }
    bool IsActiveFilterPresetHeld() const { return c().mActiveFilterPresetHeld; }
    bool IsActiveFilterCategoryHeld() const { return c().mActiveFilterCategoryHeld; }
    auto& GetParameterNotifier() const { return c().mNotifier; }
    // Ids that the component registered itself on, in registration order.
    const auto& GetOwnListenedIds() const { return c().mOwnListenedIds; }
    // Message thread: macros moved values that the host is still to read.
    bool IsValuesRereadPending() const { return c().mValuesMovedUnseen || c().mValuesRereadQueued; }
    // Set by a preset on slot 0: the hardware controller gets every value
    // again once the load has ended.
    bool IsResendAllValuesPending() const { return c().mResendAllValues.load(); }
    // The view the host holds (not add-ref'ed), or null.
    auto* GetPlugView() const { return c().mPlugView; }
    void SetPlugView(Steinberg::IPlugView* view) const { c().mPlugView = view; }
    auto* GetPlugInsManager() const { return c().mPlugIns.get(); }
    auto* GetMixer() const { return c().mMixer.get(); }
    auto* GetHardwareDisplay() const { return c().mHWDisplay.get(); }
    const auto& GetParamXmlPath() const { return c().mParamXML; }
    const auto& GetActionsXmlPath() const { return c().mActionsXML; }
    const auto& GetControllerMidiXmlPath() const { return c().mControllerMidiXML; }
    const auto& GetAccessibilityStatePath() const { return c().mAccessibilityStatePath; }
    std::uint64_t GetProcessedBlocks() const { return c().mProcessedBlocks.load(); }
    // Slot 0's MIDI CC helpers that have a parameter object, in the live or
    // the alternate set (the rest are only values).
    std::size_t GetHelperObjectCount(bool alternate) const
    {
        const auto* helpers = (alternate ? c().mAltSlotParams : c().mSlotParams)[0].mHelpers.get();
        return helpers != nullptr ? Veloran::Inside(*helpers).GetMadeCount() : 0;
    }
    // Read on the audio thread: a state is waiting for the message thread,
    // so the blocks stay silent until it plays.
    bool IsHostStatePending() const { return c().mHostStatePending.load(std::memory_order_acquire); }
    bool IsPresetChangeUndoPending() const { return c().mPendingPresetChange.mPending; }
    std::size_t GetPendingMidiTableChangeCount() const
    {
        std::lock_guard lock(c().mMidiChangesMutex);
        return c().mMidiChanges.size();
    }
    // Whether the last applied state carried browser information (the
    // browser keeps the mark; without a browser nothing was carried).
    bool HasRestoredBrowserInfo() const
    {
        const Veloran::JuceVeloranLib::PresetBrowserController* controller = c().GetPresetBrowserController();
        return controller != nullptr && controller->mBrowserInfoRestored;
    }
    // A copy of the last state setState accepted.
    Veloran::JuceVeloranLib::PresetData GetStoredHostState() const
    {
        std::lock_guard lock(c().mHostStateMutex);
        return c().mStoredHostState;
    }
    // States posted by setState that the message thread has not applied yet.
    std::size_t GetPendingHostStateCount() const
    {
        std::lock_guard lock(c().mHostStateMutex);
        return c().mPostedHostStates.size();
    }
    std::size_t GetInternalParamCount(std::uint32_t slot) const
    {
        return slot < Veloran::WrapperLib::kSlotCount ? c().mSlotParams[slot].mInternal.size() : 0;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::GuiInstanceList>
{
    static std::size_t GetGuiInstanceCount() { return Veloran::WrapperLib::GuiInstanceList::sUsers.size(); }
};

// Undo recording: which parameter edits and preset loads become undoable
// changes, what the open transaction is called, and the component as the
// undo editor's accessor.

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/ParameterUndoableChange.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetUndoableChange.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
// Descriptor flags by bit: never undoable (bit 5), the two undoable kinds
// (bits 1 and 7; bit 1 also takes the previous value from the recorded
// values), and the exclusions by origin (bits 13 and 14).
constexpr std::uint32_t kUndoNever = 1u << 5;
// Also selects the source of the old value in RecordParamUndo: with this bit set, it comes from
// mRecordedValues once the name has an entry there, otherwise from the parameter itself.
constexpr std::uint32_t kUndoKindPreset = 1u << 1;
constexpr std::uint32_t kUndoKindSample = 1u << 7;
constexpr std::uint32_t kUndoIgnoreFromController = 1u << 13;
constexpr std::uint32_t kUndoIgnoreFromEngine = 1u << 14;

// Instrument kinds with their own transaction names.
constexpr std::uint32_t kInstrumentVoiceConversion = 26;
constexpr std::uint32_t kInstrumentArpSequencer = 22;
// The name suffix of the voice-conversion instrument's analyse switches.
constexpr const char* kVoiceAnalyseSuffix = "_Analyse";

constexpr const char* kSequencerPrefixes[] = {"ArpSeq_Pitch",     "ArpSeq_Octave",     "ArpSeq_Velocity",
                                              "ArpSeq_TrigProba", "ArpSeq_GateLength", "ArpSeq_Slide"};

// The name must be longer than the prefix, since a step number or similar is expected after it:
// "ArpSeq_Pitch1" matches, plain "ArpSeq_Pitch" does not.
bool HasSequencerPrefix(const std::string& name)
{
    return std::any_of(std::begin(kSequencerPrefixes), std::end(kSequencerPrefixes), [&](const char* prefix) {
        const std::string text(prefix);
        return name.size() > text.size() && name.compare(0, text.size(), text) == 0;
    });
}

// A value that is not a float reads as 0, so it fails the "> 0.5f" trigger tests in
// NameUndoTransaction instead of being read as the wrong type.
float FloatOf(const ParamValue& value)
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}
} // namespace

UndoSystem* BaseController::GetUndoSystem()
{
    // The controller keeps ownership, and the result can be null, which is why the methods here
    // test mUndoSystem before using it.
    return mUndoSystem.get();
}

void BaseController::AddUndoSystemListener(JuceVeloranLib::IUndoSystem::Listener* listener)
{
    // Without an undo system the listener is dropped silently; it is not remembered and added
    // later.
    if (mUndoSystem != nullptr)
        mUndoSystem->AddListener(listener);
}

void BaseController::RemoveUndoSystemListener(JuceVeloranLib::IUndoSystem::Listener* listener)
{
    if (mUndoSystem != nullptr)
        mUndoSystem->RemoveListener(listener);
}

void BaseController::SetUndoEnabled(bool enabled, bool clear)
{
    // This flag is separate from the undo system's own enabled state, which BeginPresetChangeUndo
    // switches off for a while. ShouldRecordParamUndo wants both to be on.
    mUndoEnabled = enabled;
    // The history goes only when undo is being turned off and the caller asks for it;
    // SetUndoEnabled(true, true) leaves it alone.
    if (!enabled && clear && mUndoSystem != nullptr)
        mUndoSystem->Clear();
}

bool BaseController::IsUndoEnabled()
{
    return mUndoEnabled;
}

bool BaseController::ShouldRecordParamUndo(ChangeSource origin, ParamId id)
{
    // IsEnabled is false between BeginPresetChangeUndo and the matching end or cancel, so the
    // parameter edits a preset change causes are not recorded one by one unless forced.
    if (!mUndoEnabled || mUndoSystem == nullptr || mUndoSystem->IsBusy() || !mUndoSystem->IsEnabled() ||
        mPresetLoading.load())
        return false;
    const std::uint32_t flags = GetParamDescriptor(id).mFlags;
    // Bit 5 wins over the kind bits, and at least one kind bit is required. Flags 0x22 (bits 5 and
    // 1) are refused; 0x2002 (bits 13 and 1) pass here and are then refused for controller origins
    // only.
    if ((flags & kUndoNever) != 0 || (flags & (kUndoKindPreset | kUndoKindSample)) == 0)
        return false;
    // The engine is tested before the controller range, so its edits answer to their own exclusion
    // bit and not to the controllers' one.
    if (origin == kEditOriginEngine)
        return (flags & kUndoIgnoreFromEngine) == 0;
    if (origin >= kEditOriginFirstController)
        return (flags & kUndoIgnoreFromController) == 0;
    return origin == kEditOriginGesture;
}

// Expects to run before the new value is the only one known, because the old value must come from
// the parameter or from mRecordedValues. With force the checks in ShouldRecordParamUndo are
// bypassed, but not the early returns here nor the test that the value changed.
void BaseController::RecordParamUndo(ChangeSource origin, ParamId id, const ParamValue& value, bool force)
{
    if (mUndoSuspended || !mUndoEnabled || mUndoSystem == nullptr)
        return;
    const ParameterDescriptor& descriptor = GetParamDescriptor(id);
    // The name is the key into mRecordedValues and what NameUndoTransaction matches on, so a
    // nameless descriptor cannot be handled.
    if (descriptor.mName.empty())
        return;

    // A macro's recorded change already restores the target it moves.
    std::int32_t target = -1;
    if (origin == kEditOriginHost && mMappingMgr != nullptr &&
        mMappingMgr->IsMacroParam(static_cast<std::int32_t>(id)) &&
        mMappingMgr->FindMappingOfParam(static_cast<std::int32_t>(id), target))
    {
        const auto targetId = static_cast<ParamId>(target);
        // One entry swallows one edit, so a target is listed once; a second entry would also
        // swallow a later edit. Example: a host edit of macro 5 mapped to 9 lists 9, the next call
        // for 9 removes it and returns, and the call after that is handled normally.
        if (std::find(mUndoSkipIds.begin(), mUndoSkipIds.end(), targetId) == mUndoSkipIds.end())
            mUndoSkipIds.push_back(targetId);
    }
    else if (const auto skipped = std::find(mUndoSkipIds.begin(), mUndoSkipIds.end(), id);
             skipped != mUndoSkipIds.end())
    {
        mUndoSkipIds.erase(skipped);
        return;
    }

    // Must come before AddChange, so that the transaction is opened or named by the time the
    // change arrives. It also runs for edits that end up not being recorded.
    NameUndoTransaction(origin, id, value, descriptor);

    ParamInterface* param = FindParamInterface(id);
    if (param == nullptr)
        return;
    ParamValue oldValue = param->GetValue();
    if ((descriptor.mFlags & kUndoKindPreset) != 0)
    {
        if (value.IsFloat())
        {
            // The recorded value is updated even if no change is added below, so the next edit
            // starts from the latest one. Example: a first edit to 0.2 creates the entry and keeps
            // the parameter's own old value; a second to 0.5 takes 0.2 as the old value and stores
            // 0.5.
            auto [entry, added] = mRecordedValues.mFloatValues.try_emplace(descriptor.mName, value.GetFloat());
            if (!added)
            {
                oldValue = ParamValue(entry->second);
                entry->second = value.GetFloat();
            }
        }
        else
        {
            // Built with an explicit size, so data containing zero bytes is kept whole.
            const std::string bytes(reinterpret_cast<const char*>(value.GetData()),
                                    static_cast<std::size_t>(value.GetSize()));
            auto [entry, added] = mRecordedValues.mStringValues.try_emplace(descriptor.mName, bytes);
            if (!added)
            {
                oldValue = ParamValue(entry->second.data(), entry->second.size());
                entry->second = bytes;
            }
        }
    }

    if ((force || ShouldRecordParamUndo(origin, id)) && !(oldValue == value))
    {
        // oldValue is moved from here, so the comparison above has to come first.
        mUndoSystem->AddChange(std::make_unique<ParameterUndoableChange>(id, std::move(oldValue), value, *this,
                                                                         &mUndoPresetManagerProvider));
        OnParamUndoRecorded(origin, id, value);
    }
}

JuceVeloranLib::IPresetManager* BaseController::UndoPresetManagerProvider::GetPresetManager()
{
    // Asks the component on each call instead of holding a pointer, so a change being undone gets
    // the preset manager that is current then.
    return mComponent.GetPresetManager();
}

// Dereferences mUndoSystem without a test; RecordParamUndo has already ruled out null.
void BaseController::NameUndoTransaction(ChangeSource origin, ParamId id, const ParamValue& value,
                                         const ParameterDescriptor& descriptor)
{
    if (!mUndoEnabled)
        return;
    const std::uint32_t slot = GetParamIdSlot(id);
    // A slot outside the table gives kind 0, which matches neither instrument below, so the
    // transaction keeps its default naming.
    const std::uint32_t kind = slot < kSlotCount ? mSlotInstrumentIds[slot] : 0;
    const std::string& name = descriptor.mName;
    if (kind == kInstrumentVoiceConversion)
    {
        for (int voice = 1; voice <= 10; ++voice)
        {
            const std::string number = std::to_string(voice);
            // Example: "Voice3_Analyse" set to exactly 1.0 opens "Track 3 Convert To Synthesis",
            // which stays open across further edits until a wavetable path parameter arrives.
            if (name == "Voice" + number + kVoiceAnalyseSuffix && value.IsFloat() && value.GetFloat() == 1.0f)
            {
                mUndoSystem->BeginTransaction("Track " + number + " Convert To Synthesis", true);
                mVoiceConversionOpen = true;
                return;
            }
            // The flag does not hold a voice number, so the path parameter of any of the ten
            // voices ends the open transaction.
            if (mVoiceConversionOpen && name == "Voice" + number + "_WavetableVoicePath")
            {
                mUndoSystem->EndTransaction(false);
                mVoiceConversionOpen = false;
                return;
            }
        }
        return;
    }
    if (kind != kInstrumentArpSequencer)
        return;
    const std::string current = mUndoSystem->GetTransactionName(static_cast<unsigned>(mUndoSystem->GetCurrentIndex()));
    if (name == "ArpSeq_Randomize" && FloatOf(value) > 0.5f)
        mUndoSystem->SetPendingTransactionName("Sequencer Regen");
    else if (name == "ArpSeq_Apply" && FloatOf(value) > 0.5f)
        mUndoSystem->SetPendingTransactionName("Sequencer Apply Random Values");
    else if (origin == kEditOriginEngine && HasSequencerPrefix(name))
    {
        // Leaves the naming alone while a pending transaction is open or the current one is not
        // due to close, so a burst of step edits from the engine stays under one name.
        if (mUndoSystem->IsPendingTransactionOpen() || !mUndoSystem->ShouldCloseTransaction())
            return;
        if (current == "Sequencer Auto-Regen")
            mUndoSystem->TouchLastChangeTime();
        else
            mUndoSystem->SetPendingTransactionName("Sequencer Auto-Regen");
    }
}

// Preset changes ------------------------------------------------------------

JuceVeloranLib::PresetData BaseController::GatherPresetChangeState(std::int32_t slot)
{
    // Has to precede GetPresetParamWrapper, whose result is dereferenced without a test. A
    // negative slot is gathered as slot 0, while the pending change keeps the original number.
    mPresetManager->CheckPresetParamWrapper();
    return mPresetManager->GetPresetParamWrapper()->GatherPresetData(static_cast<std::uint32_t>(std::max(slot, 0)),
                                                                     JuceVeloranLib::PresetParamFilter::PresetSave());
}

std::string BaseController::CurrentPresetName()
{
    return mPresetManager->RequirePresetBrowserController().GetCurrentPlaylistPresetName();
}

void BaseController::BeginPresetChangeUndo(std::int32_t slot)
{
    // A second begin while one is pending is ignored, so the state from before the first one is
    // what undo returns to.
    if (mPendingPresetChange.mPending || mUndoSystem == nullptr || mUndoSystem->IsBusy() || mPresetLoading.load() ||
        !mInitialized || !mUndoEnabled || mPresetManager == nullptr)
        return;
    // Both lookups may throw: they run before the history is touched.
    JuceVeloranLib::PresetData before = GatherPresetChangeState(slot);
    std::string nameBefore = CurrentPresetName();

    // Saved before switching off, so that ending or cancelling restores the earlier state rather
    // than always enabling.
    mPendingPresetChange.mUndoWasEnabled = mUndoSystem->IsEnabled();
    mUndoSystem->SetEnabled(false);
    mPendingPresetChange.mSlot = slot;
    mPendingPresetChange.mStateBefore = std::move(before);
    mPendingPresetChange.mModifiedBefore = mPresetManager->IsModified();
    mPendingPresetChange.mNameBefore = std::move(nameBefore);
    mPendingPresetChange.mPending = true;
}

// Completes the change opened by BeginPresetChangeUndo. Without a pending change it adds nothing,
// though during loading or before initialisation it still clears the history.
void BaseController::EndPresetChangeUndo()
{
    if (!mUndoEnabled || mUndoSystem == nullptr)
        return;
    if (mPresetLoading.load() || !mInitialized)
    {
        // The history would not match the parameters any more; a pending
        // change must not leave recording switched off either.
        if (mPendingPresetChange.mPending)
            CancelPresetChangeUndo();
        mUndoSystem->Clear();
        return;
    }
    if (!mPendingPresetChange.mPending || mUndoSystem->IsBusy() || mPresetManager == nullptr)
        return;
    const std::int32_t slot = mPendingPresetChange.mSlot;
    JuceVeloranLib::PresetData after;
    std::string nameAfter;
    try
    {
        after = GatherPresetChangeState(slot);
        nameAfter = CurrentPresetName();
    }
    catch (...)
    {
        // Switches recording back on as it was and drops the pending change before the error goes
        // on to the caller.
        CancelPresetChangeUndo();
        throw;
    }
    // The loaded preset becomes the baseline for later old values in RecordParamUndo. This copy
    // must be made before after is moved into the change below.
    mRecordedValues = after;
    mUndoSystem->SetEnabled(mPendingPresetChange.mUndoWasEnabled);
    const bool modifiedAfter = mPresetManager->IsModified();
    mUndoSystem->AddChange(std::make_unique<PresetUndoableChange>(
        mPresetManager.get(), modifiedAfter, std::move(mPendingPresetChange.mStateBefore), std::move(after), slot,
        std::string(), mPendingPresetChange.mModifiedBefore, std::move(mPendingPresetChange.mNameBefore),
        std::move(nameAfter)));
    // The moved-from state is replaced by a fresh one, which also clears mPending and lets the
    // next begin through.
    mPendingPresetChange = PendingPresetChange();
}

// Adds no change and leaves the history as it is; it does nothing when no change is pending, so an
// extra call is harmless.
void BaseController::CancelPresetChangeUndo()
{
    if (!mPendingPresetChange.mPending)
        return;
    if (mUndoSystem != nullptr)
        mUndoSystem->SetEnabled(mPendingPresetChange.mUndoWasEnabled);
    mPendingPresetChange = PendingPresetChange();
}
} // namespace Veloran::WrapperLib

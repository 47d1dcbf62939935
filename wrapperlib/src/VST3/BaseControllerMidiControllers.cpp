// MIDI controllers from the host: the controller mapping the host asks for,
// and what the component does when a MIDI helper parameter moves (RPN and
// NRPN, bank select, program change, MIDI learn, learned assignments).
//
// Threads: the RPN state and the MIDI-learn bookkeeping are touched on the
// message thread only. A helper moved by setParamNormalized on another thread
// is posted there; helpers that arrive in a block's parameter changes are put
// on a lock-free ring by the audio thread and drained by a message-thread
// timer.

#include "basictools/Log.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/ControllerDefinition.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/IMidiPlaylistSelection.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
// All bits set stands for "no parameter". It marks a missing program-change base in the published
// atomic and a missing selection in MIDI learn, so it has to be ruled out before any range test on
// an id.
constexpr ParamId kNoId = 0xFFFFFFFFu;
constexpr std::uint32_t kControllersPerChannel = JuceVeloranLib::MidiAssignmentConfig::kNbControllersPerChannel;
constexpr std::uint32_t kHelperCount = JuceVeloranLib::MidiAssignmentConfig::kNbAssignableControllers;
constexpr ChangeSource kOriginMidiLearned = 5;
// The edit made with this origin shows where the control stands, whether or not it has caught the
// parameter. The value that really applies follows under kOriginMidiLearned.
constexpr ChangeSource kOriginRawMidi = kChangeSourceShowOnly;
constexpr ChangeSource kOriginRpn = 11;
// 64/127: the centre of a relative controller.
constexpr float kRelativeCentre = 0.503937f;
constexpr int kBankSelectMsb = 0;
constexpr int kBankSelectLsb = 32;
constexpr int kSlideController = 74;
// A controller value queued from a block waits up to about this long before the message thread
// applies it.
constexpr int kDrainPeriodMs = 10;

// The float value of a parameter, -1 when it holds data.
float FloatOr(ParamInterface* param, float fallback)
{
    // The fallback covers a missing parameter, not one that holds data: that one answers -1.
    // Callers with a fallback of 0 clamp afterwards, so for them both cases end up at 0.
    if (param == nullptr)
        return fallback;
    const ParamValue& value = param->GetValue();
    return value.IsFloat() ? value.GetFloat() : -1.0f;
}

bool HasProgramChangeFlag(const ParameterDescriptor& descriptor)
{
    return (descriptor.mVstFlags & Steinberg::Vst::ParameterInfo::kIsProgramChange) != 0;
}
} // namespace

// Drains the ring the audio thread fills, on the message thread.
class BaseController::MidiControllerDrain final : public juce::Timer
{
public:
    // Keeps a plain reference and no count, so the component must outlive the drain.
    explicit MidiControllerDrain(BaseController& component) : mComponent(component) {}
    // Stopped here, while the object is still whole, so that no callback can run into a partly
    // destroyed drain.
    ~MidiControllerDrain() override { stopTimer(); }
    void timerCallback() override
    {
        // An exception must not escape into the toolkit's message loop. Once it is logged, the
        // timer goes on and the next tick drains what is left in the ring.
        try
        {
            mComponent.DrainMidiControllerChanges();
        }
        catch (const std::exception& e)
        {
            VLOG("internal", 4, "exception while applying MIDI controllers: ", e.what());
        }
        catch (...)
        {
            VLOG("internal", 4, "exception while applying MIDI controllers");
        }
    }

private:
    BaseController& mComponent;
};

// MidiControllerDrain is defined in this source file alone, so the delete has to be compiled here,
// where the type is complete.
void BaseController::MidiControllerDrainDeleter::operator()(MidiControllerDrain* drain) const
{
    delete drain;
}

// Helpers belong to the instrument in slot 0. The answer may be kUnsetMidiHelper when that
// instrument has no helper block, and callers that do arithmetic on it must test for that first.
std::uint32_t BaseController::ComputeFirstMidiHelper()
{
    return mInstrumentParamDescProxy.GetFirstMIDICCHelperIndex(mSlotInstrumentIds[0]);
}

// Copies the two id bases into atomics for QueueMidiControllerChanges, which runs on the audio
// thread and must not walk the descriptors. Relaxed order is enough because the reader tests each
// base by itself and no other data hangs on them.
void BaseController::RefreshMidiControllerIds()
{
    mMidiFirstHelper.store(ComputeFirstMidiHelper(), std::memory_order_relaxed);
    const auto base = mReservedIds.GetReservedVstParamId(0, kReservedVstVSTProgramChange0);
    mMidiProgramChangeBase.store(base ? *base : kNoId, std::memory_order_relaxed);
}

// Answers 0 for "all channels", otherwise the zero-based channel plus one. With 17 items, a value
// of 0.5 gives 8.5, cut to 8, which is channel index 7. A value of 1.0 would give 17 and is
// clamped to 16. A missing parameter or an empty item list also means no filter.
std::uint32_t BaseController::GetMidiChannelFilterIndex()
{
    const auto id = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIChannel);
    if (!id)
        return 0;
    ParamInterface* param = FindParamInterface(*id);
    const std::size_t items = GetParamDescriptor(*id).GetNbItems();
    if (param == nullptr || items == 0)
        return 0;
    const float value = FloatOr(param, 0.0f);
    const double scaled = std::trunc(static_cast<double>(items) * static_cast<double>(value));
    return static_cast<std::uint32_t>(std::clamp(scaled, 0.0, static_cast<double>(items - 1)));
}

// ---------------------------------------------------------------------------
// The mapping the host asks for

BaseController::MidiMappingSettings BaseController::ReadMidiMappingSettings()
{
    // Reads parameters directly, so it belongs to the message thread. A missing parameter gives a
    // usable default: MPE off, master channel 0, 15 note channels, the standard slide controller
    // and no routing.
    MidiMappingSettings settings;
    // An id can be reserved without a live parameter behind it. Both cases count as missing here,
    // so the callers below can use the pointer without testing it again.
    auto generalParam = [this](unsigned position) -> std::optional<ParamId> {
        const auto general = mReservedIds.GetGeneralParamId(0, position);
        if (!general || FindParamInterface(*general) == nullptr)
            return std::nullopt;
        return general;
    };
    auto generalValue = [this, &generalParam](unsigned position, bool& exists) {
        const auto general = generalParam(position);
        exists = general.has_value();
        return exists ? FloatOr(FindParamInterface(*general), -1.0f) : -1.0f;
    };
    bool exists = false;
    settings.mMpe = generalValue(kGeneralMPEEnabled, exists) > 0.5f;
    // Channels are zero-based: the master is either the first channel (0) or the last (15), and
    // the note channels are counted from that end.
    settings.mMasterChannel = generalValue(kGeneralMPEGlobalChannel, exists) > 0.5f ? 15 : 0;
    const float notes = generalValue(kGeneralMPENoteChannelsNb, exists);
    // The value picks one of 15 steps, then one is added: 0.5 gives 7.5, cut to 7, so 8 note
    // channels. The clamp to 14 keeps 1.0 at 15 channels instead of 16.
    settings.mNoteChannels = exists ? static_cast<int>(std::clamp(std::trunc(notes * 15.0f), 0.0f, 14.0f)) + 1 : 15;
    const float slide = generalValue(kGeneralMPESlideCC, exists);
    // Maps 0 to 1 onto controllers 0 to 119: 0.62 gives 74.4, cut to 74, and 1.0 is clamped from
    // 120 to 119.
    settings.mSlideController =
        exists ? static_cast<int>(std::clamp(std::trunc(slide * 120.0f), 0.0f, 119.0f)) : kSlideController;
    settings.mFilter = GetMidiChannelFilterIndex();
    // Keeps three cases apart: no parameter is kNoRouting, a parameter without items is
    // kEveryChannel, and otherwise the item index is returned. The mapping looks for part-only
    // variants when neither slot is kNoRouting.
    auto routing = [this, &generalParam](unsigned position) {
        const auto id = generalParam(position);
        if (!id)
            return MidiMappingSettings::kNoRouting;
        const std::size_t items = GetParamDescriptor(*id).GetNbItems();
        if (items == 0)
            return MidiMappingSettings::kEveryChannel;
        const float value = FloatOr(FindParamInterface(*id), 0.0f);
        return static_cast<int>(
            std::clamp(std::trunc(static_cast<double>(items) * value), 0.0, static_cast<double>(items - 1)));
    };
    settings.mSlot1Item = routing(kGeneralSlot1MidiChannel);
    settings.mSlot2Item = routing(kGeneralSlot2MidiChannel);
    return settings;
}

// Gives other threads a copy they can read without touching parameters. It is refreshed when the
// drain starts, at each tick, and when the host asks for a mapping on the message thread, so a
// reader elsewhere may see settings that are about one timer period old.
void BaseController::PublishMidiMappingSettings()
{
    const MidiMappingSettings settings = ReadMidiMappingSettings();
    mMidiSettingsFilter.store(settings.mFilter, std::memory_order_relaxed);
    mMidiSettingsMpe.store(settings.mMpe, std::memory_order_relaxed);
    mMidiSettingsMaster.store(settings.mMasterChannel, std::memory_order_relaxed);
    mMidiSettingsNotes.store(settings.mNoteChannels, std::memory_order_relaxed);
    mMidiSettingsSlide.store(settings.mSlideController, std::memory_order_relaxed);
    mMidiSettingsSlot1.store(settings.mSlot1Item, std::memory_order_relaxed);
    mMidiSettingsSlot2.store(settings.mSlot2Item, std::memory_order_relaxed);
}

// Tries the most specific answer first: the channel filter may refuse, then MPE looks for a
// per-channel parameter, then the instrument's own parameter for the controller, and last the
// generic helper of that channel and controller. The helper is what makes MIDI learn and RPN
// possible, since its moves come back through HandleMidiParamNormalized or a block's changes.
Steinberg::tresult PLUGIN_API BaseController::getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                                          Steinberg::int16 channel,
                                                                          Steinberg::Vst::CtrlNumber controller,
                                                                          Steinberg::Vst::ParamID& id)
{
    try
    {
        // Parameters belong to the message thread; another thread reads the
        // copy the message thread last published.
        MidiMappingSettings settings;
        if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
        {
            PublishMidiMappingSettings();
            settings = ReadMidiMappingSettings();
        }
        else
        {
            settings.mFilter = mMidiSettingsFilter.load(std::memory_order_relaxed);
            settings.mMpe = mMidiSettingsMpe.load(std::memory_order_relaxed);
            settings.mMasterChannel = mMidiSettingsMaster.load(std::memory_order_relaxed);
            settings.mNoteChannels = mMidiSettingsNotes.load(std::memory_order_relaxed);
            settings.mSlideController = mMidiSettingsSlide.load(std::memory_order_relaxed);
            settings.mSlot1Item = mMidiSettingsSlot1.load(std::memory_order_relaxed);
            settings.mSlot2Item = mMidiSettingsSlot2.load(std::memory_order_relaxed);
        }
        // The filter holds the channel plus one, so 3 admits channel index 2 alone. MPE ignores it
        // because its notes are spread over many channels.
        if (!settings.mMpe && settings.mFilter != 0 && static_cast<std::int32_t>(settings.mFilter) != channel + 1)
            return Steinberg::kResultFalse;

        const std::uint32_t instrument = mSlotInstrumentIds[0];
        if (busIndex == 0 && mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument) != nullptr)
        {
            std::uint32_t index = 0;
            if (settings.mMpe)
            {
                // Channels outside the MPE zone get no mapping. With 5 note channels, master 0
                // uses channels 1 to 5 and refuses 6 to 15, while master 15 uses 10 to 14 and
                // refuses 0 to 9.
                const int master = settings.mMasterChannel;
                const int noteChannels = settings.mNoteChannels;
                const int slideController = settings.mSlideController;
                if ((master == 0 && channel > noteChannels) || (master == 15 && channel < 15 - noteChannels))
                    return Steinberg::kResultFalse;
                // When the slide has been moved to another controller, controller 74 must not act
                // as the slide too. It skips the per-channel lookup and falls through to the
                // ordinary one.
                if (!(controller == kSlideController && slideController != kSlideController))
                {
                    // The master channel is looked up as -1, apart from the note channels. The
                    // chosen slide controller is looked up as 74: with the slide on 11, the host's
                    // question about 11 is answered with the parameter for 74.
                    const std::int32_t lookedChannel = channel == master ? -1 : channel;
                    const std::uint32_t lookedController =
                        controller == slideController ? kSlideController : static_cast<std::uint32_t>(controller);
                    // Zero means found, and index is then filled in. A miss is no failure: the
                    // search goes on with the instrument's ordinary controller parameter.
                    if (mInstrumentParamDescProxy.GetChannelControllerParam(instrument, lookedChannel, lookedController,
                                                                            index) == 0)
                    {
                        id = index;
                        return Steinberg::kResultOk;
                    }
                }
            }
            // The sign is tested before the cast, since a negative number would turn into a huge
            // unsigned controller.
            if (controller >= 0 && mInstrumentParamDescProxy.GetMidiControllerParam(
                                       instrument, static_cast<std::uint32_t>(controller), index) == 0)
            {
                id = index;
                // Parts that listen to different channels: the part-only variant.
                if (settings.mSlot1Item != MidiMappingSettings::kNoRouting &&
                    settings.mSlot2Item != MidiMappingSettings::kNoRouting)
                {
                    // Item 0 listens to all channels and item n to channel index n - 1, the same
                    // numbering as the channel filter.
                    auto accepts = [channel](int item) {
                        return item == MidiMappingSettings::kEveryChannel || item == 0 || item == channel + 1;
                    };
                    const bool first = accepts(settings.mSlot1Item);
                    const bool second = accepts(settings.mSlot2Item);
                    // A variant is needed when exactly one part hears this channel. With slot 1 on
                    // item 1 and slot 2 on item 2, channel 0 gets the parameter whose name starts
                    // with "OnlySlot1_". If both parts listen, or neither does, the common
                    // parameter stands.
                    if (first != second)
                    {
                        const std::string name = GetParamDescriptor(index).mName;
                        const auto variant = mInstrumentParamDescProxy.GetParamIdFromName(
                            instrument, (first ? "OnlySlot1_" : "OnlySlot2_") + name);
                        id = variant ? *variant : kNoId;
                    }
                }
                return Steinberg::kResultOk;
            }
        }

        // The casts turn negative numbers into large ones (-1 becomes 65535), so one comparison
        // refuses both ends of the range.
        if (static_cast<std::uint16_t>(controller) >= kControllersPerChannel ||
            static_cast<std::uint16_t>(channel) > 15)
            return Steinberg::kResultFalse;
        const std::uint32_t first = ComputeFirstMidiHelper();
        // Without a helper block there is nothing to name.
        if (first == InstrumentParamDesc::kUnsetMidiHelper)
            return Steinberg::kResultFalse;
        // Helpers lie in one block, channel after channel: controller 7 on channel 2 is first + 2
        // * kControllersPerChannel + 7. ApplyMidiControllerParam reverses this sum, so the two
        // must change together.
        id = first + static_cast<std::uint32_t>(channel) * kControllersPerChannel +
             static_cast<std::uint32_t>(controller);
        return Steinberg::kResultOk;
    }
    catch (...)
    {
        // The host calls this through the plug-in interface, which has no exceptions, so a failure
        // becomes a plain refusal.
        VLOG("internal", 4, "exception in getMidiControllerAssignment");
        return Steinberg::kResultFalse;
    }
}

// ---------------------------------------------------------------------------
// A helper or program-change parameter moved

bool BaseController::HandleMidiParamNormalized(ParamId id, double value, Steinberg::tresult& outResult)
{
    // True tells the caller that the move is dealt with and outResult is set; false lets the
    // parameter take the value the ordinary way. The test is written as a negation so that NaN,
    // which fails both comparisons, is turned away too.
    if (!(value >= 0.0 && value <= 1.0))
        return false;
    const std::uint32_t first = ComputeFirstMidiHelper();
    const bool helper = id != kNoId && InstrumentParamDescProxy::IsMIDICCHelperParam(first, id);
    // Once the host is seen to move helpers this way, QueueMidiControllerChanges stops picking
    // them out of the blocks. Otherwise a host that delivers a value by both routes would have it
    // applied twice. Program changes have a flag of their own, since a host may treat them
    // differently.
    if (helper)
        mHostSetsMidiHelpers.store(true, std::memory_order_relaxed);
    // Filter 0 lets all channels pass, so this asks just whether the id is a program-change
    // parameter. The real filter is applied further down.
    const bool programChange = !helper && id != kNoId && TakesProgramChange(id, 0);
    if (programChange)
        mHostSetsProgramChanges.store(true, std::memory_order_relaxed);
    // As for the host's own moves: nothing reaches a preset being loaded.
    if ((helper || programChange) && mPresetManager != nullptr && mPresetManager->IsPresetLoading())
    {
        VLOG("parameters", 3, "Preset is loading : do not process host event.");
        // Reported as handled although nothing was applied, so that the caller does not go on to
        // set the value on its own.
        outResult = Steinberg::kResultFalse;
        return true;
    }
    bool refused = false;
    if (programChange)
    {
        // A program change the channel filter refuses is logged like any
        // other, then the parameter takes the value the ordinary way.
        const std::uint32_t filter = GetMidiChannelFilterIndex();
        refused = !TakesProgramChange(id, filter);
        // Called for its log line: with a filter that refuses the id it returns before it touches
        // a preset.
        if (refused)
            SelectPresetByProgramChange(id, static_cast<float>(value), filter);
    }
    if ((helper || programChange) && !refused)
    {
        // The RPN state and the learn bookkeeping belong to the message thread, so the value
        // travels there as a message. The kResultOk given for it means that it was posted; whether
        // a preset or parameter then takes it is not known yet.
        if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked() &&
            PostControllerMessage(BaseControllerMessageListener::kMidiController, id, 0,
                                  ParamValue(static_cast<float>(value))))
        {
            outResult = Steinberg::kResultOk;
            return true;
        }
        outResult = ApplyMidiControllerParam(id, static_cast<float>(value));
        return true;
    }

    // The host moved a parameter that a controller drives: the controller's
    // helper forgets its last value.
    if (JuceVeloranLib::MidiConfigManager* config = GetMidiConfigManager();
        config != nullptr && first != InstrumentParamDesc::kUnsetMidiHelper && id != kNoId)
    {
        // Looks from the parameter back to its controller, in the user's configuration. Both
        // numbers keep their -1 when nothing drives the parameter, and the range test below then
        // skips the reset.
        std::int32_t controller = -1;
        std::int32_t channel = -1;
        config->GetMIDIAssignmentOfParam(static_cast<std::int32_t>(id), JuceVeloranLib::MidiConfigManager::kUserConfig,
                                         controller, channel);
        if (controller >= 0 && channel >= 0 && static_cast<std::uint32_t>(controller) < kControllersPerChannel &&
            static_cast<std::uint32_t>(channel) < JuceVeloranLib::MidiAssignmentConfig::kNbChannels)
        {
            // Despite the wording of the log, no removal is requested here: the step below resets
            // the helper's value and asks for nothing else.
            VLOG("midi", 1, "Veloran::WrapperLib::BaseController::setParamNormalized[", __LINE__,
                 "] Unassigned param id ", id, " cc ", controller, " chan ", channel);
            // -1 lies outside the 0 to 1 of real controller positions, so it cannot be mistaken
            // for one.
            performEdit(kChangeSourceHost,
                        first + static_cast<std::uint32_t>(channel) * kControllersPerChannel +
                            static_cast<std::uint32_t>(controller),
                        ParamValue(-1.0f));
        }
    }
    // The parameter has not received its value yet; that is left to the caller.
    return false;
}

// Common end of both routes, the host's direct moves and the values drained from blocks. An id
// that is no helper is tried as a program change. A helper is split into controller and channel,
// then goes to RPN, bank select, or learn and assignment. It runs on the message thread, and x is
// expected within 0 to 1, which both routes check beforehand.
Steinberg::tresult BaseController::ApplyMidiControllerParam(ParamId id, float x)
{
    const std::uint32_t filter = GetMidiChannelFilterIndex();
    const std::uint32_t first = ComputeFirstMidiHelper();
    if (!InstrumentParamDescProxy::IsMIDICCHelperParam(first, id))
        return SelectPresetByProgramChange(id, x, filter) ? Steinberg::kResultOk : Steinberg::kResultFalse;

    // The helper remembers the position before anything acts on it, so it is up to date on the
    // early returns below as well.
    if (MidiHelperSet* helpers = FindLiveHelpers(id))
        helpers->SetNormalized(id, x);
    // Undoes the layout of the helper block: an offset of 2 * kControllersPerChannel + 7 is
    // channel 2, controller 7.
    const auto controller = static_cast<int>((id - first) % kControllersPerChannel);
    const auto channel = static_cast<int>((id - first) / kControllersPerChannel);
    VLOG("midi", 1, "Veloran::WrapperLib::BaseController::setParamNormalized[", __LINE__,
         "] MidiAssignment Parameter: midi cc ", controller, " chan ", channel, " val ", x);

    if (MidiRPN::IsRpnController(controller))
    {
        // An RPN arrives as several controllers, so the decoder gathers them and answers a valid
        // message once it has a full value. Values must therefore be fed in the order they came,
        // without leaving any out.
        const MidiRPNResult message = mMidiRPN.Feed(channel, controller, x);
        if (message.mIsValid)
        {
            ParamId target = kNoId;
            ParamValue value;
            // A complete message that no assignment takes ends here with a refusal and is not
            // offered to MIDI learn. Only the incomplete parts go on to the code below.
            if (!ResolveRpnParam(target, value, message))
                return Steinberg::kResultFalse;
            performEdit(kOriginRpn, target, std::move(value));
            return Steinberg::kResultOk;
        }
        // A parameter number or half a value: learnt and assigned like any controller.
    }
    else if (controller == kBankSelectMsb)
    {
        VLOG("midi", 2, "Midi message catch to select a playlist ", kBankSelectMsb, " chan ", channel, " val ", x);
        // The filter is the channel plus one, hence the subtraction; 0 lets all channels pass.
        if (filter == 0 || static_cast<int>(filter) - 1 == channel)
        {
            const int playlist = ComponentInternals::MapUnitToIntRange(x, 0, 127);
            if (PresetManager* presets = GetPresetManager())
            {
                presets->SendStatsEvent("Preset", "CC MSB", 1);
                presets->RequirePresetBrowserController();
            }
            IMidiPlaylistSelection* playlists = GetMidiPlaylistSelection();
            // The number comes from the MIDI sender and may exceed the playlists there are; such a
            // message is ignored.
            if (playlists != nullptr && playlist >= 0 &&
                static_cast<std::size_t>(playlist) < playlists->GetPlaylistCount())
            {
                playlists->NotifyPlaylistSet(playlists->GetPlaylistName(static_cast<std::size_t>(playlist)));
                // The song index counts within a playlist, so a position from the former playlist
                // is cleared when a new one is chosen.
                playlists->SetMidiSongIndex(-1);
            }
        }
        // Also reached when the channel filter refused or no playlist matched: bank select is used
        // up here and does not reach MIDI learn or the assignments.
        return Steinberg::kResultOk;
    }
    else if (controller == kBankSelectLsb)
    {
        VLOG("midi", 2, "Midi message catch to select a song ", kBankSelectLsb, " chan ", channel, " val ", x);
        const int song = ComponentInternals::MapUnitToIntRange(x, 0, 127);
        if (PresetManager* presets = GetPresetManager())
        {
            presets->SendStatsEvent("Preset", "CC LSB", 1);
            presets->RequirePresetBrowserController();
        }
        IMidiPlaylistSelection* playlists = GetMidiPlaylistSelection();
        // A song number beyond the current count leaves the index as it was.
        if (playlists != nullptr && song >= 0 && static_cast<std::size_t>(song) < playlists->GetSongCount())
            playlists->SetMidiSongIndex(song);
        return Steinberg::kResultOk;
    }

    // A controller that MIDI learn may take or that an assignment names.
    LearnMidiController(controller, channel);
    // Read after the learning step, so a controller that has just been learned finds its new
    // assignment and the same value already moves the parameter.
    JuceVeloranLib::MidiConfigManager* config = GetMidiConfigManager();
    std::int32_t assigned = -1;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool relative = false;
    std::int32_t mode = 0;
    if (config != nullptr)
        config->GetMIDIAssignment(controller, channel, assigned, minimum, maximum, relative, mode, true);
    // assigned keeps its -1 when there is no configuration manager. A controller that drives
    // nothing is a normal case, not an error.
    if (assigned == -1)
    {
        VLOG("midi", 1, " Param midi ", id, " not assigned");
        return Steinberg::kResultOk;
    }
    const auto target = static_cast<ParamId>(assigned);
    const auto browsePreset = mReservedIds.GetReservedVstParamId(0, kReservedVstBrowsePreset);
    const auto browseFilter = mReservedIds.GetReservedVstParamId(0, kReservedVstBrowseFilter);
    if ((browsePreset && target == *browsePreset) || (browseFilter && target == *browseFilter))
    {
        // A browsing encoder: its helper rests in the middle.
        if (MidiHelperSet* helpers = FindLiveHelpers(id))
            helpers->SetNormalized(id, 0.5);
    }
    // Values from a block's changes take this path too, with the edit path's
    // own pick-up states: the engine decided on its copy with the audio
    // path's, and the parameter, the editor and the host follow this decision.
    constexpr std::int32_t kPath = JuceVeloranLib::MidiConfigManager::kEditPath;
    // Spreads the controller over the assigned range: 0.2 to 0.6 with x = 0.5 gives 0.4. A
    // reversed range works as well: from 1 to 0, x = 0.25 gives 0.75.
    float sent = (maximum - minimum) * x + minimum;
    // This mode carries an encoded step, not a position, so it is decoded before the branches
    // below use it. The same variable is input and result.
    if (mode == JuceVeloranLib::kTakeoverLegacyRelative)
        config->ApplyTakeover(kPath, controller, channel, sent, mode, sent);
    if (relative)
    {
        // A relative controller steps from where the parameter stands now, so there must be a
        // number to add to; a parameter that holds data is refused.
        const ParamValue& current = GetParamInterface(target).GetValue();
        if (!current.IsFloat())
            return Steinberg::kResultFalse;
        // std::clamp needs its lower bound first, and an assignment may run backwards. The signed
        // range in the step below still makes such a control turn the other way.
        const float low = std::min(minimum, maximum);
        const float high = std::max(minimum, maximum);
        // A sign-and-magnitude encoder steps by its decoded value, as on the audio path.
        const float step = (mode == JuceVeloranLib::kTakeoverLegacyRelative ? sent : x) - kRelativeCentre;
        // One tick above the centre, 65/127 = 0.511811, is a step of 0.007874. On a range of 0 to
        // 1, a parameter at 0.5 moves to 0.507874. At the centre the step is nearly zero.
        sent = std::clamp(current.GetFloat() + step * (maximum - minimum), low, high);
        performEdit(kOriginMidiLearned, target, ParamValue(sent));
    }
    else if (mode != JuceVeloranLib::kTakeoverLegacyRelative)
    {
        const ParamValue& current = GetParamInterface(target).GetValue();
        if (!current.IsFloat())
            return Steinberg::kResultFalse;
        // Goes in as the parameter's present value and comes back as the value to apply once the
        // control has caught it. Until then the target keeps its value.
        float pickedUp = current.GetFloat();
        const bool caught = config->ApplyTakeover(kPath, controller, channel, sent, mode, pickedUp);
        // Listeners see the control move even while it has not caught the parameter.
        performEdit(kOriginRawMidi, target, ParamValue(sent));
        // Leaves before the display is updated too, because the parameter has not moved.
        if (!caught)
            return Steinberg::kResultOk;
        // From here on sent is the value that was applied, so the hardware display below shows the
        // same number as the parameter.
        sent = pickedUp;
        performEdit(kOriginMidiLearned, target, ParamValue(sent));
    }
    else
        performEdit(kOriginMidiLearned, target, ParamValue(sent));

    // Both objects are optional, and the controller in use must have asked for values to be shown.
    if (mOutputMidi != nullptr && mHWDisplay != nullptr && mOutputMidi->HasCurrentControllerFlag(kFlagDisplayValues))
    {
        // The display's text takes the message display: the help of the
        // parameter under the pointer goes first.
        if (mEditorHost != nullptr)
            mEditorHost->HideParameterHelp();
        mHWDisplay->ShowParameter(target, sent, controller);
    }
    return Steinberg::kResultOk;
}

// Finds the parameter for a complete RPN or NRPN in the controller's configuration and scales the
// value to the assignment's range. The outputs are written on success alone, so on false the
// caller must not use them.
bool BaseController::ResolveRpnParam(ParamId& outId, ParamValue& outValue, const MidiRPNResult& message)
{
    JuceVeloranLib::MidiConfigManager* config = GetMidiConfigManager();
    if (config == nullptr || !message.mIsValid || message.mChannel < 0)
        return false;
    const JuceVeloranLib::MidiAssignmentConfig& current = config->GetCurrentMIDIConfig(true);
    // A configuration without a name counts as none being loaded.
    if (!current.HasName())
        return false;
    // Number and channel are packed into one key, with kNbRPNNumbers keys for each channel. It
    // must match the way the table was filled.
    const std::uint32_t key =
        message.mNumber + static_cast<std::uint32_t>(message.mChannel) *
                              static_cast<std::uint32_t>(JuceVeloranLib::MidiAssignmentConfig::kNbRPNNumbers);
    // RPN and NRPN use the same numbers for different things, so each kind has its own table.
    const auto& table = current.GetRPNAssignments(message.mIsNrpn);
    const auto found = table.find(key);
    // An entry may exist and still name no parameter, so finding the key is not enough.
    if (found == table.end() || found->second.mParamId == -1)
        return false;
    // The 14-bit value covers the assignment's range, as a controller covers its own.
    const float x = std::min(static_cast<float>(message.mValue) / 16383.0f, 1.0f);
    // The limits are stored as 14-bit numbers, where 16383 is the top. With limits 0 and 8192, a
    // received 8192 gives 0.50003 * 0.50003, about 0.25: half the way through half the range.
    const float minimum = static_cast<float>(found->second.mMin) / 16383.0f;
    const float maximum = static_cast<float>(found->second.mMax) / 16383.0f;
    const float value = minimum + (maximum - minimum) * x;
    VLOG("midi", 2, "RPN / Param : ", message.mNumber, " / ValueNorm : ", value);
    outValue = ParamValue(value);
    outId = static_cast<ParamId>(found->second.mParamId);
    return true;
}

// Needs both the host-visible flag and an id within the reserved run of one parameter per channel.
// Filter 0 accepts any of these channels, so callers also use it as a plain "is this a program
// change" test.
bool BaseController::TakesProgramChange(ParamId id, std::uint32_t filter)
{
    if (!HasProgramChangeFlag(GetParamDescriptor(id)))
        return false;
    const auto base = mReservedIds.GetReservedVstParamId(0, kReservedVstVSTProgramChange0);
    // id < *base comes first because the ids are unsigned: a smaller id would wrap to a huge
    // difference instead of a negative one.
    if (!base || id < *base || id - *base >= JuceVeloranLib::MidiAssignmentConfig::kNbChannels)
        return false;
    // With a base of 100, id 102 is channel index 2 and passes filter 3.
    return filter == 0 || filter - 1 == id - *base;
}

// True means that the message was accepted, not that a preset was loaded: without a preset manager
// or any rows it still answers true. The id checks are repeated before the log line because the
// channel is worked out from the id.
bool BaseController::SelectPresetByProgramChange(ParamId id, float x, std::uint32_t filter)
{
    if (!HasProgramChangeFlag(GetParamDescriptor(id)))
        return false;
    const auto base = mReservedIds.GetReservedVstParamId(0, kReservedVstVSTProgramChange0);
    if (!base || id < *base || id - *base >= JuceVeloranLib::MidiAssignmentConfig::kNbChannels)
        return false;
    const std::uint32_t channel = id - *base;
    VLOG("midi", 2, "Program Change message catch to select a preset chan ", channel, " val ", x);
    const int preset = ComponentInternals::MapUnitToIntRange(x, 0, 127);
    // The filter is asked after the log line, so a program change on a refused channel still shows
    // up in the log.
    if (!TakesProgramChange(id, filter))
        return false;
    PresetManager* presets = GetPresetManager();
    if (presets == nullptr)
        return true;
    presets->SendStatsEvent("Preset", "CC Program Change", 1);
    presets->RequirePresetBrowserController();
    IMidiPlaylistSelection* playlists = GetMidiPlaylistSelection();
    // With an empty list there is no row for the program number to pick.
    if (playlists != nullptr && playlists->GetRowCount() >= 1)
        playlists->LoadPresetOfMidiSong(preset);
    return true;
}

// ---------------------------------------------------------------------------
// MIDI learn

void BaseController::LearnMidiController(std::int32_t controller, std::int32_t channel)
{
    // Learning needs three things: a selected parameter, learn mode on, and a controller that may
    // be learned. Otherwise the controller just drives whatever it is assigned to.
    const ParamId selected = MIDICCAssignmentParamChanged();
    if (selected == kNoId || !IsMidiLearnOn() || !AcceptsMidiLearn(controller, channel))
        return;
    JuceVeloranLib::MidiConfigManager* config = GetMidiConfigManager();
    if (config == nullptr)
        return;
    std::int32_t oldController = -1;
    std::int32_t oldChannel = -1;
    config->GetMIDIAssignmentOfParam(static_cast<std::int32_t>(selected),
                                     JuceVeloranLib::MidiConfigManager::kUserConfig, oldController, oldChannel);
    // A knob turned during learning sends a stream of values. After the first one the pair already
    // exists, and stopping here keeps the rest from adding undo steps.
    if (oldController == controller && oldChannel == channel)
        return;
    // The parameter that holds this controller now, or -1. It loses the controller below and gets
    // it back on undo.
    const std::int32_t previous = FindMidiAssignedParam(controller, channel, false);
    // This refers to the live table, which learn() changes. The two entries taken from it are
    // therefore copied before learn() runs.
    const JuceVeloranLib::MidiAssignmentConfig& table = config->GetCurrentMIDIConfig(false);
    // What the learning replaces, for its undo: the controller's former
    // parameter and the parameter's former controller, ranges included.
    const JuceVeloranLib::MidiAssignment replaced = table.GetAssignment(controller, channel);
    const JuceVeloranLib::MidiAssignment former =
        oldController != -1 ? table.GetAssignment(oldController, oldChannel) : JuceVeloranLib::MidiAssignment{};
    const auto param = static_cast<std::int32_t>(selected);
    // Captured by value since the history runs it again for a redo, long after this call has
    // returned.
    const auto learn = [this, param, previous, controller, channel, oldController, oldChannel] {
        // Clears both old pairings before making the new one. If parameter 12 sits on controller
        // 20 and learns 21, held by parameter 30, then 30 is cleared, 12 is cleared, and 12 gets
        // 21. The removals do not notify the host; the last step does, so it hears of one finished
        // change.
        if (previous != -1 && previous != param)
            SetMIDICCAssigned(previous, -1, -1, false, false);
        // The channel is compared as well, because the same controller number on another channel
        // is a different pairing. A parameter without a controller also gets here, and the table
        // then refuses a removal of nothing.
        if ((oldController != -1 && oldController != controller) || oldChannel != channel)
            SetMIDICCAssigned(param, -1, -1, false, false);
        SetMIDICCAssigned(param, controller, channel, false, true);
    };
    learn();
    // Puts an entry back after an undo. The assignment comes first because range and relative mode
    // are addressed by controller and channel and need an entry there.
    const auto restore = [this](std::int32_t id, std::int32_t number, std::int32_t on,
                                const JuceVeloranLib::MidiAssignment& entry, bool notifyHost) {
        SetMIDICCAssigned(id, number, on, false, notifyHost);
        SetMIDIAssignmentRange(entry.GetMin(), entry.GetMax(), number, on, false);
        SetMIDIAssignmentRelative(entry.mRelative, number, on, false);
        // The take-over mode has no setter of its own: the entry comes back whole.
        if (JuceVeloranLib::MidiAssignmentConfig* current = GetCurrentConfig())
            current->SetAssignment(number, on, entry);
    };
    const auto unlearn = [this, restore, param, previous, replaced, controller, channel, oldController, oldChannel,
                          former] {
        // Nothing goes back when the controller was free or already belonged to this parameter.
        const bool gaveBack = previous != -1 && previous != param;
        // The learned pairing goes first, which frees the controller for its former parameter. The
        // notify flags hand the host message to whichever step is last: this one if nothing is
        // restored, the first restore if the parameter had no former controller, otherwise the
        // second.
        SetMIDICCAssigned(param, -1, -1, false, !gaveBack && oldController == -1);
        if (gaveBack)
            restore(previous, controller, channel, replaced, oldController == -1);
        if (oldController != -1)
            restore(param, oldController, oldChannel, former, true);
    };
    // One step of the history: the history lives on the message thread.
    const auto record = [this, learn, unlearn] {
        UndoSystem* undo = mUndoSystem.get();
        // The assignment has been made by now; without a ready history it simply cannot be undone
        // as a step. The busy test keeps a step from being recorded while the history is at work.
        if (undo == nullptr || !undo->IsEnabled() || undo->IsBusy())
            return;
        // Redo comes first, undo second. Both lambdas hold copies of all the numbers and entries,
        // so they do not depend on the table's state at the time of recording.
        undo->AddLambdaChange(
            [learn] {
                learn();
                return true;
            },
            [unlearn] {
                unlearn();
                return true;
            },
            "MIDI Learn");
    };
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    if (loop.IsMessageThreadOrLocked())
    {
        record();
        return;
    }
    // The posted call holds a reference, so the component outlives it.
    addRef();
    loop.Post([this, record] {
        record();
        // Last on purpose: this may be the final reference, and nothing may touch the component
        // after it.
        release();
    });
}

// Answers -1 both for a free controller and when there is no configuration manager.
// controllerConfig chooses between the controller's configuration and the user's.
std::int32_t BaseController::FindMidiAssignedParam(std::int32_t controller, std::int32_t channel, bool controllerConfig)
{
    JuceVeloranLib::MidiConfigManager* config = GetMidiConfigManager();
    if (config == nullptr)
        return -1;
    const JuceVeloranLib::MidiAssignment assignment =
        config->GetCurrentMIDIConfig(controllerConfig).GetAssignment(controller, channel);
    return assignment.mParamId;
}

// Turns the stored selection into an id, with -1 becoming kNoId. The parameter's existence is
// checked first, since an instrument may come without the MIDI-learn parameters.
ParamId BaseController::MIDICCAssignmentParamChanged()
{
    if (!HasReservedInternalParam(kReservedInternalCurrentParamIdSelectedForMidiCCAssignment, 0))
        return kNoId;
    const std::int32_t selected = GetSelectedParamForMidiLearn();
    return selected < 0 ? kNoId : static_cast<ParamId>(selected);
}

// Does nothing for an instrument that lacks the selection parameter, so it can be called without a
// check.
void BaseController::ClearLastSelectedParameterId()
{
    if (HasReservedInternalParam(kReservedInternalCurrentParamIdSelectedForMidiCCAssignment, 0))
        SetSelectedParamForMidiLearn(-1);
}

// Receives the parameter the user touched or picked. It is offered to map assign first; then, if
// it may be assigned to MIDI and learn mode is on, it either loses its controller or becomes the
// selection that LearnMidiController waits for.
void BaseController::SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearnMode)
{
    try
    {
        const auto learnSwitch = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIAssign);
        // Touching the learn switch while learn mode is on drops the selection, so the next
        // controller is not learned by a parameter picked earlier.
        if (learnSwitch && id == *learnSwitch && IsMidiLearnOn())
        {
            ClearLastSelectedParameterId();
            return;
        }
        // The map-assign switch itself is never a pick of the mode it switches.
        if (mMappingMgr != nullptr && mMappingMgr->IsMappingInProgress())
        {
            // The switch is looked up in the slot of the touched parameter, as the id carries its
            // slot.
            const auto mapAssign = mReservedIds.GetGeneralParamId(GetParamIdSlot(id), kGeneralMapAssignModeOn);
            if (mapAssign && id == *mapAssign)
                return;
        }
        // Comes before the MIDI checks because map assign may take parameters that MIDI learn
        // refuses.
        SelectForMapAssign(id);
        const ParameterDescriptor& descriptor = GetParamDescriptor(id);
        if ((descriptor.mFlags & kParamFlagMidiAssignable) == 0)
            return;
        if (IsInternalParamId(id))
        {
            VLOG("midi", 4,
                 "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignement on a internal "
                 "parameter ",
                 descriptor.mName);
            return;
        }
        if (toggleLearnMode)
        {
            // The two directions are fixed: an unassigning call can switch learn mode off and a
            // picking call can switch it on. If the mode is already as wanted, no edit is made.
            const bool on = IsMidiLearnOn();
            if (unassign && on)
                SetMidiLearnMode(false);
            else if (!unassign && !on)
                SetMidiLearnMode(true);
        }
        if (!IsMidiLearnOn())
            return;
        // Controller -1 stands for removal, and the host is told so that it asks for the mapping
        // again.
        if (unassign)
            SetMIDICCAssigned(static_cast<std::int32_t>(id), -1, -1, false, true);
        else
            SetSelectedParamForMidiLearn(static_cast<std::int32_t>(id));
    }
    catch (const std::exception& e)
    {
        // An instrument without the MIDI-learn parameters has no MIDI learn.
        VLOG("midi", 3, "SetLastSelectedParameterId: ", e.what());
    }
}

// ---------------------------------------------------------------------------
// Controllers that arrive in a block's parameter changes

void BaseController::QueueMidiControllerChanges(Steinberg::Vst::IParameterChanges* changes)
{
    // Runs on the audio thread, so it reads atomics, pushes to the ring and does no logging,
    // locking or parameter lookup. The message thread does the real work in
    // DrainMidiControllerChanges.
    if (changes == nullptr)
        return;
    const std::uint32_t first = mMidiFirstHelper.load(std::memory_order_relaxed);
    const std::uint32_t programChanges = mMidiProgramChangeBase.load(std::memory_order_relaxed);
    // Set by HandleMidiParamNormalized once the host is seen to send these moves directly; the
    // copies in the blocks are then left out. Reading the flags once gives the whole block the
    // same treatment.
    const bool helpersElsewhere = mHostSetsMidiHelpers.load(std::memory_order_relaxed);
    const bool programChangesElsewhere = mHostSetsProgramChanges.load(std::memory_order_relaxed);
    const Steinberg::int32 count = changes->getParameterCount();
    for (Steinberg::int32 index = 0; index < count; ++index)
    {
        Steinberg::Vst::IParamValueQueue* queue = changes->getParameterData(index);
        if (queue == nullptr)
            continue;
        const ParamId id = queue->getParameterId();
        // id >= first guards the unsigned subtraction, which would wrap for smaller ids. The unset
        // marker is ruled out before any arithmetic.
        const bool helper = !helpersElsewhere && first != InstrumentParamDesc::kUnsetMidiHelper && id >= first &&
                            id - first < kHelperCount;
        const bool programChange = !programChangesElsewhere && programChanges != kNoId && id >= programChanges &&
                                   id - programChanges < JuceVeloranLib::MidiAssignmentConfig::kNbChannels;
        if (!helper && !programChange)
            continue;
        // Every point: an RPN sequence may sit in one block.
        const Steinberg::int32 points = queue->getPointCount();
        for (Steinberg::int32 point = 0; point < points; ++point)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            // Points that cannot be read, lie outside 0 to 1 or are NaN are left out one by one;
            // the rest of the queue still counts.
            if (queue->getPoint(point, offset, value) != Steinberg::kResultOk || !(value >= 0.0 && value <= 1.0))
                continue;
            // The audio thread cannot wait for room, so a value that does not fit is dropped and
            // counted. The drain reports the count later.
            if (!mMidiQueue.Push({id, static_cast<float>(value)}))
                mMidiQueueDropped.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

// Applies what the audio thread queued, in the order it was queued, which RPN sequences depend on.
// The result counts the values taken from the ring, including those skipped during a preset load
// or ended by an exception.
std::size_t BaseController::DrainMidiControllerChanges()
{
    // Refreshed at each tick so that the audio thread and the host's mapping queries follow a
    // changed instrument or setting even when no controller moves.
    RefreshMidiControllerIds();
    PublishMidiMappingSettings();
    std::size_t applied = 0;
    MidiControllerChange change{};
    while (mMidiQueue.Pop(change))
    {
        ++applied;
        // As for the host's own moves: nothing reaches a preset being loaded.
        if (mPresetManager != nullptr && mPresetManager->IsPresetLoading())
        {
            VLOG("parameters", 3, "Preset is loading : do not process host event.");
            // The value has already left the ring, so it is dropped and not kept until the preset
            // is loaded.
            continue;
        }
        // Caught for each value, so that one failure does not hold up those behind it.
        try
        {
            ApplyMidiControllerParam(change.mId, change.mValue);
        }
        catch (const std::exception& e)
        {
            VLOG("internal", 4, "exception while applying MIDI controller ", change.mId, ": ", e.what());
        }
    }
    // What the audio side could not queue, once per overflow.
    const std::uint64_t midiDrops = mMidiQueueDropped.load(std::memory_order_relaxed);
    // The counter keeps growing, so the difference to the last report is logged: 5 reported and 9
    // counted means 4 new drops.
    if (midiDrops != mReportedMidiDrops)
    {
        VLOG("midi", 3, "MIDI controller queue full: ", midiDrops - mReportedMidiDrops, " controller values dropped");
        mReportedMidiDrops = midiDrops;
    }
    // Adds the component's own count to that of the current slicer, if there is one.
    const std::uint64_t carriedDrops = mCarriedDropped.load(std::memory_order_relaxed) +
                                       (mBlockSlicer != nullptr ? mBlockSlicer->GetDroppedCount() : 0);
    // (A new set-up starts the slicer's count again.)
    if (carriedDrops > mReportedCarriedDrops)
        VLOG("parameters", 3, "Parameter changes and events of the host dropped (no room left in a block): ",
             carriedDrops - mReportedCarriedDrops);
    // Set even when nothing was logged. If the total falls from 12 to 0, the baseline follows, and
    // 3 later drops are reported as 3 instead of being hidden until the total passes 12.
    mReportedCarriedDrops = carriedDrops;
    return applied;
}

// Stops the timer, then empties the ring and discards what it finds, so that a later start does
// not play back old controller moves. The timer object itself is kept for that start.
void BaseController::StopMidiControllerDrain()
{
    if (mMidiDrain != nullptr)
        mMidiDrain->stopTimer();
    MidiControllerChange change{};
    while (mMidiQueue.Pop(change))
    {}
}

void BaseController::StartMidiControllerDrain()
{
    // Published before the message loop is looked for, so the audio thread and the mapping queries
    // have current values even if no timer can run.
    RefreshMidiControllerIds();
    PublishMidiMappingSettings();
    // Timers need the toolkit's message loop.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // Created on the first start and used again after a stop.
    if (mMidiDrain == nullptr)
        mMidiDrain.reset(new MidiControllerDrain(*this));
    // Starting a running timer would begin its wait anew, so repeated calls leave it alone.
    if (!mMidiDrain->isTimerRunning())
        mMidiDrain->startTimer(kDrainPeriodMs);
}
} // namespace Veloran::WrapperLib

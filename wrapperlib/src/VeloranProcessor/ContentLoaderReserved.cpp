// The parameters that the loader adds to every instrument, and the checks of
// the parameter names that other parts of the plug-in rely on.

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/ReservedParameters.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using namespace ReservedParameters;

// mVstFlags of the reserved parameters.
constexpr std::int32_t kVstFlagReadOnly = 2;
constexpr std::int32_t kVstFlagMidiCCHelper = 0x400;

// The top bit of a parameter index selects the list and the other 31 bits are the position in it:
// 0x80000005 is position 5 of mInternalParamDescriptors, 0x00000005 is position 5 of
// mVstParamDescriptors.
constexpr std::uint32_t kInternalIndexBit = 0x80000000u;
constexpr int kSeriesLength = 128;

std::string Numbered(std::string_view prefix, int number)
{
    return std::string(prefix) + std::to_string(number);
}

// Fills a new item list of the descriptions and makes the parameter discrete.
// Values are the positions (0, 1, 2 ...), as for items without engine values.
template <class Texts>
void SetItems(ParameterDescriptor& descriptor, InstrumentParamDesc& descriptions, const Texts& texts)
{
    ItemList& list = descriptor.CreateItemList(descriptions);
    // Entry i of mItems belongs to entry i of mProcessorValues, so both lists have to grow
    // together.
    list.mItems.reserve(texts.size());
    list.mProcessorValues.reserve(texts.size());
    std::int32_t value = 0;
    for (const auto& text : texts)
    {
        list.mItems.emplace_back(text);
        list.mProcessorValues.push_back(value++);
    }
    list.mAutomaticValues = true;
    descriptor.mType = kParamTypeDiscrete;
}

std::vector<std::string> OffOn()
{
    return {"Off", "On"};
}

// "None", then "1" to "max" with the engine values 0 to max.
std::vector<std::string> NoneAndNumbers(int max)
{
    std::vector<std::string> texts;
    // One more than max, for "None": a max of 3 gives None, 1, 2, 3, so each number sits at the
    // position equal to itself and SetItems gives it that value.
    texts.reserve(static_cast<std::size_t>(max) + 1);
    texts.emplace_back("None");
    for (int i = 1; i <= max; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

ParamValue ZeroBytes(std::size_t size)
{
    const std::vector<std::uint8_t> bytes(size, 0);
    return ParamValue(bytes.data(), bytes.size());
}

ParamValue UnsetMappingSlot()
{
    const std::uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    return ParamValue(bytes, sizeof(bytes));
}

// A descriptor that keeps nothing of the state or presets and reaches no
// engine: the common start of most reserved internal parameters.
ParameterDescriptor LocalDescriptor(std::string_view name, float value, std::uint32_t flags)
{
    ParameterDescriptor descriptor;
    descriptor.mName = std::string(name);
    descriptor.mDisplayName = descriptor.mName;
    descriptor.mDefaultValue = ParamValue(value);
    descriptor.mFlags = flags;
    descriptor.mTransmittedToProcessor = false;
    return descriptor;
}

// Undoes the false that LocalDescriptor sets and copies the name as it is now, so mName has to be
// filled first. A later rename must also set mProcessorParamName, as addMpe does.
void BindToEngine(ParameterDescriptor& descriptor, const ProcessorDescriptor& processor)
{
    descriptor.mTransmittedToProcessor = true;
    descriptor.mProcessorId = processor.mProcessorId;
    descriptor.mProcessorParamName = descriptor.mName;
}

// Finds the processor that the engine-bound parameters are attached to. An empty instance name in
// the result counts as none found and throws, so callers can use mProcessorId without a check of
// their own.
ProcessorDescriptor GetMainProcessor(const std::string& instanceName)
{
    // An empty name can't be registered; no need to search (and log) for it.
    ProcessorDescriptor processor =
        instanceName.empty() ? ProcessorDescriptors::GetDefaultDescriptor()
                             : CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptorByName(instanceName);
    if (processor.mProcessorInstanceName.empty())
        VELORAN_THROW("No main processor !");
    return processor;
}

// Throws on null, so both Add methods, which call this first, stop before they have added anything
// when there are no descriptions to add to.
InstrumentParamDesc& Descriptions(ContentLoader::ParametersParsingHelper& helper)
{
    if (helper.mDescriptions == nullptr)
        VELORAN_THROW("No instrument descriptions to add the reserved parameters to");
    return *helper.mDescriptions;
}

// Not saved in the state or presets, ignored when a preset loads. The saving
// lists of the descriptions were filled from the flags the parameter had when
// it was added, so they follow the change.
void MakeTransient(InstrumentParamDesc& descriptions, std::uint32_t index)
{
    ParameterDescriptor& descriptor = descriptions.GetDescriptorForVeloranMandatoryParameter(index);
    descriptor.mFlags =
        (descriptor.mFlags & ~(kParamFlagSavedInState | kParamFlagSavedInPreset)) | kParamFlagIgnoreOnLoad;
    auto& stateOnly = descriptions.mStateOnlyParams;
    // std::remove only moves the kept entries forward, and erase then cuts off the leftover tail.
    // The list stays as it is when it does not hold the index.
    stateOnly.erase(std::remove(stateOnly.begin(), stateOnly.end(), index), stateOnly.end());
    auto& unsaved = descriptions.mUnsavedParams;
    // A parameter that was already unsaved can be in this list, so the search keeps it from being
    // entered twice, also when the check runs again on the same descriptions.
    if (std::find(unsaved.begin(), unsaved.end(), index) == unsaved.end())
        unsaved.push_back(index);
}

// True when the parameters "<prefix>1" to "<prefix>128" follow each other in
// one list, or when "<prefix>1" does not exist.
bool CheckSeries(const InstrumentParamDesc& descriptions, std::string_view prefix)
{
    const auto first = descriptions.GetParamIdFromName(Numbered(prefix, 1));
    if (!first)
        return true;
    const bool internal = (*first & kInternalIndexBit) != 0;
    const std::uint64_t position = *first & ~kInternalIndexBit;
    const auto& list = internal ? descriptions.mInternalParamDescriptors : descriptions.mVstParamDescriptors;
    // Tested before the loop so that every access below stays inside the list. The position is 64
    // bits wide, so the sum can't wrap. With number 1 at position 5, entries 5 to 132 are read and
    // the list needs at least 133.
    if (position + kSeriesLength > list.size())
        return false;
    for (int k = 1; k <= kSeriesLength; ++k)
    {
        // Names are compared at their expected place and not looked up, so a gap, another order or
        // a foreign parameter in between fails the series. With number 1 at position 5, number 3
        // has to be at 7.
        if (list[static_cast<std::size_t>(position) + static_cast<std::size_t>(k - 1)].mName != Numbered(prefix, k))
            return false;
    }
    return true;
}
} // namespace

// Only ties the parameter names of the table to their controller numbers; no descriptor is added
// here.
void ContentLoader::AssignVst3MidiControllerParams(InstrumentParamDesc& descriptions)
{
    for (const MidiControllerName& row : kVst3MidiControllers)
        descriptions.SetMidiControllerParam(std::string(row.mName), row.mController);
}

// Adds the groups in a fixed order: program changes, browsing, per-channel expression and, only
// when processors is true, the MIDI controller helpers. The method returns nothing but true, as
// missing descriptions or a missing main processor end in an exception. The main processor is
// looked up only after the program change and browsing parameters have been handed over.
bool ContentLoader::AddVstReservedParams(ParametersParsingHelper& helper, bool processors)
{
    InstrumentParamDesc& descriptions = Descriptions(helper);

    for (int channel = 0; channel < kProgramChangeCount; ++channel)
    {
        ParameterDescriptor programChange;
        MakeProgramChangeDescriptor(programChange, helper, channel);
        helper.AddParsedDescriptor(std::move(programChange));
    }

    // Preset and filter browsing of the hardware controllers.
    ParameterDescriptor browsing;
    browsing.mTransmittedToProcessor = false;
    browsing.mVstFlags = kVstFlagReadOnly;
    // Starts from the flags of a new descriptor and changes only the saving and loading bits, so
    // its other defaults survive.
    browsing.mFlags = (browsing.mFlags & ~(kParamFlagSavedInState | kParamFlagSavedInPreset)) | kParamFlagIgnoreOnLoad;
    const auto addBrowsing = [&](const BrowsingParam& row) {
        browsing.mName = std::string(row.mName);
        browsing.mDisplayName = std::string(row.mDisplayName.empty() ? row.mName : row.mDisplayName);
        // One descriptor object serves all rows, so the bit has to be cleared as well as set;
        // otherwise a row that follows an assignable one would inherit it.
        if (row.mMidiAssignable)
            browsing.mFlags |= kParamFlagMidiAssignable;
        else
            browsing.mFlags &= ~kParamFlagMidiAssignable;
        helper.AddParsedDescriptor(browsing);
    };
    // addBrowsing captures the descriptor by reference, so this default goes into every row of the
    // first table until it is changed to 0 for the second.
    browsing.mDefaultValue = ParamValue(0.5f);
    for (const BrowsingParam& row : kBrowsingParamsHalf)
        addBrowsing(row);
    browsing.mDefaultValue = ParamValue(0.0f);
    for (const BrowsingParam& row : kBrowsingParamsZero)
        addBrowsing(row);

    const ProcessorDescriptor mainProcessor = GetMainProcessor(mMainProcessorInstance);

    // Per-channel expression, bound to the main processor.
    ParameterDescriptor mpe;
    // The name is still empty here, and so is the engine name that BindToEngine copies from it;
    // addMpe fills both for each parameter.
    BindToEngine(mpe, mainProcessor);
    mpe.mVstFlags = kVstFlagMidiCCHelper;
    mpe.mFlags = (mpe.mFlags & ~(kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagMidiAssignable)) |
                 kParamFlagIgnoreOnLoad;
    mpe.mDefaultValue = ParamValue(0.5f);
    // The range stays in the shared descriptor until the next SetRange: pitch bend gets -1 to 1,
    // aftertouch and brightness get 0 to 1. Moving a loop across the second call would change its
    // range. The default of 0.5 holds for all of them.
    mpe.mMapping.SetRange(-1.0f, 1.0f);
    const auto addMpe = [&](const std::string& name, std::int32_t channel, std::uint32_t controller) {
        mpe.mName = name;
        mpe.mDisplayName = name;
        mpe.mProcessorParamName = name;
        helper.AddParsedDescriptor(mpe);
        descriptions.SetChannelControllerParam(name, channel, controller);
    };
    // Channels count from 0 here, both in the name and in the controller link, while the MIDI
    // helpers further down count from 1.
    for (int channel = 0; channel < kMpeChannelCount; ++channel)
        addMpe(Numbered(kMpePitchBendPrefix, channel), channel, kControllerPitchBend);
    mpe.mMapping.SetRange(0.0f, 1.0f);
    for (int channel = 0; channel < kMpeChannelCount; ++channel)
        addMpe(Numbered(kMpeAftertouchPrefix, channel), channel, kControllerAfterTouch);
    for (int channel = 0; channel < kMpeChannelCount; ++channel)
        addMpe(Numbered(kMpeBrightnessPrefix, channel), channel, kControllerBrightness);
    addMpe(std::string(kMpeGlobalBrightness), kAnyChannel, kControllerBrightness);
    // These two names are only linked to their controllers for any channel; addMpe is not used, so
    // no expression descriptor is made for them.
    descriptions.SetChannelControllerParam("VST3_PitchBend", kAnyChannel, kControllerPitchBend);
    descriptions.SetChannelControllerParam("VST3_AfterTouch", kAnyChannel, kControllerAfterTouch);

    if (processors)
    {
        // Has to be read before the loop, because the current size is the position of the next
        // entry appended to the list: with 300 VST parameters present, the first helper is
        // expected at 300.
        descriptions.mFirstMIDIHelper = static_cast<std::uint32_t>(descriptions.mVstParamDescriptors.size());
        for (int channel = 1; channel <= kMidiHelperChannelCount; ++channel)
        {
            // The controller runs fastest, so all helpers of channel 1 come before those of
            // channel 2. Swapping the loops would change the order of the helpers that follow
            // mFirstMIDIHelper.
            for (int controller = 0; controller < kMidiHelperControllerCount; ++controller)
            {
                ParameterDescriptor midiHelper;
                midiHelper.mName = MakeMidiCCHelperName(controller, channel);
                midiHelper.mDisplayName = midiHelper.mName;
                midiHelper.mDefaultValue = ParamValue(-1.0f);
                midiHelper.mResetValueNorm = -1.0f;
                midiHelper.mVstFlags = kVstFlagMidiCCHelper;
                midiHelper.mTransmittedToProcessor = false;
                // Drops even the default flags of a new descriptor, unlike the browsing and
                // expression parameters, which change only some bits.
                midiHelper.mFlags = 0;
                helper.AddParsedDescriptor(std::move(midiHelper));
            }
        }
    }
    return true;
}

// Only the first five parameters go through addUnlessDeclared; the others are added without
// looking for an existing declaration. The main processor is fetched before the first addition, so
// its absence throws while nothing has been added yet.
bool ContentLoader::AddInternalReservedParams(ParametersParsingHelper& helper)
{
    InstrumentParamDesc& descriptions = Descriptions(helper);
    const ProcessorDescriptor mainProcessor = GetMainProcessor(mMainProcessorInstance);

    // A description may declare these itself (older descriptions did); its
    // own declaration then stays.
    const auto addUnlessDeclared = [&](std::string_view name, auto&& make) {
        if (descriptions.GetParamIdFromName(std::string(name)))
        {
            VLOG("description", kLogWarning, MakeAutomaticallyAddedWarning(name));
            return;
        }
        // The descriptor is built only when it is really added. SetItems creates an item list
        // through the descriptions, so building it up front would create one for a skipped
        // parameter too.
        helper.AddParsedDescriptor(make());
    };
    addUnlessDeclared(kInternalCpu, [&] { return LocalDescriptor(kInternalCpu, 0.0f, 0x8); });
    addUnlessDeclared(kInternalMidiChannel, [&] {
        ParameterDescriptor descriptor = LocalDescriptor(kInternalMidiChannel, 0.0f, 0x5);
        descriptor.mDescription = "Defines the instrument input MIDI channel";
        // "All" takes value 0, so channel n has the value n: 17 items with the values 0 to 16.
        std::vector<std::string> channels{"All"};
        for (int channel = 1; channel <= 16; ++channel)
            channels.push_back(std::to_string(channel));
        SetItems(descriptor, descriptions, channels);
        return descriptor;
    });
    addUnlessDeclared(kInternalMidiAssign, [&] {
        ParameterDescriptor descriptor = LocalDescriptor(kInternalMidiAssign, 0.0f, 0x18);
        descriptor.mDescription = "Enables the MIDI learn mode";
        SetItems(descriptor, descriptions, OffOn());
        return descriptor;
    });
    addUnlessDeclared(kInternalParamIdMidiAssignmentChanged, [&] {
        ParameterDescriptor descriptor = LocalDescriptor(kInternalParamIdMidiAssignmentChanged, 0.0f, 0x18);
        // The byte block replaces the float default that LocalDescriptor stored. The other
        // parameters with byte defaults work the same way, so the number passed for them has no
        // effect.
        descriptor.mDefaultValue = ZeroBytes(24);
        return descriptor;
    });
    addUnlessDeclared(kInternalCurrentParamIdSelected,
                      [&] { return LocalDescriptor(kInternalCurrentParamIdSelected, -1.0f, 0x18); });

    if (mOndineParams)
    {
        // All slots of the first prefix come before those of the second, and slot numbers start at
        // 0 for both.
        for (std::string_view prefix : {kMappedPrefix, kHwMappedPrefix})
        {
            for (int slot = 0; slot < kMappingSlotCount; ++slot)
            {
                ParameterDescriptor descriptor = LocalDescriptor(Numbered(prefix, slot), 0.0f, 0x3);
                descriptor.mDefaultValue = UnsetMappingSlot();
                descriptor.mMappingFlags |= kMappingFlagIsMappingParam;
                helper.AddParsedDescriptor(std::move(descriptor));
            }
        }
    }

    {
        ParameterDescriptor descriptor = LocalDescriptor("MIDI Controller", 0.5f, 0x10);
        descriptor.mDescription = "Sets the MIDI Controller type for the MIDI mapping";
        // Without controller names the parameter still gets an item list, with "None" at value 0
        // as its only entry.
        if (mControllerNames.empty())
            SetItems(descriptor, descriptions, std::vector<std::string>{"None"});
        else
            SetItems(descriptor, descriptions, mControllerNames);
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("MidiControllerName", 0.0f, 0x9);
        descriptor.mDefaultValue = ZeroBytes(32);
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("Hardware Display", 0.0f, 0x8);
        descriptor.mDefaultValue = ZeroBytes(1024);
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    helper.AddParsedDescriptor(LocalDescriptor("Preview Mode", 0.0f, 0x8));
    {
        ParameterDescriptor descriptor = LocalDescriptor("Hardware TrelvoMk2 Filter Display", 0.0f, 0x8);
        std::vector<std::string> buttons{"Off"};
        for (int button = 1; button <= 9; ++button)
            buttons.push_back("Btn" + std::to_string(button));
        SetItems(descriptor, descriptions, buttons);
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("Hardware TrelvoMk2 Filter Mode", 0.0f, 0x8);
        SetItems(descriptor, descriptions, std::vector<std::string>{"Category", "Preset"});
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("GUI Visible", 0.0f, 0x8);
        // Follows LocalDescriptor, which turned the transmission off and supplied the name that
        // the binding copies.
        BindToEngine(descriptor, mainProcessor);
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("PluginHostType", 0.0f, 0x8);
        descriptor.mProcessorParamName = descriptor.mName;
        // The item position equals the host code, because GetHostName indexes the same table by
        // code: code 21 is entry 21. Reordering the names would break both uses.
        SetItems(descriptor, descriptions, kPluginHostTypeNames);
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("PolyLimiter", 0.0f, 0x8);
        BindToEngine(descriptor, mainProcessor);
        // The engine value equals the number shown: "8" sends 8 and "None" sends 0.
        SetItems(descriptor, descriptions, NoneAndNumbers(kPolyLimiterMax));
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("PolyBudget", 0.0f, 0x8);
        BindToEngine(descriptor, mainProcessor);
        SetItems(descriptor, descriptions, NoneAndNumbers(kPolyBudgetMax));
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("HardwareMappingChanged", 0.0f, 0x2);
        SetItems(descriptor, descriptions, OffOn());
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = LocalDescriptor("EnableAccessibility", 0.0f, 0x18);
        descriptor.mProcessorParamName = descriptor.mName;
        SetItems(descriptor, descriptions, OffOn());
        helper.AddParsedDescriptor(std::move(descriptor));
    }
    return true;
}

// More than a check: it also makes some parameters transient in the descriptions it inspects. It
// returns false, with a log entry, when there are no descriptions, a series is broken or a
// required parameter is missing.
bool CheckVeloranMandatoryParameterDescriptors(ContentLoader& loader)
{
    InstrumentParamDesc* descriptions = loader.GetParsingContext().mDescriptions;
    // The parsing context comes first; when it has no descriptions, the ones registered under the
    // instrument id are used.
    if (descriptions == nullptr)
        descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(
            static_cast<std::uint32_t>(loader.GetInstrumentId()));
    if (descriptions == nullptr)
    {
        VLOG("description", kLogError, "[XML] No parameter descriptions to check");
        return false;
    }

    // This parameter is optional: its absence is no error, and it is made transient only when it
    // exists.
    if (const auto presetLoading = descriptions->GetParamIdFromName("PresetLoading"))
        MakeTransient(*descriptions, *presetLoading);

    if (!CheckSeries(*descriptions, "KeyboardNote"))
    {
        VLOG("description", kLogError,
             "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the keyboard gui "
             "automatically");
        return false;
    }
    if (!CheckSeries(*descriptions, "NoteColor"))
    {
        VLOG("description", kLogError,
             "[XML] One parameter NoteColor is defined - 128 need to be defined to handle the note colors "
             "automatically");
        return false;
    }

    // Without processors, or in the library's tests, the two parameters below are neither required
    // nor changed. The series checks and the PresetLoading change have been done by then.
    if (!loader.GetProcessorsFlag() || IsRunningInWrapperLibTests())
        return true;

    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        const auto index = descriptions->GetParamIdFromName(name);
        if (!index)
        {
            VLOG("description", kLogError, "[XML] Cannot find mandatory parameter ", name);
            return false;
        }
        // Done inside the loop, so the first parameter is already changed when the second turns
        // out to be missing and the result is false.
        MakeTransient(*descriptions, *index);
    }
    return true;
}
} // namespace Veloran::WrapperLib

// The component's host state: getState writes one preset archive, setState
// reads it back (also from a VST 2 bank or from bytes that hold the archive
// behind other data) and hands a copy to the message thread, which applies it.

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/XMLReader.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/HostStateReader.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
using namespace ComponentInternals;
using namespace Steinberg;
using JuceVeloranLib::PresetData;

namespace
{

std::string Entry(const char* direction, int line, const char* operation)
{
    return std::string(direction) + SourcePositionPrefix(__FILE__, line, operation);
}

void LogAssertFailure(int line)
{
    VLOG("state", 4, "assert fail  => false\nat file : ", __FILE__, " +", line, "\n");
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (true)
    {
        const std::size_t slash = path.find('/', begin);
        parts.push_back(path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin));
        if (slash == std::string::npos)
            return parts;
        begin = slash + 1;
    }
}

// A relative path from a data file stays inside the presets folder.
bool IsContainedRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    for (const std::string& part : SplitPath(path))
        if (part == ".." || part.find('\\') != std::string::npos)
            return false;
    return true;
}

// Debug dumps into the user's folder (the bundle is only read), only while
// the "state" channel logs at level 0; written beside the target and renamed
// over it.
bool DumpsEnabled()
{
    return CSingleton<CLog>::GetInstance()->IsEnabled("state", 0);
}

void WriteDumpFile(const std::string& name, const std::string& bytes)
{
    const std::string folder = BaseController::GetUserFolder();
    std::error_code made;
    if (folder.empty() || (!std::filesystem::create_directories(folder, made) && made))
        return;
    const std::string path = folder + name;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
}

void DumpPresetData(const std::string& name, PresetData preset)
{
    std::ostringstream text;
    JuceVeloranLib::WritePresetDataToStream(text, preset);
    WriteDumpFile(name, text.str());
}

// The stream's bytes from its position to its end; the position is kept.
void DumpStream(const std::string& name, IBStream* stream)
{
    int64 start = 0;
    int64 end = 0;
    if (stream->tell(&start) != kResultOk || stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk || end == 0)
    {
        VLOG("state", 4, "Error when writing file to stream");
        stream->seek(start, IBStream::kIBSeekSet, nullptr);
        return;
    }
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    if (end - start <= 0 || end - start > std::numeric_limits<int32>::max())
        return;
    std::string bytes(static_cast<std::size_t>(end - start), '\0');
    int32 got = 0;
    stream->read(bytes.data(), static_cast<int32>(bytes.size()), &got);
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    bytes.resize(static_cast<std::size_t>(std::max<int32>(got, 0)));
    WriteDumpFile(name, bytes);
}

} // namespace

PresetData BaseController::GatherStateData()
{
    PresetData preset;
    // The state is the preset manager's current preset: without one there is none.
    if (!GatherPresetManagerState(preset))
        throw std::logic_error("No preset manager to gather the state from");
    if (preset.mId.mName.empty() || preset.mId.mPackName.empty())
    {
        preset.mId.mName = "STATE";
        preset.mId.mPackName = "STATE";
    }
    return preset;
}

tresult PLUGIN_API BaseController::getState(IBStream* state)
{
    VLOG("state", 1, Entry("", __LINE__, "Veloran::WrapperLib::BaseController::getState"));
    try
    {
        if (state == nullptr)
            return kInvalidArgument;
        // Without a preset manager there is no state to write: nothing is.
        if (!mPresetManager)
            throw std::logic_error("No preset manager to gather the state from");
        PresetData preset;
        // The parameters are read with the message thread held still, so no
        // posted edit or state changes them half-way. A state handed over and
        // not applied yet is what the host restored: it is the one saved.
        PluginMessageLoop::GetInstance().RunLocked([&] {
            ApplyPendingHostState();
            {
                std::lock_guard lock(mHostStateMutex);
                if (!mPostedHostStates.empty())
                {
                    preset = *mPostedHostStates.back().mState;
                    return;
                }
            }
            preset = GatherStateData();
            AddPresetStateKeys(preset);
        });
        if (!WriteStateToStream(state, preset))
            return kResultFalse;
        if (DumpsEnabled())
            DumpPresetData("debug_getStateController.bin", preset);
        return kResultOk;
    }
    catch (...)
    {
        LogAssertFailure(__LINE__);
    }
    return kResultFalse;
}

tresult BaseController::readState(IBStream* state, PresetData& target, bool intoStoredHostState)
{
    VLOG("state", 1, Entry("", __LINE__, "Veloran::WrapperLib::BaseController::readState"));
    std::optional<std::string> storedVersion;
    if (!intoStoredHostState)
    {
        std::lock_guard lock(mHostStateMutex);
        storedVersion = mStoredHostState.mId.mVersion;
    }
    const tresult result = ReadHostStateStream(state, target, storedVersion ? &*storedVersion : nullptr);
    if (result == kResultFalse)
        LogAssertFailure(__LINE__);
    return result;
}

tresult PLUGIN_API BaseController::setState(IBStream* state)
{
    VLOG("state", 1, Entry("", __LINE__, "Veloran::WrapperLib::BaseController::setState"));
    try
    {
        if (state == nullptr)
        {
            VLOG("state", 2, "Empty state");
            return kResultOk;
        }
        std::int32_t call = 0;
        {
            std::lock_guard lock(mHostStateMutex);
            call = ++mStateCallCounter;
        }
        const bool dumps = DumpsEnabled();
        if (dumps)
            DumpStream("debug_setStateControllerIBStream" + std::to_string(call) + ".bin", state);
        // Read into a temporary: a state that does not read whole changes nothing.
        PresetData read;
        const tresult result = readState(state, read);
        if (result == kInvalidArgument)
            return kResultOk;
        if (result != kResultOk)
            return result;
        if (dumps)
            DumpPresetData("debug_setStateController" + std::to_string(call) + ".bin", read);
        {
            std::lock_guard lock(mHostStateMutex);
            if (mComponentStateCopy.mId.mFromHostState)
            {
                for (const auto& [name, value] : mComponentStateCopy.mFloatValues)
                    read.mFloatValues[name] = value;
                mComponentStateCopy = PresetData();
            }
            mStoredHostState = read;
            mHostStateReceived = true;
        }
        if (IsStateInPlace(read))
            VLOG("state", 2, "The state is already in place: nothing to load");
        else
            PostHostState(std::move(read));
        OnStateReceived();
        return kResultOk;
    }
    catch (...)
    {
        LogAssertFailure(__LINE__);
    }
    return kResultFalse;
}

std::atomic<std::int64_t> BaseController::sHostStateWaitMs{2000};

void BaseController::PostHostState(PresetData state)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mHostStateMutex);
        ticket = ++mLastHostStateTicket;
        mPostedHostStates.push_back({ticket, std::make_shared<PresetData>(std::move(state))});
        mHostStatePending.store(true, std::memory_order_release);
    }
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    // On the message thread, or holding it still: the host reads every
    // restored value as soon as setState returns.
    if (loop.CanHoldMessageThread())
    {
        loop.RunLocked([this] { ApplyHostState(); });
        return;
    }
    // The host's run loop is the message thread and this is another thread:
    // the message thread applies the state, and this thread waits for it so
    // that the block after setState plays it. Meanwhile the blocks are
    // silent and getState answers this state.
    if (!PostControllerMessage(BaseControllerMessageListener::kApplyHostState, 2, 0, ParamValue(0.0f)))
    {
        VLOG("state", 3, "no message thread: the host state is applied with the next one");
        return;
    }
    std::unique_lock lock(mHostStateMutex);
    if (!mHostStateApplied.wait_for(lock, std::chrono::milliseconds(sHostStateWaitMs.load()),
                                    [&] { return mAppliedHostStateTicket >= ticket; }))
        VLOG("state", 3, "the message thread has not applied the host state yet: it stays pending");
}

namespace
{
// Two archive texts that differ at most in the last digits of their values:
// a host that hands a value back through its own units (Ardour's controls
// hold plain values) moves it by a rounding step, which plays no otherwise.
bool SameArchiveText(const std::string& a, const std::string& b)
{
    constexpr double kValueTolerance = 1e-6;
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    while (true)
    {
        const bool moreLeft = static_cast<bool>(left >> x);
        const bool moreRight = static_cast<bool>(right >> y);
        if (moreLeft != moreRight)
            return false;
        if (!moreLeft)
            return true;
        if (x == y)
            continue;
        // Only two numbers with a fraction may differ, and only by a step.
        if (x.find('.') == std::string::npos || y.find('.') == std::string::npos)
            return false;
        double vx = 0.0;
        double vy = 0.0;
        const auto readX = std::from_chars(x.data(), x.data() + x.size(), vx);
        const auto readY = std::from_chars(y.data(), y.data() + y.size(), vy);
        if (readX.ec != std::errc() || readX.ptr != x.data() + x.size() || readY.ec != std::errc() ||
            readY.ptr != y.data() + y.size() || !(std::fabs(vx - vy) <= kValueTolerance))
            return false;
    }
}
} // namespace

bool BaseController::IsStateInPlace(PresetData& state)
{
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    if (!mInitialized || !mPresetManager || !loop.CanHoldMessageThread())
        return false;
    bool same = false;
    loop.RunLocked([&] {
        {
            // A state still to be applied comes first.
            std::lock_guard lock(mHostStateMutex);
            if (!mPostedHostStates.empty())
                return;
        }
        if (mStateRestoreDepth > 0 || IsAnythingLoading())
            return;
        PresetData current = GatherStateData();
        AddPresetStateKeys(current);
        // Compared as it would be read back.
        current.NormalizeIdentity();
        std::ostringstream wanted;
        std::ostringstream held;
        JuceVeloranLib::WritePresetDataToStream(wanted, state);
        JuceVeloranLib::WritePresetDataToStream(held, current);
        same = SameArchiveText(wanted.str(), held.str());
    });
    return same;
}

void BaseController::ApplyPendingHostState()
{
    // Not from inside a state or preset being applied (a host answering what
    // it reports): that one ends first.
    if (mHostStatePending.load(std::memory_order_acquire) &&
        PluginMessageLoop::GetInstance().IsMessageThreadOrLocked() && mStateRestoreDepth == 0 && !IsAnythingLoading())
        ApplyHostState();
}

tresult BaseController::setComponentState(IBStream* state)
{
    if (!IsVst3AuWrapperHost() || DetectHostApplication() != 15)
        return kResultOk;
    PresetData read;
    const tresult result = readState(state, read, false);
    if (result == kResultOk)
    {
        std::lock_guard lock(mHostStateMutex);
        mComponentStateCopy = std::move(read);
    }
    return result;
}

namespace
{
// The controller named by the state becomes the "MIDI Controller" choice.
void ResetMidiControllerFromState(BaseController& component)
{
    if (!component.HasReservedInternalParam(kReservedInternalMidiControllerName, 0) ||
        !component.HasReservedInternalParam(kReservedInternalMIDIController, 0))
        return;
    const ParamValue& nameValue =
        component.GetReservedInternalParamInterface(kReservedInternalMidiControllerName, 0).GetValue();
    if (nameValue.IsFloat())
        return;
    std::string name(reinterpret_cast<const char*>(nameValue.GetData()), nameValue.GetSize());
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    // The configuration and the surface follow the state's controller even
    // when the "MIDI Controller" choice no longer lists it.
    if (JuceVeloranLib::MidiConfigManager* midi = component.GetMidiConfigManager())
        midi->SetCurrentControllerMIDIConfig(name);
    if (OutputMidiManager* output = component.GetOutputMidiManager())
        output->SetCurrentControllerByName(name);
    VLOG("state", 2, "Reset the midi controller config to ", name, " for state except for standalone");
    const ParamId controllerId =
        component.GetReservedInternalParamInterface(kReservedInternalMIDIController, 0).GetId();
    const ParameterDescriptor& descriptor = component.GetParamDescriptor(controllerId);
    const std::vector<std::string>& items = descriptor.GetItemList().mItems;
    const auto found = std::find(items.begin(), items.end(), name);
    if (found == items.end())
        return;
    const float value = descriptor.GetItemNormalizedValue(static_cast<std::size_t>(found - items.begin()));
    component.performEdit(kChangeSourceInternal, controllerId, ParamValue(value));
}
} // namespace

void BaseController::ApplyHostState()
{
    // The newest posted state is applied; older ones that were never applied
    // are superseded by it. Only the message thread takes states out, and a
    // state counts as pending until it has been applied.
    PostedHostState posted;
    {
        std::lock_guard lock(mHostStateMutex);
        if (mPostedHostStates.empty())
            return;
        posted = mPostedHostStates.back();
    }
    const auto done = [&] {
        {
            std::lock_guard lock(mHostStateMutex);
            const auto applied =
                std::find_if(mPostedHostStates.begin(), mPostedHostStates.end(),
                             [&](const PostedHostState& entry) { return entry.mTicket == posted.mTicket; });
            if (applied != mPostedHostStates.end())
                mPostedHostStates.erase(mPostedHostStates.begin(), applied + 1);
            mAppliedHostStateTicket = std::max(mAppliedHostStateTicket, posted.mTicket);
            mHostStatePending.store(!mPostedHostStates.empty(), std::memory_order_release);
        }
        mHostStateApplied.notify_all();
    };
    try
    {
        // A copy: the reserved keys are consumed from it, and a getState
        // meanwhile still reads the posted state whole.
        PresetData state = *posted.mState;
        // The macros' mappings are refreshed after the controller reset too,
        // with the restored values still held.
        BeginStateRestore();
        BeginMappingStateApply();
        try
        {
            setStateFromPresetData(state, true);
            if (!IsStandaloneHost())
                ResetMidiControllerFromState(*this);
        }
        catch (...)
        {
            EndMappingStateApply(false);
            EndStateRestore();
            throw;
        }
        EndMappingStateApply();
        EndStateRestore();
    }
    catch (...)
    {
        done();
        throw;
    }
    done();
}

void BaseController::BeginStateRestore()
{
    if (mStateRestoreDepth++ == 0)
        mStateRestoredIds.clear();
}

void BaseController::EndStateRestore()
{
    if (--mStateRestoreDepth == 0)
        mStateRestoredIds.clear();
}

bool BaseController::IsKeptByStateRestore(ParamId id) const
{
    return mStateRestoreDepth > 0 && mStateRestoredIds.count(id) != 0;
}

bool BaseController::setStateFromPresetData(PresetData& data, bool honourModifiedMark)
{
    VLOG("state", 1, Entry("In : ", __LINE__, "Veloran::WrapperLib::BaseController::setStateFromPresetData"));
    // The state is applied through the preset manager only: without one the
    // instrument and the data stay as they are.
    if (!mPresetManager)
        return false;
    bool result = false;
    // The values come back exactly as they were saved: from here until the
    // macro mappings are refreshed, nothing the application sets off writes
    // over a host-visible value it restored.
    BeginStateRestore();
    struct RestoreEnd
    {
        BaseController& mComponent;
        ~RestoreEnd() { mComponent.EndStateRestore(); }
    } restoreEnd{*this};
    // The macro mappings are refreshed once the whole state is in place.
    BeginMappingStateApply();
    try
    {
        result = SetStateThroughPresetManager(data, honourModifiedMark);
    }
    catch (...)
    {
        EndMappingStateApply(false);
        throw;
    }
    EndMappingStateApply();
    // Once the macros' mappings were refreshed too: what they set off is
    // part of what the host reads again.
    RestartHost(Vst::kParamValuesChanged);
    VLOG("state", 1, Entry("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::setStateFromPresetData"));
    return result;
}

std::string BaseController::LoadFeaturedPresets(const std::string& productName, const std::string& presetsFolder,
                                                const std::string& fileName, const std::string& bankName)
{
    if (productName.empty())
        return {};
    std::error_code error;
    const std::string listPath = presetsFolder + "/" + productName + "/" + fileName;
    // Without a list there is no featured preset: the bank's folder is only
    // a fallback for a list that names none of it.
    if (!std::filesystem::is_regular_file(listPath, error) || std::filesystem::file_size(listPath, error) == 0)
        return {};
    {
        XMLReader reader(listPath);
        if (!reader.IsLoaded())
            return {};
        for (auto* item = reader.GetRootNode()->first_node("item"); item != nullptr; item = item->next_sibling("item"))
        {
            const auto* attribute = item->first_attribute("path");
            if (attribute == nullptr)
                continue;
            const std::string raw(attribute->value(), attribute->value_size());
            // The browser's featured list writes its paths from the
            // presets folder with a leading "/": the same place.
            const std::string path = raw.size() > 1 && raw.front() == '/' ? raw.substr(1) : raw;
            const std::vector<std::string> parts = SplitPath(path);
            if (parts.front() != productName)
                continue;
            if (!bankName.empty() && (parts.size() < 3 || parts[2] != bankName))
                continue;
            if (!IsContainedRelativePath(path))
            {
                VLOG("init", 4, "featured preset path refused: ", path);
                continue;
            }
            return path;
        }
    }
    const std::string bank = bankName.empty() ? std::string("Factory") : bankName;
    if (!IsContainedRelativePath(bank))
        return {};
    const std::string folder = presetsFolder + "/" + productName + "/Factory/" + bank + "/";
    if (!std::filesystem::is_directory(folder, error))
        return {};
    // By name, so every machine starts with the same preset.
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && !(name.size() > 1 && name.front() == '.'))
            names.push_back(name);
    }
    if (names.empty())
        return {};
    return productName + "/Factory/" + bank + "/" + *std::min_element(names.begin(), names.end());
}

bool BaseController::ReadFeaturedPreset(const std::string& relativePath, const std::string& presetsFolder,
                                        PresetData& target)
{
    const std::string fullPath = presetsFolder.empty() ? relativePath : presetsFolder + "/" + relativePath;
    const std::string where =
        std::string("\n[LOG] ## initPresetPath = ") + relativePath + "\n[LOG] ## path = " + fullPath;
    std::ifstream file;
    if (IsContainedRelativePath(relativePath))
        file.open(fullPath, std::ios::binary);
    if (!file.is_open())
    {
        VLOG("init", 4, "Load preset failed [File not found] ", where);
        return false;
    }
    try
    {
        PresetData read;
        JuceVeloranLib::ReadPresetDataFromArchive(read, file);
        read.NormalizeIdentity();
        target = std::move(read);
        return true;
    }
    catch (const std::exception& e)
    {
        VLOG("init", 4, "Read preset failed : ", e.what(), " ", where);
    }
    return false;
}
} // namespace Veloran::WrapperLib

// The component's host state: getState writes one preset archive, setState
// reads it back (also from a VST 2 bank or from bytes that hold the archive
// behind other data) and hands a copy to the message thread, which applies it.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/Log.h"
#include "basictools/XMLReader.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/VST2/Vst2StateLoader.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/HostDetection.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <exception>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
using namespace Steinberg;
using JuceVeloranLib::PresetData;

namespace
{
constexpr const char* kArchiveHeader = "22 serialization::archive";
constexpr std::size_t kArchiveHeaderLength = 25;
constexpr const char* kKeyModified = "__STATE__RESERVED__MODIFIED";
constexpr const char* kKeyPlaylist = "__STATE__RESERVED__PL";
constexpr const char* kKeyPlaylistUuid = "__STATE__RESERVED__PL__UUID";
constexpr const char* kKeyStageView = "__STATE__RESERVED__STAGE_VIEW";

std::string Entry(const char* direction, int line, const char* operation)
{
    return std::string(direction) + SourcePositionPrefix(__FILE__, line, operation);
}

void LogAssertFailure(int line)
{
    VLOG("state", 4, "assert fail  => false\nat file : ", __FILE__, " +", line, "\n");
}

std::int64_t Tell(IBStream* stream)
{
    int64 position = 0;
    if (stream->tell(&position) != kResultOk)
        throw std::runtime_error("tell failed on the state stream");
    return position;
}

void SeekTo(IBStream* stream, std::int64_t position)
{
    int64 reached = -1;
    if (stream->seek(position, IBStream::kIBSeekSet, &reached) != kResultOk || reached != position)
        throw std::runtime_error("seek failed on the state stream");
}

// The bytes from the current position to the end. A stream that delivers
// fewer bytes than it claims is refused: a partial state is never used.
std::string ReadRemaining(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    int64 end = 0;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        throw std::runtime_error("seek failed on the state stream");
    SeekTo(stream, start);
    const std::int64_t size = end - start;
    if (size < 0 || size > std::numeric_limits<int32>::max())
        throw std::runtime_error("state stream size out of range");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    int32 got = 0;
    if (size > 0 && (stream->read(bytes.data(), static_cast<int32>(size), &got) != kResultOk || got != size))
    {
        VLOG("preset", 4, "error while reading in IBstream");
        throw std::runtime_error("short read on the state stream");
    }
    return bytes;
}

PresetData ParseArchive(const std::string& bytes)
{
    std::istringstream input(bytes);
    PresetData preset;
    JuceVeloranLib::ReadPresetDataFromArchive(preset, input);
    return preset;
}

void ReadStateFromStream(PresetData& target, IBStream* stream)
{
    target = ParseArchive(ReadRemaining(stream));
}

// Moves the stream to the archive inside the remaining bytes: the second one
// when there are several (the VST 2 chunk holds two copies behind two sizes).
void FindEmbeddedState(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    const std::string bytes = ReadRemaining(stream);
    std::vector<std::size_t> found;
    for (std::size_t at = bytes.find(kArchiveHeader); at != std::string::npos && found.size() < 2;
         at = bytes.find(kArchiveHeader, at + 1))
        found.push_back(at);
    if (found.empty())
    {
        VLOG("preset", 4, "No VST3 State found in IBstream");
        SeekTo(stream, start);
        return;
    }
    SeekTo(stream, start + static_cast<std::int64_t>(found.size() >= 2 ? found[1] : found[0]));
}

bool BeginsWithArchiveHeader(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    int64 end = 0;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        throw std::runtime_error("seek failed on the state stream");
    SeekTo(stream, start);
    if (end - start <= static_cast<std::int64_t>(kArchiveHeaderLength))
        return false;
    char head[kArchiveHeaderLength] = {};
    int32 got = 0;
    const bool read = stream->read(head, static_cast<int32>(kArchiveHeaderLength), &got) == kResultOk &&
                      got == static_cast<int32>(kArchiveHeaderLength);
    SeekTo(stream, start);
    return read && std::memcmp(head, kArchiveHeader, kArchiveHeaderLength) == 0;
}

bool BeginsWithBankMagic(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    char head[4] = {};
    int32 got = 0;
    const bool read = stream->read(head, 4, &got) == kResultOk && got == 4;
    SeekTo(stream, start);
    return read && (std::memcmp(head, "CcnK", 4) == 0 || std::memcmp(head, "VstW", 4) == 0);
}

// False when the stream took fewer bytes than the archive holds.
bool WriteStateToStream(IBStream* stream, PresetData& preset)
{
    std::ostringstream output;
    JuceVeloranLib::WritePresetDataToStream(output, preset);
    const std::string text = output.str();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32>::max()))
        return false;
    int32 written = 0;
    if (stream->write(const_cast<char*>(text.data()), static_cast<int32>(text.size()), &written) != kResultOk ||
        written != static_cast<int32>(text.size()))
    {
        VLOG("preset", 4, "error while writing in IBstream");
        return false;
    }
    return true;
}

// The component has no preset manager, hence no modified mark or playlist to
// carry; the reserved keys stay out of the written state.
void AddReservedStateKeys(BaseController& /*component*/, PresetData& /*preset*/) {}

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

struct PresetLoadingScope
{
    explicit PresetLoadingScope(std::atomic<bool>& flag) : mFlag(flag) { mFlag.store(true); }
    ~PresetLoadingScope() { mFlag.store(false); }
    PresetLoadingScope(const PresetLoadingScope&) = delete;
    PresetLoadingScope& operator=(const PresetLoadingScope&) = delete;
    std::atomic<bool>& mFlag;
};
} // namespace

// What the parameter wrapper reads and writes of the component.
struct BaseController::StateParamHost final : IPresetParamHost
{
    explicit StateParamHost(BaseController& component) : mComponent(component) {}

    std::uint32_t GetPartInstrument(std::uint32_t part, std::int32_t /*table*/) const override
    {
        return part < kSlotCount ? mComponent.mSlotInstrumentIds[part] : 0;
    }
    std::optional<ParamValue> GetParamObjectValue(ParamId id, std::int32_t /*table*/) const override
    {
        BaseParameter* parameter = mComponent.FindBaseParameter(id);
        if (parameter == nullptr)
            return std::nullopt;
        return parameter->GetValue();
    }
    float GetParamValue(ParamId id) const override { return mComponent.GetParamValue(id); }
    std::optional<std::string> GetParamRaw(ParamId id) const override
    {
        std::uint64_t size = 0;
        const std::uint8_t* data = nullptr;
        mComponent.GetParamDataOnly(id, size, data);
        if (data == nullptr && size == 0 && mComponent.FindBaseParameter(id) == nullptr)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    }
    bool StoreParamValue(ParamId id, std::int32_t /*table*/, const ParamValue& value, std::int32_t /*source*/) override
    {
        // As the host would set it: stored and notified, not reported back.
        return mComponent.performEdit(kChangeSourceHost, id, value);
    }
    void PerformEdit(std::int32_t source, ParamId id, const ParamValue& value) override
    {
        mComponent.performEdit(static_cast<ChangeSource>(source), id, value);
    }
    bool UserChangedMacro() const override { return false; }
    const ParameterDescriptor& GetDefaultDescriptor() const override
    {
        static const ParameterDescriptor kNone;
        return kNone;
    }

    BaseController& mComponent;
};

PresetData BaseController::GatherStateData()
{
    StateParamHost host(*this);
    PresetParamWrapper wrapper(&host, nullptr);
    PresetData preset = wrapper.GatherPresetData(0, JuceVeloranLib::PresetParamFilter::StateSave());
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
        PresetData preset;
        // The parameters are read with the message thread held still, so no
        // posted edit or state changes them half-way.
        PluginMessageLoop::GetInstance().RunLocked([&] { preset = GatherStateData(); });
        AddReservedStateKeys(*this, preset);
        return WriteStateToStream(state, preset) ? kResultOk : kResultFalse;
    }
    catch (...)
    {
        LogAssertFailure(__LINE__);
    }
    return kResultFalse;
}

tresult BaseController::readState(IBStream* state, PresetData& target)
{
    VLOG("state", 1, Entry("", __LINE__, "Veloran::WrapperLib::BaseController::readState"));
    if (state == nullptr)
    {
        VLOG("state", 2, "Empty component state");
        return kInvalidArgument;
    }
    try
    {
        const std::int64_t start = Tell(state);
        char first = 0;
        int32 got = 0;
        if (state->read(&first, 1, &got) != kResultOk || got != 1)
        {
            VLOG("state", 2, "Size null");
            return kInvalidArgument;
        }
        SeekTo(state, start);

        PresetData read;
        if (std::optional<Vst2BankState> bank = LoadVst2BankState(state))
        {
            // A bank of parameter lists carries nothing this component can use.
            if (bank->chunk.empty())
                return kResultFalse;
            read = ParseArchive(std::string(bank->chunk.begin(), bank->chunk.end()));
        }
        else
        {
            SeekTo(state, start);
            // A record that starts as a VST 2 bank but does not read as one
            // (a size that lies, data cut short) is damaged: not searched.
            if (BeginsWithBankMagic(state))
                throw std::runtime_error("damaged VST 2 bank record");
            try
            {
                ReadStateFromStream(read, state);
            }
            catch (const std::exception&)
            {
                SeekTo(state, start);
                // A stream that starts with an archive which does not read is
                // damaged: refused, nothing of it is used.
                if (BeginsWithArchiveHeader(state))
                    throw;
                FindEmbeddedState(state);
                read = PresetData();
                ReadStateFromStream(read, state);
            }
        }
        read.mId.mFromHostState = true;
        read.mId.mHostStateText = read.mId.mVersion;
        read.mId.mConvertedToMulti = false;
        read.mId.mBothParts = false;
        target = std::move(read);
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        VLOG("state", 3, "state not read: ", e.what());
    }
    catch (...)
    {
    }
    LogAssertFailure(__LINE__);
    return kResultFalse;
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
        {
            std::lock_guard lock(mHostStateMutex);
            ++mStateCallCounter;
        }
        // Read into a temporary: a state that does not read whole changes nothing.
        PresetData read;
        const tresult result = readState(state, read);
        if (result == kInvalidArgument)
            return kResultOk;
        if (result != kResultOk)
            return result;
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

void BaseController::PostHostState(PresetData state)
{
    {
        std::lock_guard lock(mHostStateMutex);
        mPostedHostStates.push_back(std::make_shared<PresetData>(std::move(state)));
    }
    if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
        ApplyHostState();
    else if (!PostControllerMessage(BaseControllerMessageListener::kApplyHostState, 2, 0, ParamValue(0.0f)))
        VLOG("state", 3, "no message thread: the host state is applied with the next one");
}

tresult BaseController::setComponentState(IBStream* state)
{
    if (!IsVst3AuWrapperHost() || DetectHostApplication(mHostName) != 15)
        return kResultOk;
    PresetData read;
    const tresult result = readState(state, read);
    if (result == kResultOk)
    {
        std::lock_guard lock(mHostStateMutex);
        mComponentStateCopy = std::move(read);
    }
    return result;
}

void BaseController::ApplyHostState()
{
    // Only the message thread takes states out, so the front stays the same
    // while it is applied; it counts as pending until it is done.
    std::shared_ptr<PresetData> state;
    {
        std::lock_guard lock(mHostStateMutex);
        if (mPostedHostStates.empty())
            return;
        state = mPostedHostStates.front();
    }
    const auto done = [&] {
        std::lock_guard lock(mHostStateMutex);
        if (!mPostedHostStates.empty() && mPostedHostStates.front() == state)
            mPostedHostStates.erase(mPostedHostStates.begin());
    };
    try
    {
        setStateFromPresetData(*state, true);
    }
    catch (...)
    {
        done();
        throw;
    }
    done();
}

bool BaseController::setStateFromPresetData(PresetData& data, bool /*honourModifiedMark*/)
{
    VLOG("state", 1, Entry("In : ", __LINE__, "Veloran::WrapperLib::BaseController::setStateFromPresetData"));
    bool result = false;
    {
        PresetLoadingScope loading(mPresetLoading);
        // No playlist, browser or modified mark to restore in this component:
        // the reserved keys are consumed so that they never reach a parameter.
        for (const char* key : {kKeyPlaylistUuid, kKeyPlaylist, kKeyStageView, kKeyModified})
            data.mStringValues.erase(key);
        StateParamHost host(*this);
        PresetParamWrapper wrapper(&host, nullptr);
        result = wrapper.ApplyPresetData(data, 0, JuceVeloranLib::kMainTable,
                                         JuceVeloranLib::PresetParamFilter::StateLoad());
    }
    if (Vst::IComponentHandler* handler = getComponentHandler())
        handler->restartComponent(Vst::kParamValuesChanged);
    VLOG("state", 1, Entry("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::setStateFromPresetData"));
    return result;
}

PresetData BaseController::GetStoredHostState() const
{
    std::lock_guard lock(mHostStateMutex);
    return mStoredHostState;
}

std::size_t BaseController::GetPendingHostStateCount() const
{
    std::lock_guard lock(mHostStateMutex);
    return mPostedHostStates.size();
}
std::string BaseController::LoadFeaturedPresets(const std::string& productName, const std::string& presetsFolder,
                                                const std::string& fileName, const std::string& bankName)
{
    if (productName.empty())
        return {};
    std::error_code error;
    const std::string listPath = presetsFolder + "/" + productName + "/" + fileName;
    if (std::filesystem::is_regular_file(listPath, error) && std::filesystem::file_size(listPath, error) > 0)
    {
        XMLReader reader(listPath);
        if (reader.IsLoaded())
            for (auto* item = reader.GetRootNode()->first_node("item"); item != nullptr;
                 item = item->next_sibling("item"))
            {
                const auto* attribute = item->first_attribute("path");
                if (attribute == nullptr)
                    continue;
                const std::string path(attribute->value(), attribute->value_size());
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
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(error) || (name.size() > 1 && name.front() == '.'))
            continue;
        return productName + "/Factory/" + bank + "/" + name;
    }
    return {};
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

/*
 * Drives an audio engine, and in MultiPlugInHandler a second pre-processor engine, from creation
 * by a factory through initialisation, set-up, processing and termination. Init reads an engine's
 * parameters into the name and index tables that the look-ups and parameter packets rely on.
 * SetUpProcessing then settles the block size, and Process runs a block either directly or through
 * the block adapter. Calls such as Process and SetParameter go through GuardEngineCall, which
 * turns an exception into a fallback value and a fault flag. Both engines share that flag, and it
 * keeps them from being called until a new initialisation clears it.
 */
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <sstream>

namespace Veloran::WrapperLib
{
using namespace Veloran::Processor;

namespace
{
constexpr const char* kCreatePacketName = "Veloran::WrapperLib::PlugInHandler::CreateParameterPacket";
constexpr const char* kScaleToProcessorName = "Veloran::WrapperLib::PlugInHandler::ScaleParamValueToIProcessor";
constexpr const char* kScaleToParamName = "Veloran::WrapperLib::PlugInHandler::ScaleIProcessorValueToParam";
constexpr const char* kInitName = "Veloran::WrapperLib::PlugInHandler::Init";

// Reserving more than this up front would trust a corrupt parameter count.
constexpr std::uint32_t kMaxReservedParams = 65536;

// "<file>:<line> [ <operation> ] "
std::string SourcePrefix(int line, const char* operation)
{
    // The line has to come from the caller's own __LINE__; taken here it would be the same for
    // every message.
    return SourcePositionPrefix(__FILE__, line, operation);
}

// The engine's name field need not be terminated.
std::string NameOf(const ParameterInfo& info)
{
    return std::string(info.mName, strnlen(info.mName, ParameterInfo::kNameSize));
}

bool IsDiscrete(const ParameterDescriptor& desc)
{
    return desc.mType == kParamTypeDiscrete;
}

// int(count * x) truncated towards zero and limited to 0 .. count - 1 (0 for a NaN).
std::int32_t ClampedPosition(std::int32_t count, float x)
{
    // An empty list has no last position, so it answers 0; callers must still check that position
    // 0 exists.
    if (count <= 0)
        return 0;
    // Undoes the scaling p / (count - 1): the product is p + p / (count - 1), which truncates back
    // to p. With count 8 and position 5, x is 5/7, the product about 5.71 and the result 5.
    const float product = static_cast<float>(count) * x;
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends here.
    if (!(product > 0.0f))
        return 0;
    // Tested before the cast, because converting a float too large for the integer is undefined.
    // It loses nothing: with count 4, an x of 0.75 gives 3 and an x of 1 would give 4, and both
    // mean the last position, 3.
    if (product >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<std::int32_t>(product);
}
} // namespace

// ---------------------------------------------------------------------------
// Engine call guard
// ---------------------------------------------------------------------------

template <class TCall, class TResult>
TResult PlugInHandler::GuardEngineCall(const char* operation, TResult fallback, TCall&& call)
{
    // Runs one engine call with denormals flushed and lets no exception out. The fallback alone
    // does not prove a fault, since the engine may return the same value, so callers that need to
    // know look at IsEngineFaulted afterwards. The fault flag is not tested here; callers check it
    // first, as CanCallEngine does.
    try
    {
        ScopedFlushDenormals flush;
        return call();
    }
    catch (const std::exception& error)
    {
        ReportEngineException(operation, error.what());
    }
    catch (...)
    {
        ReportEngineException(operation, "unknown exception");
    }
    return fallback;
}

void PlugInHandler::ReportEngineException(const char* operation, const char* what)
{
    // There is one flag for the handler, so in MultiPlugInHandler a throw from either engine stops
    // the calls to both.
    mEngineFaulted.store(true, std::memory_order_release);
    VLOG("process", kLogError, "Audio engine ", mName, " threw in ", operation, ": ", what,
         " ; the engine is not called again until it is initialized again");
}

bool PlugInHandler::CanCallEngine() const
{
    return IsInitialized() && mProcessor != nullptr && !IsEngineFaulted();
}

// ---------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------

PlugInHandler::PlugInHandler(const std::string& name, IProcessorFactory* mainFactory) : mName(name)
{
    if (mainFactory != nullptr)
    {
        // A factory that throws or answers null leaves mProcessor empty. The handler still exists
        // then, but Initialize refuses it.
        IProcessor* created = GuardEngineCall("CreateProcessor", static_cast<IProcessor*>(nullptr),
                                              [mainFactory] { return mainFactory->CreateProcessor(); });
        mProcessor.reset(created);
    }
}

PlugInHandler::~PlugInHandler()
{
    // The engine is terminated while it and its adapter still exist. For a MultiPlugInHandler the
    // derived destructor has already run, so only the main engine is left to handle here.
    if (IsInitialized())
    {
        PlugInHandler::Terminate();
        VLOG("process", kLogInfo, "Dtor (call terminate) for plugins ", mName, "...");
    }
    mFeedbackBufferPointers.clear();
    mFeedbackBuffers.clear();
    mRebufferizer.Terminate();
    mParamIds.clear();
    mParamInfos.clear();
    // Destroying the engine runs engine code too, so it gets the same denormal setting as a
    // guarded call.
    ScopedFlushDenormals flush;
    mProcessor.reset();
}

// ---------------------------------------------------------------------------
// Engine callbacks
// ---------------------------------------------------------------------------

void PlugInHandler::Log(const char* text, int32 level)
{
    // Level 1 becomes a warning and 2 an error; every other level, 0 and negative ones included,
    // is logged as a notice.
    const int ownLevel = level == 1 ? kLogWarning : level == 2 ? kLogError : kLogNotice;
    VLOG("external", ownLevel, text != nullptr ? text : "");
}

void PlugInHandler::DumpData(const void* data, uint64 size)
{
    // The 24-character local time text without its blanks and line break.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The _r variants write to the caller's buffers instead of static storage, so dumps from
    // several threads do not mix their times.
    localtime_r(&now, &local);
    char timeText[64] = {};
    asctime_r(&local, timeText);
    std::string name;
    for (const char* c = timeText; *c != '\0'; ++c)
        if (*c != ' ' && *c != '\n')
            name += *c;
    // The text resolves to one second, so two dumps within the same second share a name and the
    // later rename replaces the earlier file.
    name += ".dumplog";
    // In the user's data folder: the host's working folder may be anywhere,
    // read-only or shared.
    const std::string folder = CSingleton<Veloran::Resources>::GetInstance()->GetUserDataFolder();
    // Without a user data folder the bare name stays, which is relative to the working folder.
    if (!folder.empty())
    {
        // With an error code the call does not throw. A folder that could not be made shows up
        // below, when the temporary file fails to open.
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        // Nothing is put between the two parts, so the folder text has to end with its separator.
        name = folder + name;
    }

    VLOG("external", kLogNotice, "Dump data in file ", name);
    // Null data is refused only when a size comes with it; null with size 0 goes on and gives an
    // empty file.
    if (data == nullptr && size != 0)
    {
        VLOG("external", kLogError, "Dump data without data for file ", name);
        return;
    }

    // Written beside the final name and renamed, so a failed write never
    // leaves half a file behind.
    std::string temporary = name + ".XXXXXX";
    // mkstemp replaces the X characters in place, so from here on temporary holds the real name
    // that the rename and the unlink calls need.
    const int descriptor = ::mkstemp(temporary.data());
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr)
    {
        // Here mkstemp succeeded and fdopen did not. No stream owns the descriptor, so it is
        // closed directly and the empty file removed.
        if (descriptor >= 0)
        {
            ::close(descriptor);
            ::unlink(temporary.c_str());
        }
        VLOG("external", kLogError, "File failed to open", name);
        return;
    }
    bool written = size == 0 || std::fwrite(data, 1, static_cast<std::size_t>(size), file) == size;
    // fclose stands on the left of && so that it runs even after a short write. Its result counts
    // as well, because buffered bytes may reach the disk only at this point.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), name.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        VLOG("external", kLogError, "Dump data could not be written to ", name, ": ", std::strerror(errno));
    }
}

// ---------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------

bool PlugInHandler::Initialize(std::int32_t /*reserved*/, bool firstLayout)
{
    if (mProcessor == nullptr)
    {
        VLOG("process", kLogError, "Processor has not been initialized");
        return false;
    }
    // The main engine's parameters go into cleared tables, so their offset comes back as 0 and
    // need not be kept.
    std::uint32_t offset = 0;
    return Init(mProcessor.get(), mRebufferizer, offset, firstLayout, true);
}

// Initialises one engine and adds its parameters to the shared tables. With clearTables the tables
// start afresh, as for the main engine; without it the entries are appended and offset returns
// where they begin. It returns false on a failure, but throws CException when a parameter name
// occurs twice, also when the two engines share a name.
bool PlugInHandler::Init(IProcessor* processor, Rebufferizer& rebufferizer, std::uint32_t& offset, bool firstLayout,
                         bool clearTables)
{
    if (processor == nullptr)
    {
        VLOG("process", kLogError, "Processor has not been initialized");
        return false;
    }
    // A new initialisation is the engine's second chance after a fault. A
    // fresh one also leaves the handler uninitialised until it succeeds, so
    // that a failure never leaves half-filled tables in use.
    mEngineFaulted.store(false, std::memory_order_release);
    if (clearTables)
        mInitialized.store(false, std::memory_order_release);

    // The engine receives this handler, through which it can call back to Log and DumpData.
    if (!GuardEngineCall("Init", false, [this, processor] { return processor->Init(this); }))
    {
        VLOG("process", kLogError, "Processor init failed");
        return false;
    }

    if (clearTables)
    {
        mParamIds.clear();
        mParamInfos.clear();
    }
    // Each id is shifted by the number of entries already stored. If the main engine filled 200
    // entries, parameter 5 of the pre-processor is stored under 205.
    offset = static_cast<std::uint32_t>(mParamInfos.size());

    const std::uint32_t count = GuardEngineCall("GetInfo", 0u, [processor] {
        const Info* info = processor->GetInfo();
        return info != nullptr ? info->mParameterNumber : 0u;
    });
    // A count of 0 may come from the engine or from the fallback after a throw; only the flag
    // tells them apart.
    if (IsEngineFaulted())
        return false;
    // Only the reservation is limited. The loop below still asks for every parameter in count and
    // stops at the first one that cannot be read.
    const std::size_t room = std::min(count, kMaxReservedParams);
    mParamIds.reserve(mParamIds.size() + room);
    mParamInfos.reserve(mParamInfos.size() + room);

    bool duplicateName = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ParameterInfo record;
        record.Preset();
        int32 id = -1;
        const bool read = GuardEngineCall("GetParameterInfo", false, [processor, i, &id, &record] {
            return processor->GetParameterInfo(i, &id, &record);
        });
        if (!read)
        {
            VLOG("process", kLogError, "ERROR : Processor Parameters info can not be accessed for idx ", i);
            return false;
        }
        const std::uint32_t k = offset + static_cast<std::uint32_t>(id);
        const std::string name = NameOf(record);
        // emplace keeps the first entry of a name. The loop goes on after a duplicate so that
        // every clash is logged before the exception is thrown.
        if (!mParamIds.emplace(name, k).second)
        {
            VLOG("process", kLogError, "Duplicate param name: ", name, ", idx: ", i, ", paramId:", k);
            duplicateName = true;
        }
        // A repeated id is only logged and does not fail the initialisation; the first record
        // stays in the table.
        if (!mParamInfos.emplace(k, record).second)
            VLOG("process", kLogError, "Duplicate param id: ", k, " for param: ", name, ", idx: ", i);
    }
    if (duplicateName)
        throw CException("[PluginHandler] Duplicate param name found in processor during initialisation", kInitName,
                         __LINE__);

    // An engine without parameters is reported but accepted, and the initialisation goes on.
    if (count == 0)
        VLOG("process", kLogError, "assert fail  => ", "inProcessor.GetInfo().mParameterNumber != 0", "\n",
             "at file : ", SourceBaseName(__FILE__), " +", __LINE__, "\n",
             "ERROR : inProcessor.GetInfo().mParameterNumber empty !");

    // The record is read from the main engine in both passes, so mInfo still describes the main
    // engine after the pre-processor has been initialised. The guard's answer is not used; the
    // check that follows relies on the flag alone.
    GuardEngineCall("GetInfo", 0u,
                    [this, firstLayout] { return ReadProcessorInfo(mProcessor.get(), mInfo, firstLayout); });
    if (IsEngineFaulted())
        return false;
    // Everything below allocates from these numbers.
    if (mInfo.mOutputChannelCount > kMaxEngineChannels || mInfo.mInputChannelCount > kMaxEngineChannels ||
        mInfo.mSideChainChannelCount > kMaxEngineChannels || mInfo.mFeedbackStreamCount > kMaxEngineStreams ||
        mInfo.mEventOutputStreamCount > kMaxEngineStreams)
    {
        VLOG("process", kLogError, "Audio engine ", mName, " reports an unusable information record (outputs ",
             mInfo.mOutputChannelCount, ", inputs ", mInfo.mInputChannelCount, ", side chain ",
             mInfo.mSideChainChannelCount, ", feedback streams ", mInfo.mFeedbackStreamCount, ", event streams ",
             mInfo.mEventOutputStreamCount, ")");
        // Puts back a default record, so that nothing later sizes a buffer or picks an interface
        // version from the refused numbers.
        mInfo = Info_V5();
        return false;
    }

    mFeedbackBuffers.resize(mInfo.mFeedbackStreamCount);
    for (auto& buffer : mFeedbackBuffers)
        buffer.resize(kFeedbackStreamSamples, 0.0f);
    // The pointers are collected only after all buffers have their size, since a resize can move
    // the samples and leave an earlier pointer dangling.
    mFeedbackBufferPointers.resize(mFeedbackBuffers.size());
    for (std::size_t i = 0; i < mFeedbackBuffers.size(); ++i)
        mFeedbackBufferPointers[i] = mFeedbackBuffers[i].data();

    // The block adapter is set up from interface version 2 on; Terminate uses the same limit, so
    // the two must change together.
    if (mInfo.mInterfaceVersion >= 2 && !rebufferizer.Init(mInfo, offset))
    {
        VLOG("process", kLogError, "Rebufferizer init failed");
        return false;
    }
    // Set last, so that a fresh initialisation opens the handler to engine calls only once tables,
    // buffers and adapter are complete.
    mInitialized.store(true, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------------------
// Processing
// ---------------------------------------------------------------------------

void PlugInHandler::ResetRebufferizer()
{
    mRebufferizer.Reset();
}

bool PlugInHandler::Process(EngineProcessData* data)
{
    // The check is made for each block, so after a fault the following blocks return false without
    // reaching the engine.
    if (!CanCallEngine() || data == nullptr)
        return false;
    const std::uint32_t version = mInfo.mInterfaceVersion;
    // Versions up to 2 get the host's block as it is; later ones run through the block adapter.
    if (version <= 2)
        return GuardEngineCall("Process", false, [this, data] { return mProcessor->Process(data); });
    // A block error goes to the handler the engine keeps at its fixed byte.
    return GuardEngineCall("Process", false, [this, data] {
        return mRebufferizer.RunEngine(*data, mProcessor.get(), ReadProcessorHandler(mProcessor.get()));
    });
}

bool PlugInHandler::ProcessPreProcessor(EngineProcessData* /*data*/)
{
    // A plain handler has no pre-processor and refuses the call; MultiPlugInHandler brings its own
    // version.
    return false;
}

bool PlugInHandler::SetUpProcessing(const EngineProcessSetup* setup)
{
    // Initialisation has to come first, because the interface version that selects the steps below
    // is read there.
    if (!IsInitialized())
    {
        VLOG("init", kLogError, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    if (mProcessor == nullptr || IsEngineFaulted() || setup == nullptr)
        return false;
    const std::uint32_t version = mInfo.mInterfaceVersion;
    if (version >= 2)
    {
        const float sampleRate = setup->mSampleRate;
        const int32 answer = GuardEngineCall("GetBlockSize", int32{0},
                                             [this, sampleRate] { return mProcessor->GetBlockSize(sampleRate); });
        // A throw has been logged already. Leaving here keeps the fallback of 0 from being
        // reported as a bad block size as well.
        if (IsEngineFaulted())
            return false;
        // Checked before anything is stored, so that a refused set-up leaves
        // the engine's previous block size in place.
        if (answer <= 0 || static_cast<std::uint32_t>(answer) >= Rebufferizer::kMaxBlockSamples)
        {
            VLOG("process", kLogError, "Audio engine ", mName, " gave an unusable block size of ", answer,
                 " samples (1 to ", Rebufferizer::kMaxBlockSamples - 1, " allowed)");
            return false;
        }
        const std::uint32_t blockSize = static_cast<std::uint32_t>(answer);
        // From version 4 on the accepted size is also written back to the engine's own record,
        // before the engine's SetUpProcessing runs.
        if (version >= 4)
        {
            mInfo.mBlockSize = blockSize;
            WriteBackProcessorInfo(mProcessor.get(), version, mInfo);
        }
        // The adapter takes the new size before the engine is set up; if it refuses, the engine's
        // SetUpProcessing is not called.
        if (!mRebufferizer.SetBufferSize(blockSize))
            return false;
        VLOG("process", kLogNotice, "Changed rebufferized buffer size to ", blockSize, " samples");
    }
    VLOG("process", kLogNotice, "SetUpProcessing to audio engine, samplerate=", setup->mSampleRate);
    return GuardEngineCall("SetUpProcessing", false, [this, setup] { return mProcessor->SetUpProcessing(setup); });
}

bool PlugInHandler::ApplyHostBlockSize(Rebufferizer& rebufferizer, std::uint32_t size, bool fixed)
{
    // A fixed size has to stay below the adapter's limit. A larger one is still handed over, but
    // as a variable size, and false tells the caller that the fixed mode was not granted.
    if (fixed && size >= Rebufferizer::kMaxBlockSamples)
    {
        rebufferizer.SetHostBlockSize(size, false);
        return false;
    }
    rebufferizer.SetHostBlockSize(size, fixed);
    return true;
}

bool PlugInHandler::SetHostBlockSize(std::uint32_t size, bool fixed)
{
    const bool accepted = ApplyHostBlockSize(mRebufferizer, size, fixed);
    if (!accepted)
        VLOG("process", kLogWarning, "Fixed host block size of ", size, " samples refused (below ",
             Rebufferizer::kMaxBlockSamples, " required)");
    return accepted;
}

// Ends the engine and empties the tables. An engine that answers false keeps the handler
// initialised, so the call can be repeated. An engine that throws sets the fault flag during the
// call, which the second flag test sees, and the handler is closed all the same.
bool PlugInHandler::Terminate()
{
    if (!IsInitialized())
    {
        VLOG("process", kLogError, "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    // A failure of the adapter is logged but does not stop the termination.
    if (mInfo.mInterfaceVersion >= 2 && !mRebufferizer.Terminate())
        VLOG("process", kLogError, "Rebufferizer Terminate failed");
    // A faulted engine is not called again; the handler still lets it go.
    if (mProcessor != nullptr && !IsEngineFaulted() &&
        !GuardEngineCall("Terminate", false, [this] { return mProcessor->Terminate(); }) && !IsEngineFaulted())
        return false;
    mParamIds.clear();
    mParamInfos.clear();
    mInitialized.store(false, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------------------
// Forwarded parameter operations
// ---------------------------------------------------------------------------

bool PlugInHandler::ForwardSetParameter(IProcessor* processor, std::uint32_t index, float value)
{
    // The forwarding functions take the engine as an argument so that MultiPlugInHandler can use
    // them for its pre-processor. They check neither the pointer nor the fault flag; the caller
    // does that first.
    return GuardEngineCall("SetParameter", false, [=] { return processor->SetParameter(index, value); });
}

bool PlugInHandler::ForwardGetParameter(IProcessor* processor, std::uint32_t index, float& outValue)
{
    // Captured by reference, so the engine writes straight into the caller's variable.
    return GuardEngineCall("GetParameter", false, [&] { return processor->GetParameter(index, &outValue); });
}

bool PlugInHandler::ForwardSetParameterData(IProcessor* processor, std::uint32_t index, const void* data,
                                            std::uint32_t& inOutSize)
{
    return GuardEngineCall("SetParameterData", false,
                           [&] { return processor->SetParameterData(index, data, &inOutSize); });
}

bool PlugInHandler::ForwardGetParameterData(IProcessor* processor, std::uint32_t index, void* buffer,
                                            std::uint32_t& inOutSize)
{
    return GuardEngineCall("GetParameterData", false,
                           [&] { return processor->GetParameterData(index, buffer, &inOutSize); });
}

bool PlugInHandler::SetParameter(std::uint32_t engineIndex, float value)
{
    // The && keeps the engine from being touched while it is missing, uninitialised or faulted;
    // the caller just gets false.
    return CanCallEngine() && ForwardSetParameter(mProcessor.get(), engineIndex, value);
}

bool PlugInHandler::GetParameter(std::uint32_t engineIndex, float& outValue)
{
    return CanCallEngine() && ForwardGetParameter(mProcessor.get(), engineIndex, outValue);
}

bool PlugInHandler::SetParameterData(std::uint32_t engineIndex, const void* data, std::uint32_t& inOutSize)
{
    // The size goes on by reference and reaches the engine as a pointer, so the caller's variable
    // may hold another value afterwards.
    return CanCallEngine() && ForwardSetParameterData(mProcessor.get(), engineIndex, data, inOutSize);
}

bool PlugInHandler::GetParameterData(std::uint32_t engineIndex, void* buffer, std::uint32_t& inOutSize)
{
    return CanCallEngine() && ForwardGetParameterData(mProcessor.get(), engineIndex, buffer, inOutSize);
}

const Info_V5& PlugInHandler::GetInfo() const
{
    return mInfo;
}

std::uint32_t PlugInHandler::GetLatency()
{
    // Older engines delay by their block, which the block adapter gathers.
    auto* engine = mInfo.mInterfaceVersion >= 4 ? dynamic_cast<IProcessor_V4*>(mProcessor.get()) : nullptr;
    // The cast gives null for a missing engine too, so that case, older versions and a faulted
    // engine all answer the last known block size.
    if (engine == nullptr || !CanCallEngine())
        return mInfo.mBlockSize;
    const int32 latency =
        GuardEngineCall("GetLatency", static_cast<int32>(mInfo.mBlockSize), [engine] { return engine->GetLatency(); });
    // A negative latency is reported as 0, because the unsigned conversion would turn -1 into more
    // than four thousand million samples.
    return latency > 0 ? static_cast<std::uint32_t>(latency) : 0u;
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

std::int32_t PlugInHandler::GetValueCount(std::uint32_t engineIndex) const
{
    const ParameterInfo* info = FindParamInfo(engineIndex);
    // An unknown index gives 0, which the scaling functions take as "use the number of items".
    return info != nullptr ? info->mValueCount : 0;
}

bool PlugInHandler::FindParamIndex(const std::string& processorParamName, std::uint32_t& outEngineIndex) const
{
    const auto found = mParamIds.find(processorParamName);
    // When the name is unknown, outEngineIndex keeps its old value, so the result has to be
    // checked before it is used.
    if (found == mParamIds.end())
        return false;
    outEngineIndex = found->second;
    return true;
}

const ParameterInfo* PlugInHandler::FindParamInfo(std::uint32_t engineIndex) const
{
    const auto found = mParamInfos.find(engineIndex);
    // The pointer leads into the table itself and must not be kept across Terminate or a new
    // initialisation, which clear it.
    return found != mParamInfos.end() ? &found->second : nullptr;
}

float* const* PlugInHandler::GetFeedbackBufferPointers() const
{
    return mFeedbackBufferPointers.empty() ? nullptr : mFeedbackBufferPointers.data();
}

// ---------------------------------------------------------------------------
// Parameter packets and value scaling
// ---------------------------------------------------------------------------

bool PlugInHandler::CreateParameterPacket(const ParameterDescriptor& desc, float hostValue,
                                          ParameterPacket& outPacket) const
{
    // Index and offset are filled in before the checks, so a refused packet is partly written;
    // only a result of true makes it usable. A negative engine index turns into a very large one
    // here and normally fails the look-up below.
    outPacket.mIndex = static_cast<std::uint32_t>(desc.mEngineParamIndex);
    outPacket.mSampleOffset = 0;
    if (!IsInitialized())
    {
        VLOG("internal", kLogError, SourcePrefix(__LINE__, kCreatePacketName), " The Pluginhandler is not initialized ",
             "[", kCreatePacketName, "]");
        return false;
    }
    const ParameterInfo* record = FindParamInfo(outPacket.mIndex);
    if (record == nullptr)
    {
        VLOG("internal", kLogError, SourcePrefix(__LINE__, kCreatePacketName), "processor param id ", outPacket.mIndex,
             " (", desc.mName, ") not found on audio engine");
        return false;
    }
    // A record with an empty name counts as unknown even though its index was found.
    if (record->mName[0] == '\0')
    {
        VLOG("process", kLogError, SourcePrefix(__LINE__, kCreatePacketName), "error paramid unknown");
        return false;
    }
    float engineValue = -1.0f;
    if (!ScaleParamValueToIProcessor(desc, hostValue, record->mValueCount, engineValue))
    {
        // Nothing goes to the engine: a value outside its range is worse than
        // keeping the previous one.
        VLOG("parameters", kLogError, SourcePrefix(__LINE__, kCreatePacketName), "couldnot map");
        outPacket.mValue = -1.0f;
        return false;
    }
    outPacket.mValue = engineValue;
    return true;
}

bool PlugInHandler::ScaleParamValueToIProcessor(const ParameterDescriptor& desc, float hostValue,
                                                std::int32_t valueCount, float& outValue)
{
    // Values of other types pass through unchanged, without a limit on their range.
    if (!IsDiscrete(desc))
    {
        outValue = hostValue;
        return true;
    }
    // Goes from host value to item, from item to the engine's number, and from there to the
    // engine's 0 to 1 range. With processor values 0, 2, 5, 7 and a valueCount of 8, a host value
    // of 0.5 picks item 2, whose number 5 becomes 5/7, about 0.714.
    const ItemList& items = desc.GetItemList();
    const std::int32_t itemCount = static_cast<std::int32_t>(items.GetNbItems());
    const std::int32_t item = ClampedPosition(itemCount, hostValue);
    const std::size_t valuesSize = items.mProcessorValues.size();
    // The value list can be shorter than the item list. This also catches an empty list, for which
    // ClampedPosition answers 0.
    if (static_cast<std::size_t>(item) >= valuesSize)
    {
        VLOG("parameters", kLogError, "wrong value to map", "\n", "[LOG] ## ", "tmp", " = ", item, "\n", "[LOG] ## ",
             "processor_values_size", " = ", valuesSize);
        return false;
    }
    std::int32_t count = valueCount == 0 ? itemCount : valueCount;
    const std::int32_t mapped = items.mProcessorValues[static_cast<std::size_t>(item)];
    // Unsigned compare: a negative value fails too. A negative count is refused
    // as well, since it would give a negative engine value.
    if (count < 0 || static_cast<std::uint32_t>(mapped) >= static_cast<std::uint32_t>(count))
    {
        VLOG("parameters", kLogError, SourcePrefix(__LINE__, kScaleToProcessorName), "wrong value to map", "\n",
             "[LOG] ## ", "desc.mName", " = ", desc.mName, "\n", "[LOG] ## ", "processor_values_size", " = ",
             valuesSize, "\n", "[LOG] ## ", "desc_value_mapped", " = ", mapped, "\n", "[LOG] ## ", "inProcessorValueNb",
             " = ", count);
        return false;
    }
    // A single value has no range to divide by and is sent as 0.
    outValue = count - 1 != 0 ? static_cast<float>(mapped) / static_cast<float>(count - 1) : 0.0f;
    return true;
}

float PlugInHandler::ScaleIProcessorValueToParam(const ParameterDescriptor& desc, float engineValue,
                                                 std::int32_t valueCount)
{
    if (!IsDiscrete(desc))
        return engineValue;
    const ItemList& items = desc.GetItemList();
    const std::int32_t itemCount = static_cast<std::int32_t>(items.GetNbItems());
    const std::int32_t count = valueCount == 0 ? itemCount : valueCount;
    // The way back from the engine: with processor values 0, 2, 5, 7 and a count of 8, an engine
    // value of 0.714 gives 5. That is item 2 of 4, so the host gets 2/3, which the other direction
    // maps to item 2 again.
    const std::int32_t processorInt = ClampedPosition(count, engineValue);
    // Only positions that are items can be answered (the value list may be longer).
    const std::size_t searched = std::min(items.mProcessorValues.size(), static_cast<std::size_t>(itemCount));
    // The first match wins, so when two items share an engine number the host is given the lower
    // one.
    for (std::size_t i = 0; i < searched; ++i)
        if (items.mProcessorValues[i] == processorInt)
            return itemCount - 1 != 0 ? static_cast<float>(i) / static_cast<float>(itemCount - 1) : 0.0f;
    VLOG("parameters", kLogError, SourcePrefix(__LINE__, kScaleToParamName), "wrong value to map", "\n", "[LOG] ## ",
         "inDesc.mName", " = ", desc.mName, "\n", "[LOG] ## ", "processor_values_size", " = ",
         items.mProcessorValues.size(), "\n", "[LOG] ## ", "processor_int", " = ", processorInt, "\n", "[LOG] ## ",
         "inProcessorValueNb", " = ", valueCount);
    // The same answer as for the first item, so only the log entry shows that nothing matched.
    return 0.0f;
}

// ---------------------------------------------------------------------------
// MultiPlugInHandler
// ---------------------------------------------------------------------------

MultiPlugInHandler::MultiPlugInHandler(const std::string& name, IProcessorFactory* mainFactory,
                                       IProcessorFactory* preFactory)
    : PlugInHandler(name, mainFactory)
{
    if (preFactory != nullptr)
    {
        IProcessor* created = GuardEngineCall("CreateProcessor", static_cast<IProcessor*>(nullptr),
                                              [preFactory] { return preFactory->CreateProcessor(); });
        mPreProcessor.reset(created);
    }
    // A missing pre-processor does not stop the construction. Initialize reports it later by
    // returning false, after the main engine has been initialised.
    if (mPreProcessor == nullptr)
        VLOG("process", kLogError, "Audio engine ", mName, " has no pre-processor; its calls are refused");
}

MultiPlugInHandler::~MultiPlugInHandler()
{
    mPreRebufferizer.Terminate();
    ScopedFlushDenormals flush;
    mPreProcessor.reset();
}

bool MultiPlugInHandler::CanCallPreProcessor() const
{
    // Both engines have to be initialised. The shared fault flag also counts, so a throw from the
    // main engine stops the pre-processor too.
    return mPreProcessor != nullptr && IsPreProcessorInitialized() && IsInitialized() && !IsEngineFaulted();
}

void MultiPlugInHandler::ResetRebufferizer()
{
    PlugInHandler::ResetRebufferizer();
    mPreRebufferizer.Reset();
}

bool MultiPlugInHandler::Initialize(std::int32_t reserved, bool firstLayout)
{
    // Cleared first, so that an early return or an exception from Init leaves the pre-processor
    // closed.
    mPreInitialized.store(false, std::memory_order_release);
    // The main engine has to go first: its pass clears the tables, and the pre-processor's entries
    // are then appended behind it.
    if (!PlugInHandler::Initialize(reserved, firstLayout))
        return false;
    if (mPreProcessor == nullptr)
    {
        VLOG("process", kLogError, "Processor has not been initialized");
        return false;
    }
    // Stores in mPreParamOffset where the pre-processor's entries begin; the parameter calls below
    // split the index range there.
    const bool ok = Init(mPreProcessor.get(), mPreRebufferizer, mPreParamOffset, firstLayout, false);
    mPreInitialized.store(ok, std::memory_order_release);
    return ok;
}

bool MultiPlugInHandler::ProcessPreProcessor(EngineProcessData* data)
{
    if (!CanCallPreProcessor() || data == nullptr)
        return false;
    // Unlike Process, this makes no difference between interface versions: each block goes through
    // the pre-processor's own adapter.
    return GuardEngineCall("ProcessPreProcessor", false, [this, data] {
        return mPreRebufferizer.RunEngine(*data, mPreProcessor.get(), ReadProcessorHandler(mPreProcessor.get()), true);
    });
}

bool MultiPlugInHandler::SetUpProcessing(const EngineProcessSetup* setup)
{
    if (!IsInitialized())
    {
        VLOG("init", kLogError, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    if (!CanCallPreProcessor() || setup == nullptr)
    {
        VLOG("process", kLogError, "Audio engine ", mName, " : pre-processor missing or not initialized");
        return false;
    }
    // The pre-processor is set up before the main engine, and a refusal leaves the main engine's
    // set-up untouched.
    if (!GuardEngineCall("SetUpProcessing", false, [this, setup] { return mPreProcessor->SetUpProcessing(setup); }))
        return false;
    if (!PlugInHandler::SetUpProcessing(setup))
        return false;
    // Has to follow the main set-up, which may just have changed mInfo.mBlockSize; read earlier,
    // the pre-processor's adapter could get the previous size.
    return mPreRebufferizer.SetBufferSize(mInfo.mBlockSize);
}

bool MultiPlugInHandler::SetHostBlockSize(std::uint32_t size, bool fixed)
{
    // Both results are taken before they are combined, so the second adapter receives the size
    // even when the first refuses the fixed mode. The warning is logged only once, by the base
    // class.
    const bool main = PlugInHandler::SetHostBlockSize(size, fixed);
    const bool pre = ApplyHostBlockSize(mPreRebufferizer, size, fixed);
    return main && pre;
}

bool MultiPlugInHandler::Terminate()
{
    if (!IsInitialized())
        return PlugInHandler::Terminate(); // logs the error
    // The pre-processor ends first because the base class clears the shared tables and the
    // initialised flag, after which a repeated call would be refused. If it answers false, the
    // main engine has not been touched yet.
    if (mPreProcessor != nullptr && IsPreProcessorInitialized())
    {
        if (mInfo.mInterfaceVersion >= 2 && !mPreRebufferizer.Terminate())
            VLOG("process", kLogError, "Rebufferizer Terminate failed");
        if (!IsEngineFaulted() && !GuardEngineCall("Terminate", false, [this] { return mPreProcessor->Terminate(); }) &&
            !IsEngineFaulted())
            return false;
        // Cleared before the main engine's turn, so that if that one refuses, a repeated call
        // skips the pre-processor instead of terminating it twice.
        mPreInitialized.store(false, std::memory_order_release);
    }
    return PlugInHandler::Terminate();
}

bool MultiPlugInHandler::SetParameter(std::uint32_t engineIndex, float value)
{
    // Indices below the offset belong to the main engine and the rest to the pre-processor, which
    // expects its own numbering. With an offset of 200, index 199 goes to the main engine
    // unchanged and index 205 reaches the pre-processor as 5.
    if (engineIndex < mPreParamOffset)
        return PlugInHandler::SetParameter(engineIndex, value);
    return CanCallPreProcessor() && ForwardSetParameter(mPreProcessor.get(), engineIndex - mPreParamOffset, value);
}

bool MultiPlugInHandler::GetParameter(std::uint32_t engineIndex, float& outValue)
{
    // Has to split at the same place as SetParameter, so that a value is read from the engine it
    // was written to.
    if (engineIndex < mPreParamOffset)
        return PlugInHandler::GetParameter(engineIndex, outValue);
    return CanCallPreProcessor() && ForwardGetParameter(mPreProcessor.get(), engineIndex - mPreParamOffset, outValue);
}

bool MultiPlugInHandler::SetParameterData(std::uint32_t engineIndex, const void* data, std::uint32_t& inOutSize)
{
    if (engineIndex < mPreParamOffset)
        return PlugInHandler::SetParameterData(engineIndex, data, inOutSize);
    // The subtraction cannot wrap around, since smaller indices have already gone to the main
    // engine.
    return CanCallPreProcessor() &&
           ForwardSetParameterData(mPreProcessor.get(), engineIndex - mPreParamOffset, data, inOutSize);
}

bool MultiPlugInHandler::GetParameterData(std::uint32_t engineIndex, void* buffer, std::uint32_t& inOutSize)
{
    if (engineIndex < mPreParamOffset)
        return PlugInHandler::GetParameterData(engineIndex, buffer, inOutSize);
    // After a fault or before initialisation this returns false and leaves both the buffer and the
    // size as they were.
    return CanCallPreProcessor() &&
           ForwardGetParameterData(mPreProcessor.get(), engineIndex - mPreParamOffset, buffer, inOutSize);
}
} // namespace Veloran::WrapperLib

/*
 * Plays the host's part for an AAX plug-in: loads the library, takes its first effect and
 * component, and runs that component's algorithm on buffers it owns. AaxLibrary resolves the entry
 * points and factories; an AaxInstance then creates the parameters object and builds a context of
 * pointers into its own members, so later changes to those members reach the algorithm without
 * rebuilding it. A block goes through PrepareBlock, the process call and FinishBlock, while
 * parameter requests wait in a mutex-guarded queue until Idle. The library must outlive its
 * instances, which keep a reference to it. ReadWavFloat stands apart and loads float audio into
 * one vector per channel.
 */
#include "vantrel/driver/AaxHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace VantrelDriver
{
// --- HostServices

void* HostServices::QueryInterface(AAX_CTypeID interfaceID)
{
    // The cast comes before the conversion to void*, so the pointer is that of the
    // AAX_IHostServices base, which is what the receiver will cast it back to.
    return interfaceID == IID_AAX_IHostServices ? static_cast<AAX_IHostServices*>(this) : nullptr;
}

// Records the assert text and reports success, so an assert in the plug-in doesn't stop the host;
// callers read the list later through Asserts. A null note is kept as an empty string, so the
// number of entries still equals the number of asserts.
AAX_Result HostServices::HandleAssertFailure(const char*, std::int32_t, const char* note, std::int32_t)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAsserts.emplace_back(note != nullptr ? note : "");
    return AAX_SUCCESS;
}

// Returns a copy made under the lock, so the caller can walk it while further asserts arrive.
std::vector<std::string> HostServices::Asserts() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAsserts;
}

void HostServices::ClearAsserts()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAsserts.clear();
}

// --- AaxLibrary

AaxLibrary::AaxLibrary(const std::string& path) : mPath(path)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than at some later call, and RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded afterwards.
    mHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
    {
        // dlerror hands over the last error and clears it, so the text is fetched once and tested
        // before use.
        const char* text = ::dlerror();
        mError = text != nullptr ? text : "cannot load " + path;
        return;
    }
    const auto symbol = [&](const char* name) { return ::dlsym(mHandle, name); };
    auto startup = reinterpret_cast<ACFStartupProc>(symbol("ACFStartup"));
    auto registerPlugin = reinterpret_cast<ACFRegisterPluginProc>(symbol("ACFRegisterPlugin"));
    auto classFactory = reinterpret_cast<ACFGetClassFactoryProc>(symbol("ACFGetClassFactory"));
    mShutdown = reinterpret_cast<ACFShutdownProc>(symbol("ACFShutdown"));
    mCanUnloadNow = reinterpret_cast<ACFCanUnloadNowProc>(symbol("ACFCanUnloadNow"));
    // The last two entry points are only checked for presence and never called here. On an early
    // return mHandle stays set, and the destructor closes it.
    if (startup == nullptr || registerPlugin == nullptr || classFactory == nullptr || mShutdown == nullptr ||
        mCanUnloadNow == nullptr || symbol("ACFRegisterComponent") == nullptr || symbol("ACFGetSDKVersion") == nullptr)
    {
        mError = "an entry point is missing";
        return;
    }
    // Startup has to come before registration, which fills mCollection through its out parameter.
    startup(&mServices);
    // The result is stored for the caller to inspect; whether loading goes on depends on the
    // collection holding at least one effect.
    mDescriptionResult = registerPlugin(&mServices, &mCollection);
    if (mCollection == nullptr || mCollection->mEffects.empty())
    {
        mError = "the library describes no effect";
        return;
    }
    // Only the first effect, and below it the first component, is used; further ones are ignored.
    mEffectID = mCollection->mEffects.front().first;
    mEffect = mCollection->mEffects.front().second;
    if (mEffect->mComponents.empty())
    {
        mError = "the effect has no component";
        return;
    }
    mComponent = mEffect->mComponents.front();
    void* proc = nullptr;
    // A factory that fails leaves its creator unset without making the load an error. AaxInstance
    // tests for a null creator before calling it.
    if (classFactory(&mServices, mEffectID.c_str(), kAAX_ProcPtrID_Create_EffectParameters, &proc) == AAX_SUCCESS)
        mCreateParameters = reinterpret_cast<AAX_CreateEffectParametersProc>(proc);
    // Cleared so that the parameters creator can't be taken for the GUI creator.
    proc = nullptr;
    if (classFactory(&mServices, mEffectID.c_str(), kAAX_ProcPtrID_Create_EffectGUI, &proc) == AAX_SUCCESS)
        mCreateGUI = reinterpret_cast<AAX_CreateEffectGUIProc>(proc);
}

AaxLibrary::~AaxLibrary()
{
    // Shutdown runs before dlclose because its code lives inside the library that dlclose may
    // unmap.
    if (mShutdown != nullptr)
        mShutdown(&mServices);
    if (mHandle != nullptr)
        ::dlclose(mHandle);
}

AAX_Result AaxLibrary::CanUnloadNow() const
{
    return mCanUnloadNow != nullptr ? mCanUnloadNow(nullptr) : AAX_ERROR_NULL_OBJECT;
}

// --- ViewContainer

AAX_Result ViewContainer::SetViewSize(AAX_Point& size)
{
    // Each requested size is appended and accepted, so the order of resize requests can be read
    // back.
    mSizes.push_back(size);
    return AAX_SUCCESS;
}

// --- AaxInstance

AaxInstance::AaxInstance(AaxLibrary& library, float sampleRate, AAX_EStemFormat input, AAX_EStemFormat output)
    : mLibrary(library), mSampleRate(sampleRate), mInputFormat(input), mOutputFormat(output),
      mInputs(kVantrelNumInputChannels, std::vector<float>(kMaxFrames, 0.0f)),
      mOutputs(kVantrelNumOutputChannels, std::vector<float>(kMaxFrames, 0.0f))
{
    mMidiOutNode.mIsOutput = true;
    // The pointer arrays get their full length here and must not be resized later, since the
    // context stores the address of their first element.
    for (auto& channel : mInputs)
        mInputPointers.push_back(channel.data());
    for (auto& channel : mOutputs)
        mOutputPointers.push_back(channel.data());
    // Blocks of up to 4096 packets can then be copied in without growing the vector.
    mBlockMidi.reserve(4096);
    // Without a creator, or when it returns null, construction stops with mParameters null and no
    // context built. Most other methods use mParameters without a test, so check that creation
    // worked before calling them.
    if (!library.IsLoaded() || library.CreateParameters() == nullptr)
        return;
    mParameters = library.CreateParameters()();
    if (mParameters == nullptr)
        return;
    // Initialisation comes before the field loop because private data is filled by ResetFieldData
    // on this same object. The plug-in may call back into this controller from here on.
    mParameters->Initialize(this);

    // The context, field by field as the component describes it.
    void* fields[11] = {};
    // The field index picks the slot: a field with index 3 fills fields[3], which becomes the
    // fourth pointer of the context. Indexes outside 0 to 10 are skipped, and slots with no known
    // kind stay null.
    for (const AAX_CFieldRecord& field : library.Component().mFields)
    {
        if (field.mField < 0 || field.mField >= 11)
            continue;
        void*& slot = fields[field.mField];
        if (field.mKind == "AudioIn")
            slot = mInputPointers.data();
        else if (field.mKind == "AudioOut")
            slot = mOutputPointers.data();
        else if (field.mKind == "AudioBufferLength")
            slot = &mFrames;
        else if (field.mKind == "SampleRate")
            slot = &mSampleRate;
        else if (field.mKind == "DataInPort")
            slot = &mBypassPort;
        else if (field.mKind == "MIDINode")
        {
            if (field.mOption == AAX_eMIDINodeType_LocalInput)
                slot = static_cast<AAX_IMIDINode*>(&mMidiIn);
            else if (field.mOption == AAX_eMIDINodeType_LocalOutput)
                slot = static_cast<AAX_IMIDINode*>(&mMidiOutNode);
            else if (field.mOption == AAX_eMIDINodeType_Transport)
                slot = static_cast<AAX_IMIDINode*>(&mTransportNode);
        }
        else if (field.mKind == "PrivateData")
        {
            std::vector<unsigned char>& block = mPrivateBlocks[field.mField];
            // The block starts as 0xAB bytes rather than zeros, so whatever ResetFieldData doesn't
            // write keeps a non-zero value. A negative size is taken as 0.
            block.assign(static_cast<std::size_t>(std::max(field.mSize, 0)), 0xAB);
            mParameters->ResetFieldData(field.mField, block.data(), static_cast<std::uint32_t>(block.size()));
            slot = block.data();
        }
    }
    static_assert(sizeof fields == sizeof mContext);
    // This copy relies on AlgorithmContext being laid out as eleven pointers in field order; the
    // assertion above checks the total size only.
    std::memcpy(&mContext, fields, sizeof mContext);
}

AaxInstance::~AaxInstance()
{
    // The GUI goes first because it was initialised with mParameters and may still use it while
    // shutting down.
    CloseGUI();
    if (mParameters != nullptr)
    {
        mParameters->Uninitialize();
        delete mParameters;
    }
}

std::vector<std::string> AaxInstance::ParameterIDs() const
{
    std::vector<std::string> ids;
    std::int32_t count = 0;
    mParameters->GetNumberOfParameters(&count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string id;
        // An index whose lookup fails is left out, so a position in the result need not equal the
        // plug-in's own index.
        if (mParameters->GetParameterIDFromIndex(i, &id) == AAX_SUCCESS)
            ids.push_back(id);
    }
    return ids;
}

std::string AaxInstance::ParameterName(const std::string& id) const
{
    std::string name;
    mParameters->GetParameterName(id.c_str(), &name);
    return name;
}

double AaxInstance::Value(const std::string& id) const
{
    // Stays -1.0 if the plug-in writes no value, which lies outside the normalised range of 0 to
    // 1.
    double value = -1.0;
    mParameters->GetParameterNormalizedValue(id.c_str(), &value);
    return value;
}

// Compares names exactly and returns the first match, or an empty string when there is none.
std::string AaxInstance::FindParameter(const std::string& name) const
{
    for (const std::string& id : ParameterIDs())
        if (ParameterName(id) == name)
            return id;
    return {};
}

// Goes straight to the parameters object, bypassing the request queue that Idle drains.
AAX_Result AaxInstance::SetValue(const std::string& id, double value)
{
    return mParameters->UpdateParameterNormalizedValue(id.c_str(), value);
}

std::size_t AaxInstance::Idle()
{
    // The host's idle work on its main thread, with or without a window.
    if (mParameters != nullptr)
        mParameters->TimerWakeup();
    std::vector<Request> requests;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        // The lock is held only for the swap. An update below may post a new request, which takes
        // the same non-recursive mutex and would deadlock if it were still held; such a request
        // waits for the next Idle.
        requests.swap(mRequests);
    }
    for (const Request& request : requests)
        if (request.mKind == Request::kSet)
            mParameters->UpdateParameterNormalizedValue(request.mId.c_str(), request.mValue);
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mHandled.insert(mHandled.end(), requests.begin(), requests.end());
    return requests.size();
}

// Hands over the handled requests and leaves the list empty, so each one is returned once.
std::vector<Request> AaxInstance::TakeHandledRequests()
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    std::vector<Request> handled;
    handled.swap(mHandled);
    return handled;
}

// Packets collect here until the next PrepareBlock, which delivers them all with that block in the
// order queued.
void AaxInstance::QueueMidi(std::uint32_t timestamp, unsigned char status, unsigned char data1, unsigned char data2,
                            std::uint32_t length, bool immediate)
{
    AAX_CMidiPacket packet{};
    packet.mTimestamp = timestamp;
    packet.mLength = length;
    packet.mData[0] = status;
    packet.mData[1] = data1;
    packet.mData[2] = data2;
    packet.mIsImmediate = immediate;
    mPendingMidi.push_back(packet);
}

// Swaps only the channel's pointer; its samples stay in place and return when it is made present
// again. The context points at this array, so the next block sees the change. The channel must be
// a valid index, as no range check is made.
void AaxInstance::SetInputPresent(int channel, bool present)
{
    mInputPointers[static_cast<std::size_t>(channel)] =
        present ? mInputs[static_cast<std::size_t>(channel)].data() : nullptr;
}

void AaxInstance::SetOutputPresent(int channel, bool present)
{
    mOutputPointers[static_cast<std::size_t>(channel)] =
        present ? mOutputs[static_cast<std::size_t>(channel)].data() : nullptr;
}

void AaxInstance::PrepareBlock(std::int32_t frames)
{
    // Limits the count to the buffer length: a negative request runs as 0 frames and one above
    // kMaxFrames as kMaxFrames.
    mFrames = std::clamp(frames, 0, kMaxFrames);
    // Runs before the algorithm so that a bypass packet posted from it through PostPacket already
    // counts for this block.
    mParameters->GenerateCoefficients();
    // The pending packets move to a separate vector so the stream's pointer stays valid during
    // processing even if more are queued.
    mBlockMidi = mPendingMidi;
    mPendingMidi.clear();
    mMidiIn.mStream.mBufferSize = static_cast<std::uint32_t>(mBlockMidi.size());
    mMidiIn.mStream.mBuffer = mBlockMidi.empty() ? nullptr : mBlockMidi.data();
    // With the fill on, output samples the algorithm leaves alone keep mOutputFill. The storage is
    // filled even for channels whose pointer is null.
    if (mFillOutputs)
        for (auto& channel : mOutputs)
            std::fill(channel.begin(), channel.begin() + mFrames, mOutputFill);
}

void AaxInstance::FinishBlock(std::int32_t frames)
{
    // Uses the same clamp as PrepareBlock, so the position advances by the frames actually
    // offered, whatever mPlaying says.
    mSamplePosition += std::clamp(frames, 0, kMaxFrames);
    mMidiIn.mStream.mBufferSize = 0;
}

void AaxInstance::Process(std::int32_t frames)
{
    ProcessTogether({this}, frames);
}

// Runs several instances in one process call, as a list of context pointers given by its begin and
// end. All instances are prepared first, and all must come from the same library because the first
// one's process function serves them all.
void AaxInstance::ProcessTogether(const std::vector<AaxInstance*>& instances, std::int32_t frames)
{
    if (instances.empty())
        return;
    std::vector<AlgorithmContext*> contexts;
    for (AaxInstance* instance : instances)
    {
        instance->PrepareBlock(frames);
        contexts.push_back(&instance->mContext);
    }
    AAX_CProcessProc proc = instances.front()->mLibrary.ProcessProc();
    if (proc != nullptr)
        proc(reinterpret_cast<void* const*>(contexts.data()), contexts.data() + contexts.size());
    for (AaxInstance* instance : instances)
        instance->FinishBlock(frames);
}

std::vector<char> AaxInstance::GetChunk(AAX_CTypeID id, AAX_Result* result) const
{
    std::uint32_t size = 0;
    AAX_Result r = mParameters->GetChunkSize(id, &size);
    std::vector<char> chunk;
    if (r == AAX_SUCCESS)
    {
        // GetChunkSize counts the data without the header, so the header's size is added. The data
        // starts as 0x5A bytes, which shows any part the plug-in leaves unwritten, while the
        // header is zeroed.
        chunk.assign(sizeof(AAX_SPlugInChunkHeader) + size, '\x5A');
        auto* record = reinterpret_cast<AAX_SPlugInChunk*>(chunk.data());
        std::memset(record, 0, sizeof(AAX_SPlugInChunkHeader));
        record->fSize = static_cast<std::int32_t>(size);
        record->fChunkID = id;
        r = mParameters->GetChunk(id, record);
        // The plug-in may change fSize, and the result follows it: if 100 bytes were announced and
        // fSize comes back as 80, the chunk is the header plus 80 bytes. On failure it is empty.
        if (r == AAX_SUCCESS)
            chunk.resize(sizeof(AAX_SPlugInChunkHeader) + static_cast<std::size_t>(std::max(record->fSize, 0)));
        else
            chunk.clear();
    }
    if (result != nullptr)
        *result = r;
    return chunk;
}

AAX_Result AaxInstance::SetChunk(AAX_CTypeID id, const std::vector<char>& chunk)
{
    // A record with room for a whole header even when the chunk is shorter.
    std::vector<char> record(std::max(chunk.size(), sizeof(AAX_SPlugInChunkHeader)) + 1, 0);
    std::copy(chunk.begin(), chunk.end(), record.begin());
    return mParameters->SetChunk(id, reinterpret_cast<const AAX_SPlugInChunk*>(record.data()));
}

// Strips the header. A chunk shorter than the header gives an empty result, as does one with a
// header and no data.
std::vector<char> AaxInstance::ChunkData(const std::vector<char>& chunk)
{
    if (chunk.size() < sizeof(AAX_SPlugInChunkHeader))
        return {};
    return std::vector<char>(chunk.begin() + sizeof(AAX_SPlugInChunkHeader), chunk.end());
}

std::vector<char> AaxInstance::MakeChunk(AAX_CTypeID id, const std::vector<char>& data)
{
    std::vector<char> chunk(sizeof(AAX_SPlugInChunkHeader) + data.size(), 0);
    AAX_SPlugInChunkHeader header{};
    header.fSize = static_cast<std::int32_t>(data.size());
    header.fChunkID = id;
    std::memcpy(chunk.data(), &header, sizeof header);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!data.empty())
        std::memcpy(chunk.data() + sizeof header, data.data(), data.size());
    return chunk;
}

// Creates the GUI on the first call and reuses it until CloseGUI; later calls only change the
// container. Returns null when the library has no GUI creator or the creator yields nothing. The
// instance keeps ownership of the returned object.
AAX_IEffectGUI* AaxInstance::OpenGUI(ViewContainer* container)
{
    if (mGUI == nullptr && mLibrary.CreateGUI() != nullptr)
    {
        mGUI = mLibrary.CreateGUI()();
        if (mGUI != nullptr)
            mGUI->Initialize(mParameters);
    }
    if (mGUI != nullptr)
        mGUI->SetViewContainer(container);
    return mGUI;
}

void AaxInstance::CloseGUI()
{
    if (mGUI == nullptr)
        return;
    // The view is detached before the GUI is uninitialised and deleted. Clearing mGUI makes a
    // second call harmless and lets OpenGUI create a new one.
    mGUI->SetViewContainer(nullptr);
    mGUI->Uninitialize();
    delete mGUI;
    mGUI = nullptr;
}

void* AaxInstance::QueryInterface(AAX_CTypeID interfaceID)
{
    // Each cast selects one base of this object. The bases sit at different addresses, so
    // returning plain this as void* would give the caller the wrong one.
    switch (interfaceID)
    {
    case IID_AAX_IController:
        return static_cast<AAX_IController*>(this);
    case IID_AAX_IAutomationDelegate:
        return static_cast<AAX_IAutomationDelegate*>(this);
    case IID_AAX_ITransport:
        return static_cast<AAX_ITransport*>(this);
    case IID_AAX_IHostServices:
        return static_cast<AAX_IHostServices*>(&mLibrary.Services());
    default:
        return nullptr;
    }
}

AAX_Result AaxInstance::GetSampleRate(AAX_CSampleRate* sampleRate) const
{
    *sampleRate = mSampleRate;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::GetInputStemFormat(AAX_EStemFormat* format) const
{
    *format = mInputFormat;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::GetOutputStemFormat(AAX_EStemFormat* format) const
{
    *format = mOutputFormat;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::SetSignalLatency(std::int32_t samples)
{
    // The reported latency is only stored; the audio and the sample position are not shifted by
    // it.
    mLatency.store(samples);
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::PostPacket(AAX_CFieldIndex port, const void* data, std::uint32_t size)
{
    // Accepts data for the bypass port alone, and only at its exact size. The context points at
    // mBypassPort, so the copy below is what the algorithm reads on its next run.
    if (port != AAX_FIELD_INDEX(AlgorithmContext, mBypassPort) || data == nullptr || size != sizeof mBypassPort)
        return AAX_ERROR_NULL_OBJECT;
    std::memcpy(&mBypassPort, data, sizeof mBypassPort);
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::PostSetValueRequest(AAX_CParamID id, double normalizedValue)
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    // Nothing is applied here; Idle passes the value to the parameters later.
    mRequests.push_back({Request::kSet, id, normalizedValue});
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::PostTouchRequest(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.push_back({Request::kTouch, id, 0.0});
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::PostReleaseRequest(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.push_back({Request::kRelease, id, 0.0});
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::GetCurrentTempo(double* bpm) const
{
    *bpm = mTempo;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) const
{
    *numerator = mMeterNumerator;
    *denominator = mMeterDenominator;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::GetCurrentTickPosition(std::int64_t* ticks) const
{
    // 960000 ticks per quarter note.
    *ticks = static_cast<std::int64_t>(static_cast<double>(mSamplePosition) / mSampleRate * mTempo / 60.0 * 960000.0);
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::GetCurrentNativeSampleLocation(std::int64_t* sample) const
{
    *sample = mSamplePosition;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::IsTransportPlaying(bool* playing) const
{
    *playing = mPlaying;
    return AAX_SUCCESS;
}

AAX_Result AaxInstance::Node::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    // Only the node marked as output in the constructor accepts packets; the input and transport
    // nodes refuse them. Accepted packets are copied into the owner's mMidiOut.
    if (!mIsOutput || packet == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    mOwner.mMidiOut.push_back(*packet);
    return AAX_SUCCESS;
}

// --- WAV

bool ReadWavFloat(const std::string& path, std::vector<std::vector<float>>& channels, int& sampleRate,
                  std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Joins four bytes with the lowest first, as WAV stores them: 44 AC 00 00 in hex gives 44100.
    // The cast to unsigned char stops bytes of 0x80 and above from being sign-extended.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
        return v;
    };
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                          (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        error = "not a WAV file";
        return false;
    }
    std::size_t at = 12;
    int count = 0;
    bool formatSeen = false;
    // Walks the chunks after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size, and
    // skips those it doesn't know.
    while (at + 8 <= bytes.size())
    {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body is within the file, so the subtraction can't wrap. A
        // chunk that claims more bytes than remain ends the search.
        if (size > bytes.size() - body)
            break;
        if (id == "fmt " && size >= 16)
        {
            // Format tag 3 means IEEE float, and offset 14 holds the bits per sample.
            if (u16(body) != 3 || u16(body + 14) != 32)
            {
                error = "not 32-bit float";
                return false;
            }
            count = u16(body + 2);
            sampleRate = static_cast<int>(u32(body + 4));
            // Data is only accepted after this, since the channel count is needed to split it.
            // sampleRate is already written at this point, even if no data follows.
            formatSeen = true;
        }
        else if (id == "data" && formatSeen && count > 0)
        {
            // With 2 channels, 800 bytes make 100 frames; bytes that don't fill a whole frame are
            // dropped.
            const std::size_t frames = size / (4u * static_cast<std::size_t>(count));
            channels.assign(static_cast<std::size_t>(count), std::vector<float>(frames));
            for (std::size_t f = 0; f < frames; ++f)
                for (int c = 0; c < count; ++c)
                    std::memcpy(&channels[static_cast<std::size_t>(c)][f],
                                bytes.data() + body +
                                    (f * static_cast<std::size_t>(count) + static_cast<std::size_t>(c)) * 4,
                                4);
            return true;
        }
        // Chunks are padded to an even length: one at 36 with size 5 has its body at 44, and the
        // next starts at 50, not 49.
        at = body + size + (size & 1);
    }
    error = "no float data";
    return false;
}
} // namespace VantrelDriver

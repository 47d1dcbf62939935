/*
 * Runs a VST 3 plug-in behind the fake-host interface. The constructor loads the library and takes
 * its factory, Init builds a CVST3Loader from that factory, and Quit drops the loader again. While
 * the loader is null, the methods that need it do nothing or answer with a default. Process
 * carries transport, MIDI and audio into the loader for one block, while OnTimer does the slower
 * follow-up: it hands queued parameter values to the controller and drains the owner's audio log.
 * The editor view lives apart from this, between CreateGUI and CloseEditor, and has to go before
 * the loader whose controller made it.
 */
#include "vantrel/src/vst3/CFakeHostVST3.h"

#include "basictools/Log.h"
#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/IFakeHostOwner.h"
#include "vantrel/src/vst3/PluginStateChunk.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Bit in ParameterInfo::flags that is tested together with kIsReadOnly: GetParameterInfo returns
// false for a parameter that carries either one.
constexpr int32 kFlagHiddenFromAAX = 0x400;

// The module protocol counts per loaded library: its entry at the first
// load in the process, its exit when the last fake host lets it go.
std::mutex gModuleMutex;
// Number of fake hosts per library handle, guarded by gModuleMutex. An entry exists only while at
// least one host has entered the module, so a later load starts again from 0.
std::map<void*, int> gModuleUsers;

// Calls ModuleEntry for the first user of a handle only; later users just raise the count. The
// lock is held across the call, so a second host cannot go on to the factory before the entry has
// finished. Returns false only when the entry itself reports failure.
bool EnterModule(Veloran::DyLib& library)
{
    std::lock_guard<std::mutex> lock(gModuleMutex);
    int& users = gModuleUsers[library.GetHandle()];
    if (users == 0)
    {
        using EntryProc = bool (*)(void*);
        auto entry = reinterpret_cast<EntryProc>(library.GetSymbol("ModuleEntry"));
        // A library that exports no ModuleEntry is accepted and counted like the others.
        if (entry != nullptr && !entry(library.GetHandle()))
        {
            // The lookup above created an entry with count 0; it is removed so that a refused
            // module leaves no trace and the next attempt calls the entry again.
            gModuleUsers.erase(library.GetHandle());
            return false;
        }
    }
    ++users;
    return true;
}

// Counterpart of EnterModule, to be called once for each successful entry. With two hosts on one
// library the first call lowers the count from 2 to 1 and returns; the second reaches 0, erases
// the entry and calls ModuleExit.
void ExitModule(Veloran::DyLib& library)
{
    std::lock_guard<std::mutex> lock(gModuleMutex);
    const auto it = gModuleUsers.find(library.GetHandle());
    if (it == gModuleUsers.end() || --it->second > 0)
        return;
    gModuleUsers.erase(it);
    using ExitProc = bool (*)();
    if (auto exit = reinterpret_cast<ExitProc>(library.GetSymbol("ModuleExit")))
        exit();
}

std::string Trace(const char* file, int line, const char* function)
{
    return Veloran::SourcePositionPrefix(file, line, function);
}

std::string PointerText(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return text.str();
}

// Converts UTF-16 to UTF-8, stopping at a zero unit or at capacity, whichever comes first, so a
// title that fills its whole array needs no terminator. One unit gives one to three bytes and a
// surrogate pair gives four: U+00E9 becomes C3 A9.
std::string Narrow(const char16* text, std::size_t capacity)
{
    std::string out;
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
    {
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // Joins a surrogate pair into one code point; the ++i consumes the low half so that
            // the loop does not visit it again. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as F0 9F 98 80.
            const std::uint32_t code =
                0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[++i]) - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
} // namespace

// --- CPlugFrame

tresult PLUGIN_API CPlugFrame::queryInterface(const TUID iid, void** obj)
{
    // COM rules: a successful query hands out a counted reference, and an unknown interface sets
    // *obj to null so that the caller never keeps a stale pointer.
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPlugFrame::addRef()
{
    return ++mRefCount;
}

uint32 PLUGIN_API CPlugFrame::release()
{
    // The new count is kept in a local because the object may be gone after the delete, and
    // mRefCount could then no longer be read for the return value.
    const uint32 count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API CPlugFrame::resizeView(IPlugView*, ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;
    const int32 width = newSize->right - newSize->left;
    const int32 height = newSize->bottom - newSize->top;
    VLOG("gui", kLogInfo, "Plugin ask to resize width=", width, " height=", height);
    if (mContainer != nullptr)
    {
        // AAX_Point takes the vertical value first, so height comes before width. A 400 by 300
        // rectangle is passed on as {300, 400}.
        AAX_Point size{static_cast<float>(height), static_cast<float>(width)};
        mContainer->SetViewSize(size);
    }
    return kResultOk;
}

// --- CFakeHostVST3

CFakeHostVST3::CFakeHostVST3(IFakeHostOwner* owner, const std::string& path) : IFakeHost(owner)
{
    VLOG("fakehost", kLogInfo, Trace(__FILE__, __LINE__, "CFakeHostVST3::CFakeHostVST3"));
    VLOG("bundle", kLogInfo, "Load Bundle ", path);
    if (!path.empty() && mLibrary.LoadLib(path))
        VLOG("process", kLogNotice, "Loaded.");
    else
        VLOG("process", kLogNotice, "Library not found - Path = ", path);

    using GetFactoryProc = IPluginFactory* (*)();
    GetFactoryProc getFactory = nullptr;
    // This platform's module protocol: the entry before the factory.
    if (mLibrary.IsLoaded() && (mEntered = EnterModule(mLibrary)))
        getFactory = reinterpret_cast<GetFactoryProc>(mLibrary.GetSymbol("GetPluginFactory"));
    // getFactory stays null when the load, the module entry or the symbol lookup failed, so these
    // cases all end in the one error exit below, with mFactory null.
    if (getFactory != nullptr)
        mFactory = getFactory();
    if (mFactory == nullptr)
    {
        VLOG("bundle", kLogError, Trace(__FILE__, __LINE__, "CFakeHostVST3::CFakeHostVST3"), "Invalid Module ", path);
        return;
    }
    const int32 classes = mFactory->countClasses();
    // Leaves the loop at the first class of the audio effect category, with mClassInfo still
    // holding it; Init builds the loader from this record.
    for (int32 i = 0; i < classes; ++i)
    {
        if (mFactory->getClassInfo(i, &mClassInfo) != kResultOk)
            continue;
        if (std::strncmp(mClassInfo.category, kVstAudioEffectClass, PClassInfo::kCategorySize) == 0)
            break;
    }
    // The extended factory interface is optional. It is asked for because PClassInfo2 has the
    // version text that GetVendorVersion returns; without it mClassInfo2 stays zeroed and the
    // version is empty.
    IPluginFactory2* factory2 = nullptr;
    if (mFactory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)) != kResultOk ||
        factory2 == nullptr)
        VLOG("fakehost", kLogInfo, "VST3 cast to IPluginFactory2 failed...");
    else
    {
        for (int32 i = 0; i < classes; ++i)
        {
            if (factory2->getClassInfo2(i, &mClassInfo2) != kResultOk)
                continue;
            if (std::strncmp(mClassInfo2.category, kVstAudioEffectClass, PClassInfo::kCategorySize) == 0)
                break;
        }
        factory2->release();
    }
    // Second reference, on top of the one GetPluginFactory returned. The destructor gives back
    // exactly two, so this line and the two releases there must change together.
    mFactory->addRef();
}

// Tears down in reverse order of creation: view, loader, factory, module exit. The plug-in's
// objects run code from the library, which is still loaded here because mLibrary is destroyed only
// after this body has ended.
CFakeHostVST3::~CFakeHostVST3()
{
    VLOG("fakehost", kLogInfo, Trace(__FILE__, __LINE__, "CFakeHostVST3::~CFakeHostVST3"));
    CloseEditor();
    mLoader.reset();
    if (mFactory != nullptr)
    {
        // The reference of GetPluginFactory and the one taken for the host.
        mFactory->release();
        mFactory->release();
        mFactory = nullptr;
    }
    // Only a host whose EnterModule succeeded may lower the count; otherwise it would take away
    // the entry of another host using the same library.
    if (mEntered)
        ExitModule(mLibrary);
}

void CFakeHostVST3::Init()
{
    if (mFactory == nullptr)
        return;
    // The loader takes one reference over and gives it back when it is built.
    mFactory->addRef();
    mLoader = std::make_unique<CVST3Loader>(mFactory, mClassInfo, mOwner);
    if (!mLoader)
        VLOG("bundle", kLogError, "assert fail  => mVst3Loader!=0\nat file : ", Veloran::SourceBaseName(__FILE__), ":",
             __LINE__, "\n");
}

void CFakeHostVST3::Setup()
{
    if (mLoader)
        mLoader->setupProcessing();
}

// Drops the view and the plug-in instance but keeps the factory and the library, so Init can build
// a new loader afterwards. A repeated call finds null pointers and changes nothing.
void CFakeHostVST3::Quit()
{
    VLOG("fakehost", kLogInfo, Trace(__FILE__, __LINE__, "CFakeHostVST3::Quit"));
    CloseEditor();
    mLoader.reset();
}

std::string CFakeHostVST3::GetVendorString()
{
    if (mFactory == nullptr)
        return {};
    PFactoryInfo info{};
    if (mFactory->getFactoryInfo(&info) != kResultOk)
        return {};
    // strnlen keeps the read inside the fixed array even if the plug-in filled it without a
    // terminator.
    return std::string(info.vendor, strnlen(info.vendor, PFactoryInfo::kNameSize));
}

std::string CFakeHostVST3::GetVendorVersion()
{
    if (mFactory == nullptr)
        return {};
    return std::string(mClassInfo2.version, strnlen(mClassInfo2.version, PClassInfo2::kVersionSize));
}

// Returns -1 when there is no controller to ask, which a caller can tell apart from a plug-in with
// 0 parameters.
std::int32_t CFakeHostVST3::GetParameterCount()
{
    if (!mLoader || mLoader->GetController() == nullptr)
        return -1;
    return mLoader->GetController()->getParameterCount();
}

// Two different outcomes give false: no information could be read, in which case the outputs are
// untouched, or the parameter is read-only or hidden, in which case they are already filled.
bool CFakeHostVST3::GetParameterInfo(std::int32_t index, std::string& name, double& value, bool& automatable)
{
    if (!mLoader || mLoader->GetController() == nullptr)
        return false;
    IEditController* controller = mLoader->GetController();
    ParameterInfo info{};
    if (controller->getParameterInfo(index, info) != kResultOk)
        return false;
    value = controller->getParamNormalized(info.id);
    name = Narrow(info.title, sizeof info.title / sizeof info.title[0]);
    // Index and ID are expected to be the same number, since other calls here cast the ID they
    // receive straight to ParamID. A mismatch is only logged, and the parameter is still reported.
    if (index != static_cast<std::int32_t>(info.id))
        VLOG("fakehost", kLogError,
             "assert fail  => inParamIndex == (int)info.id\nat file : ", Veloran::SourceBaseName(__FILE__), ":",
             __LINE__, "\nBad access to parameters info\n[LOG] ## inParamIndex = ", index,
             "\n[LOG] ## info.id = ", info.id, "\n[LOG] ## outName = ", name);
    automatable = (info.flags & ParameterInfo::kCanAutomate) != 0;
    return (info.flags & (ParameterInfo::kIsReadOnly | kFlagHiddenFromAAX)) == 0;
}

void CFakeHostVST3::Process(AlgorithmContext* context)
{
    if (!mLoader || context == nullptr)
        return;
    // A missing or negative buffer length counts as 0 frames; the block still goes through the
    // loader with that length.
    const int32 n = context->mBufferLength != nullptr ? std::max(*context->mBufferLength, 0) : 0;
    if (mLoader->IsProcessContextAttached())
    {
        ProcessContext& pc = mLoader->GetProcessContext();
        // The state is rebuilt for each block, so kPlaying from the block before does not stick.
        // It is added further down only if the transport reports that it is playing.
        pc.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        if (context->mSampleRate != nullptr)
            pc.sampleRate = *context->mSampleRate;
        AAX_ITransport* transport =
            context->mMidiTransport != nullptr ? context->mMidiTransport->GetTransport() : nullptr;
        // Each value is taken over only if its query succeeds; otherwise the context keeps what it
        // held before this block.
        if (transport != nullptr)
        {
            double tempo = 120.0;
            if (transport->GetCurrentTempo(&tempo) == AAX_SUCCESS)
                pc.tempo = tempo;
            std::int32_t numerator = 4, denominator = 4;
            if (transport->GetCurrentMeter(&numerator, &denominator) == AAX_SUCCESS)
            {
                pc.timeSigNumerator = numerator;
                pc.timeSigDenominator = denominator;
            }
            std::int64_t ticks = 0;
            // AAX counts 960000 ticks to a quarter note while VST 3 wants quarter notes: 1440000
            // ticks become 1.5.
            if (transport->GetCurrentTickPosition(&ticks) == AAX_SUCCESS)
                pc.projectTimeMusic = static_cast<double>(ticks) * (1.0 / 960000.0);
            std::int64_t sample = 0;
            if (transport->GetCurrentNativeSampleLocation(&sample) == AAX_SUCCESS)
                pc.projectTimeSamples = sample;
            bool playing = false;
            if (transport->IsTransportPlaying(&playing) == AAX_SUCCESS && playing)
                pc.state |= ProcessContext::kPlaying;
        }
    }
    Vantrel::EventList* events = mLoader->GetInputEvents();
    // The handler lives for this block only and reaches the parameter lookups at the end of this
    // file through ITargets. The queue is a member because its entries must outlast the block
    // until OnTimer reads them.
    CHandleMidi midi(*this, mMidiParamQueue, mOwner != nullptr ? &mOwner->GetAudioLog() : nullptr);
    // MIDI and bus pointers have to be in place before the loader processes the block, so the
    // Process call stays last.
    midi.PushInputMidiEvents(context->mMidiInput, events, mLoader->GetInputChanges(), n);
    mLoader->MapBuses(context->mInputs, context->mOutputs);
    mLoader->Process(n);
}

// Sends a value to the processing side, at sample offset 0. SetParameter is the other half, which
// updates the controller and thereby what the editor shows.
void CFakeHostVST3::AddInputChangeForProcessing(std::int32_t id, double value)
{
    if (mLoader && mLoader->GetInputTransfer().HasStorage())
        mLoader->GetInputTransfer().addSharedChange(static_cast<ParamID>(id), value, 0);
}

void CFakeHostVST3::SetParameter(std::int32_t id, double value)
{
    if (mLoader && mLoader->GetController() != nullptr)
        mLoader->GetController()->setParamNormalized(static_cast<ParamID>(id), value);
}

// Creates the view on first use and attaches it to the container's window. If attaching fails, the
// view is kept for another try or for CloseEditor; once attached, a further call leaves it alone.
void CFakeHostVST3::CreateGUI(AAX_IViewContainer* container)
{
    if (container == nullptr)
    {
        VLOG("gui", kLogError, "Standard View not created by Controller");
        return;
    }
    const char* platform = nullptr;
    const std::int32_t type = container->GetType();
    switch (type)
    {
    case AAX_eViewContainer_Type_HWND:
        VLOG("gui", kLogDebug, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"), "HWND");
        platform = kPlatformTypeHWND;
        break;
    case AAX_eViewContainer_Type_NSView:
        VLOG("gui", kLogDebug, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"), "NSView");
        platform = kPlatformTypeNSView;
        break;
    case AAX_eViewContainer_Type_HIView:
        VLOG("gui", kLogDebug, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"), "HIView");
        VLOG("fakehost", kLogError, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"));
        platform = kPlatformTypeHIView;
        break;
    case AAX_eViewContainer_Type_X11Window:
        VLOG("gui", kLogDebug, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"), "X11EmbedWindowID");
        platform = kPlatformTypeX11EmbedWindowID;
        break;
    case AAX_eViewContainer_Type_NULL:
        VLOG("gui", kLogError, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"), "no platform type");
        break;
    default:
        VLOG("fakehost", kLogError, Trace(__FILE__, __LINE__, "CFakeHostVST3::CreateGUI"), "unknown view type ", type);
        break;
    }
    if (mPlugView == nullptr && mLoader && mLoader->GetController() != nullptr)
        mPlugView = mLoader->GetController()->createView(ViewType::kEditor);
    void* window = container->GetPtr();
    // A view is attached only to a window of a kind it says it takes.
    if (mPlugView != nullptr && window != nullptr && platform != nullptr && !mViewAttached &&
        mPlugView->isPlatformTypeSupported(platform) == kResultTrue &&
        mPlugView->attached(window, platform) == kResultOk)
    {
        mViewAttached = true;
        // The frame starts with a count of 1, which belongs to this host and is given back in
        // CloseEditor.
        mPlugFrame = new CPlugFrame(container);
        mPlugView->setFrame(mPlugFrame);
        return;
    }
    if (!mViewAttached)
        VLOG("gui", kLogError, "Standard View not created by Controller");
}

// Also runs from Quit and the destructor, so it must cope with no view, with a view that was never
// attached, and with being called twice.
void CFakeHostVST3::CloseEditor()
{
    if (mPlugView != nullptr)
    {
        // The view lets go of the frame before the frame goes.
        mPlugView->setFrame(nullptr);
        // removed() is the counterpart of attached() and is skipped for a view that was created
        // but never got a window.
        if (mViewAttached)
            mPlugView->removed();
        const uint32 ret = mPlugView->release();
        if (ret != 0)
            VLOG("gui", kLogError, "assert fail  => ret == 0\nat file : ", Veloran::SourceBaseName(__FILE__), ":",
                 __LINE__, "\n mView not released");
    }
    if (mPlugFrame != nullptr)
        mPlugFrame->release();
    mPlugFrame = nullptr;
    mPlugView = nullptr;
    mViewAttached = false;
}

// Leaves both outputs untouched when no view exists or it gives no size, so callers should set
// them beforehand. Either pointer may be null.
void CFakeHostVST3::GetViewSize(float* width, float* height)
{
    if (mPlugView == nullptr)
        return;
    ViewRect rect{};
    if (mPlugView->getSize(&rect) != kResultOk)
        return;
    if (width != nullptr)
        *width = static_cast<float>(rect.right - rect.left);
    if (height != nullptr)
        *height = static_cast<float>(rect.bottom - rect.top);
}

std::int32_t CFakeHostVST3::OnTimer()
{
    Vantrel::PlatformTimer::ServeThreadTimers();
    // Keeps only the newest value per parameter. Queued entries (7, 0.2), (7, 0.5), (9, 1.0) lead
    // to two controller calls, 7 with 0.5 and 9 with 1.0. The queue is emptied even when no
    // controller exists.
    std::map<std::uint32_t, double> latest;
    MidiParamQueue::Entry entry{};
    while (mMidiParamQueue.Pop(entry))
        latest[entry.mId] = entry.mValue;
    if (mLoader && mLoader->GetController() != nullptr)
        for (const auto& [id, value] : latest)
            mLoader->GetController()->setParamNormalized(id, value);
    if (mOwner != nullptr)
        mOwner->GetAudioLog().Drain();
    return 0;
}

bool CFakeHostVST3::GetState(std::uint32_t* size, void* data)
{
    if (size == nullptr)
        return false;
    // On entry *size is the room in data, on success it is the chunk's size, so the room is saved
    // before it is overwritten. With data null the call only reports the size needed. On failure
    // *size keeps its value.
    const std::uint32_t room = *size;
    Vantrel::MemoryStream stream;
    IEditController* controller = mLoader ? mLoader->GetController() : nullptr;
    if (controller != nullptr)
    {
        VLOG("fakehost", kLogDebug, "GetState \n[LOG] ## outpData = ", PointerText(data));
        controller->getState(&stream);
    }
    std::uint32_t total = 0;
    if (!Vantrel::PluginStateChunkSize(stream.GetSize(), total))
        return false;
    const auto n = static_cast<std::uint32_t>(stream.GetSize());
    // The trailer is written too, so nothing of this process's memory goes into the host's project.
    if (data != nullptr && !Vantrel::WritePluginStateChunk(stream.Data().data(), n, data, room))
        return false;
    *size = total;
    VLOG("fakehost", kLogDebug, "GetState \n[LOG] ## controller_size = ", n);
    return true;
}

bool CFakeHostVST3::SetState(std::uint32_t size, const void* data)
{
    VLOG("fakehost", kLogDebug, "SetState \n[LOG] ## inSize = ", size, "\n[LOG] ## inpData = ", PointerText(data));
    IEditController* controller = mLoader ? mLoader->GetController() : nullptr;
    // Without a controller the data is not examined and the call counts as successful.
    if (controller == nullptr)
        return true;
    const unsigned char* state = nullptr;
    std::uint32_t n = 0;
    if (!Vantrel::ReadPluginStateChunk(data, size, state, n))
        return false;
    // Marked only after the chunk has been read successfully, and before the controller receives
    // its state.
    mLoader->MarkStateRestored();
    Vantrel::MemoryStream stream(state, n);
    const tresult result = controller->setState(&stream);
    VLOG("fakehost", kLogDebug, "SetState \n[LOG] ## controller_size = ", n);
    return result == kResultOk;
}

std::int32_t CFakeHostVST3::GetInputLayout()
{
    return mLoader ? mLoader->GetInputLayout() : 1;
}

// Asks for one mono input bus and one mono or stereo output bus. The loader's view of the buses is
// refreshed after the change and before the component becomes active again. The layout is recorded
// as 0 for mono output and 2 for stereo, even when there is no processor.
void CFakeHostVST3::ArrangeMonoInput(bool monoOutput)
{
    if (!mLoader)
        return;
    if (Steinberg::Vst::IAudioProcessor* processor = mLoader->GetProcessor())
    {
        Steinberg::Vst::SpeakerArrangement in = Steinberg::Vst::SpeakerArr::kMono;
        Steinberg::Vst::SpeakerArrangement out =
            monoOutput ? Steinberg::Vst::SpeakerArr::kMono : Steinberg::Vst::SpeakerArr::kStereo;
        // Arrangements change only while the component is inactive.
        Steinberg::Vst::IComponent* component = mLoader->GetComponent();
        if (component != nullptr)
            component->setActive(false);
        processor->setBusArrangements(&in, 1, &out, 1);
        mLoader->RefreshBuses();
        if (component != nullptr)
            component->setActive(true);
    }
    mLoader->SetInputLayout(monoOutput ? 0 : 2);
}

std::int32_t CFakeHostVST3::GetBypassParameterIndex()
{
    return mLoader ? mLoader->GetBypassParamId() : -1;
}

std::string CFakeHostVST3::GetBypassParameterID()
{
    return mLoader ? mLoader->GetBypassParamText() : std::string();
}

std::int32_t CFakeHostVST3::GetOutputChannelCount()
{
    return mLoader ? mLoader->GetMappedOutputChannels() : 0;
}

bool CFakeHostVST3::HasMidiTables() const
{
    return mLoader && mLoader->HasMidiTables();
}

// A result of -1 means that no parameter is available, as it does for program changes below.
std::int32_t CFakeHostVST3::GetMidiCCParam(int channel, int controller) const
{
    return mLoader ? mLoader->GetMidiCCParam(channel, controller) : -1;
}

std::int32_t CFakeHostVST3::GetProgramChangeParam(int channel) const
{
    return mLoader ? mLoader->GetProgramChangeParam(channel) : -1;
}

std::int32_t CFakeHostVST3::GetProgramChangeSteps(int channel) const
{
    return mLoader ? mLoader->GetProgramChangeSteps(channel) : 0;
}

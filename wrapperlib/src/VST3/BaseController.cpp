/*
 * Runs the life of a component that is VST3 processor and controller in one, from construction
 * through initialize and terminate, which can be repeated, to deletion. The two host entry points
 * hold the message loop still, pass the work to DoInitialize and DoTerminate, and turn exceptions
 * into a failure result. Start-up goes from the message listener over resources, presets and the
 * instrument description to parameters, mapping, units and processing, and later steps read what
 * earlier ones set. Instances share a count of living components and a list of GUI users; the last
 * destructor stops the module's threads.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/Log.h"
#include "basictools/MultiThreadLoader.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMappingHosts.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ComponentRemoteHost.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/zentra/ZentraMessage.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include <utf8.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace Veloran::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
std::mutex gLivingMutex;
int gLivingCount = 0;

// Stops at maxLength or at the first zero, so a full buffer without a terminator is read within
// bounds. A lone surrogate makes the conversion throw; the result is then empty rather than cut in
// the middle.
std::string ToUtf8(const char16* text, std::size_t maxLength)
{
    std::u16string wide;
    for (std::size_t i = 0; i < maxLength && text[i] != 0; ++i)
        wide.push_back(static_cast<char16_t>(text[i]));
    std::string narrow;
    try
    {
        utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(narrow));
    }
    catch (const std::exception&)
    {
        narrow.clear();
    }
    return narrow;
}

// Asks the dynamic loader which shared object contains this very function, which yields the path
// of the plug-in module and not of the host's executable. An empty string means that the lookup
// failed.
std::string OwnModulePath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&OwnModulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

// "In : file:line [ operation ] "
std::string Trace(const char* direction, int line, const char* operation)
{
    return std::string(direction) + SourcePositionPrefix(__FILE__, line, operation);
}

bool FileReadable(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}
} // namespace

// Adds half plus 8 and rounds down to a multiple of 8. Rounding takes off at most 7, so the result
// is at least one above the wanted size: 1 gives 9, then 8; 9 gives 21, then 16.
std::size_t GuiListCapacityFor(std::size_t wanted)
{
    return (wanted + wanted / 2 + 8) & ~static_cast<std::size_t>(7);
}

// Message thread only.
std::vector<const void*> GuiInstanceList::sUsers;

// Does not look for duplicates, so each registration needs its own UnregisterGuiInstance, which
// removes a single entry.
void RegisterGuiInstance(const void* component)
{
    auto& users = GuiInstanceList::sUsers;
    if (!users.empty())
        VLOG("gui", 4, "JUCE already initialized, ", users.size(), " running.");
    else
        VLOG("gui", 2, "JUCE INITIALIZE GUI");
    if (users.size() + 1 > users.capacity())
        users.reserve(GuiListCapacityFor(users.size() + 1));
    users.push_back(component);
}

void UnregisterGuiInstance(const void* component)
{
    auto& users = GuiInstanceList::sUsers;
    const auto found = std::find(users.begin(), users.end(), component);
    if (found != users.end())
        users.erase(found);
    // Erasing leaves the capacity as it was, so a smaller list is built and swapped in once less
    // than half is used. With room for 32 and 15 left, 32 is above 30 and the new list gets 24.
    // Lists with room for 8 or fewer are left alone.
    if (users.capacity() > 8 && users.capacity() > 2 * users.size())
    {
        std::vector<const void*> smaller;
        smaller.reserve(std::max<std::size_t>(8, GuiListCapacityFor(users.size())));
        smaller.assign(users.begin(), users.end());
        users.swap(smaller);
    }
    if (!users.empty())
        VLOG("gui", 4, "JUCE shutdowned asked, still ", users.size(), " running.");
    else
        VLOG("gui", 2, "JUCE SHUTDOWN GUI ", users.size(), " instance");
}

// The three named checks come before the switch, so a number they accept gets their family even if
// it is also listed below. A number that nothing matches gives 0.
std::int32_t HostFamilyFromHostNumber(std::int32_t hostNumber)
{
    // The host categories group the detected host numbers.
    if (IsAbletonLiveHost(hostNumber))
        return 1;
    if (IsCubaseHost(hostNumber))
        return 4;
    if (IsSonarHost(hostNumber))
        return 5;
    switch (hostNumber)
    {
    case 7:
        return 2;
    case 15:
        return 3;
    case 38:
        return 6;
    case 13:
        return 7;
    case 18:
        return 8;
    case 16:
        return 9;
    case 21:
        return 10;
    default:
        return 0;
    }
}

// Cuts a leading "lib" and keeps the extension, so libFoo.so becomes Foo.so. rfind with position 0
// looks at the start only, so "lib" later in a name stays.
std::string ModuleBaseName(const std::string& modulePath)
{
    std::string name = GetFileNameFromPath(modulePath);
    if (name.rfind("lib", 0) == 0)
        name.erase(0, 3);
    return name;
}

int BaseController::GetLivingCount()
{
    std::lock_guard lock(gLivingMutex);
    return gLivingCount;
}

// The message loop user, the log and the living count taken here are each given back in the
// destructor. The module name must be known before FindInstrumentFiles, which builds the searched
// file names from it.
BaseController::BaseController()
{
    PluginMessageLoop::GetInstance().AddUser();
    VLOG("init", 0, Trace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::BaseController"), this);
    // What the engines' transport reads of the host's process context.
    using Requirements = Steinberg::Vst::IProcessContextRequirements;
    mProcessContextRequirements =
        Requirements::kNeedTempo | Requirements::kNeedTransportState | Requirements::kNeedProjectTimeMusic;
    InitLogFromResources();
    {
        std::lock_guard lock(gLivingMutex);
        ++gLivingCount;
    }
    auto* descriptions = CSingleton<InstrumentParamDescArray>::GetInstance();
    descriptions->Add(kInstrumentId);
    mInstrumentFileName = ModuleBaseName(OwnModulePath());
    FindInstrumentFiles();
    mAccessibilityStatePath =
        CSingleton<Resources>::GetInstance()->GetProgramDataFolder() + "/Veloran/AccessibilityState.txt";
    mUndoSystem = std::make_unique<UndoSystem>();
    CreateMappingServices();
}

// Has to cope both with a component that went through terminate and with one that did not, so it
// repeats release steps that may already have been done. ReleaseProcessing and WaitForStoreTask
// must therefore accept being called twice.
BaseController::~BaseController()
{
    int living = 0;
    {
        std::lock_guard lock(gLivingMutex);
        living = gLivingCount;
    }
    VLOG("exit", 0, Trace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::~BaseController"), this,
         " FirstCtorLastDtor::Id ", living);
    if (mPlugView != nullptr)
        VLOG("internal", 4, "assert fail  => ", "mPlugView == 0", "\nat file : ", SourceBaseName(__FILE__), " +",
             __LINE__, "\n", "PlugView should have been reset in terminate");
    ReleaseProcessing();
    // Released without terminate: the store task still posts to the listener.
    WaitForStoreTask();
    // Deleted with the loop held still, so no message or timer callback is
    // being delivered to them.
    PluginMessageLoop::GetInstance().RunLocked([this] {
        if (mEditorHost != nullptr)
        {
            mEditorHost->Release();
            mEditorHost.reset();
        }
        mMidiDrain.reset();
        mMessageListener.reset();
        mHWDisplay.reset();
    });
    // terminate sets mRunLoop to null when it detaches, so this step is for a loop that is still
    // attached.
    if (mRunLoop != nullptr)
        PluginMessageLoop::GetInstance().DetachHostRunLoop(mRunLoop);
    {
        std::lock_guard lock(gLivingMutex);
        // Decrement and reading share one lock, so of several destructors running at once a single
        // one sees 0 and stops the threads.
        living = --gLivingCount;
    }
    PluginMessageLoop::GetInstance().RemoveUser();
    // The last instance closing leaves no thread of the module running.
    if (living == 0)
        ThreadTeardown::StopAll();
    ReleaseLogFromResources();
}

std::string BaseController::GetUserFolder()
{
    return CSingleton<Resources>::GetInstance()->GetInstrumentUserFolder(
        JuceVeloranLib::GetInstrumentName(kInstrumentId, true));
}

void BaseController::PrepareUserFolder()
{
    namespace fs = std::filesystem;
    const std::string user = GetUserFolder();
    if (user.empty())
    {
        VLOG("description", 4, "[CONF] No user data folder: preferences and MIDI configurations are not kept");
        return;
    }
    std::error_code error;
    fs::create_directories(user + JuceVeloranLib::kTempFolder, error);
    if (error)
    {
        VLOG("description", 4, "[CONF] Can't create the user folder ", user, " : ", error.message());
        return;
    }
    // An earlier version wrote these into the resources folder's "tmp": the
    // user's files are taken in once, and left where they were.
    const std::string resources = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    if (resources.empty())
        return;
    for (const char* name : {Preferences::kFileName, "plugin.prefmidi.xml"})
    {
        const fs::path from = fs::path(resources) / JuceVeloranLib::kTempFolder / name;
        const fs::path to = fs::path(user) / JuceVeloranLib::kTempFolder / name;
        // A file already in the user's folder is not overwritten, so this import can run at each
        // start without undoing newer settings.
        if (fs::exists(to, error) || !fs::is_regular_file(from, error))
            continue;
        // The copy is made in the target folder under a name with the process id, and renamed at
        // the end. Another process then finds either no file or a complete one, and two processes
        // do not write to the same temporary file.
        const fs::path temporary = to.string() + ".copy" + std::to_string(::getpid());
        fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
        // copy_file carries over the source's permissions, and a read-only source would leave
        // settings that the user cannot save.
        if (!error)
            fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        if (!error)
            fs::rename(temporary, to, error);
        if (error)
        {
            VLOG("description", 4, "[CONF] Can't take in ", from.string(), " : ", error.message());
            fs::remove(temporary, error);
            continue;
        }
        VLOG("description", 2, "[CONF] Took in ", from.string(), " as ", to.string());
    }
}

std::string BaseController::GetGuiXmlName() const
{
    return RemoveExtension(mInstrumentFileName) + "_gui.xml";
}

void BaseController::FindInstrumentFiles()
{
    Resources* resources = CSingleton<Resources>::GetInstance();
    resources->EnsureInitialized();
    const std::string base = RemoveExtension(mInstrumentFileName);
    // A module built as "lib<name>.so" carries its instrument's files under
    // <name> as well as under its own file name.
    std::vector<std::string> bases{base};
    // Base "libFoo" is looked up as libFoo first and Foo second. A bare "lib" adds nothing, since
    // the cut would leave an empty name.
    if (base.rfind("lib", 0) == 0 && base.size() > 3)
        bases.push_back(base.substr(3));
    // Tries the names in order and stops at the first hit. A warning is asked for on the last name
    // alone, so a file found under the second name causes none for the first. On a miss outPath
    // keeps its value.
    const auto find = [&](const std::string& suffix, bool warn, std::string& outPath) {
        for (std::size_t i = 0; i < bases.size(); ++i)
        {
            std::string folder;
            if (resources->FindFile(bases[i] + suffix, folder, warn && i + 1 == bases.size()))
            {
                outPath = folder + bases[i] + suffix;
                return true;
            }
        }
        return false;
    };
    if (!find(".xml", true, mParamXML))
        VLOG("description", 4, "assert fail  => fileStatus\nat file : ", SourceBaseName(__FILE__), " +", __LINE__,
             "\n[XML] File not found, unlock and exit.\n[LOG] ## filename = ", base,
             ".xml\n[LOG] ## mParamXML = ", mParamXML);
    if (!find("_actions.xml", false, mActionsXML))
        VLOG("description", 2, "There's no parameter actions XML.");
    // Cleared first because the optional controller files are looked up below the folder of
    // mParamXML, and neither may exist. controllers.prefmidi.xml wins when both can be opened.
    mControllerMidiXML.clear();
    if (!mParamXML.empty())
    {
        const std::string paramFolder = GetFolderFromPath(mParamXML);
        const std::string first = paramFolder + "/controllers/controllers.prefmidi.xml";
        const std::string second = paramFolder + "/controllers/controllers-common.prefmidi.xml";
        if (FileReadable(first))
            mControllerMidiXML = first;
        else if (FileReadable(second))
            mControllerMidiXML = second;
    }
    if (!find("_gui.xml", true, mGUIXML))
        VLOG("description", 4, "assert fail  => fileStatus\nat file : ", SourceBaseName(__FILE__), " +", __LINE__,
             "\n[XML] File not found, unlock and exit.\n[LOG] ## filename_gui = ", base,
             "_gui.xml\n[LOG] ## mGUIXML = ", mGUIXML);
}

tresult PLUGIN_API BaseController::queryInterface(const TUID iid, void** obj)
{
    // A handed-out interface carries a reference that the caller releases, hence addRef. The cast
    // selects the IMidiMapping part of the object, whose address can differ from that of the
    // component.
    if (FUnknownPrivate::iidEqual(iid, Vst::IMidiMapping::iid))
    {
        addRef();
        *obj = static_cast<Vst::IMidiMapping*>(this);
        return kResultOk;
    }
    QUERY_INTERFACE(iid, obj, IVst2NksLink::iid, IVst2NksLink)
    QUERY_INTERFACE(iid, obj, nks::INKS1Plugin::iid, nks::INKS1Plugin)
    return SingleComponentEffect::queryInterface(iid, obj);
}

// No exception may cross into the host, so a throw at this level or below is logged and reported
// as kResultFalse.
tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    if (mSessionStartTime == 0)
        mSessionStartTime = Zentra::ZentraNow();
    try
    {
        // The host's run loop, when it offers one, runs the posted work from
        // now on (attached before the message thread is held still, since the
        // hand-over stops the own message thread).
        if (mRunLoop == nullptr && !mInitialized && getHostContext() == nullptr)
        {
            // Reached just when this call can really start the component; a repeated call, or one
            // that will be refused for its old context, leaves the present loop in place.
            mRunLoop = PluginMessageLoop::QueryRunLoop(context);
            if (mRunLoop != nullptr && !PluginMessageLoop::GetInstance().AttachHostRunLoop(mRunLoop))
                mRunLoop = nullptr;
        }
        // The whole start-up runs with the message thread held still.
        tresult result = kResultFalse;
        PluginMessageLoop::GetInstance().RunLocked([&] { result = DoInitialize(context); });
        return result;
    }
    catch (const std::exception& e)
    {
        VLOG("internal", 4, "assert fail  => ", e.what(), "\nat file : ", SourceBaseName(__FILE__), ":", __LINE__,
             "\n");
    }
    catch (...)
    {
        VLOG("internal", 4, "assert fail  => false\nat file : ", SourceBaseName(__FILE__), ":", __LINE__, "\n");
    }
    return kResultFalse;
}

tresult BaseController::DoInitialize(FUnknown* context)
{
    // An ordinary host that calls initialize twice gets success and no second start. Under a
    // wrapper or standalone host the call goes on to the context check, and so restarts the
    // component unless it still holds a context.
    const bool wrapperHost = IsVst2WrapperHost() || IsVst3AuWrapperHost() || IsStandaloneHost() || IsVantrelHost();
    if (mInitialized && !wrapperHost)
        return kResultOk;
    VLOG("init", 0, Trace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::initialize"));
    VLOG("description", 2, "VST3 64 bits");
    // A component that still holds a host context is refused before anything
    // is registered or replaced, so a refused call leaves nothing behind.
    if (getHostContext() != nullptr)
        return kResultFalse;

    RegisterGuiInstance(this);
    PluginMessageLoop::GetInstance().RunLocked([this] {
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        // What the previous listener had queued went with it, and the
        // gestures of the previous editor with it.
        mValuesRereadQueued = false;
        mValuesMovedUnseen = false;
        mValuesHeldSince.reset();
        mOpenGestures.clear();
    });
    mNotifier.Revive();
    InitOutputMidi();
    // Set before the loader and the description lookup below, which take the id from here;
    // DoTerminate puts it back to 0.
    mSlotInstrumentIds[0] = kInstrumentId;

    if (SingleComponentEffect::initialize(context) != kResultOk)
    {
        UnregisterGuiInstance(this);
        return kResultFalse;
    }
    if (IsPlainHost())
        InitNksHost(context);

    Resources* resources = CSingleton<Resources>::GetInstance();
    if (!mParamXML.empty())
    {
        const std::string folder = GetFolderFromPath(mParamXML);
        VLOG("description", 2, "Set Resources Folder to : ", folder);
        // Has to precede PrepareUserFolder, which reads this folder as the source of the files it
        // takes in.
        resources->SetResourcesFolder(folder);
    }
    // The "tmp" folder lives in the user's folder: the bundle is only read.
    PrepareUserFolder();
    InitPresetManager();
    InitPresetBrowser();
    InitControllerNames();

    // The name is optional: without a context, without IHostApplication or with a failing getName
    // it stays empty and the start-up continues. The queried interface carries a reference, which
    // is released after use.
    mHostName.clear();
    if (context != nullptr)
    {
        IHostApplication* application = nullptr;
        if (context->queryInterface(IHostApplication::iid, reinterpret_cast<void**>(&application)) == kResultOk &&
            application != nullptr)
        {
            String128 name{};
            if (application->getName(name) == kResultOk)
                mHostName = ToUtf8(name, 128);
            application->release();
        }
    }

    // The instrument's description (shared by every component of the process).
    {
        // Through the virtual maker, so that a product's own loader reads its description too.
        auto loader = CreateContentLoader(mSlotInstrumentIds[0], true, mControllerNames);
        if (loader == nullptr || loader->Load(mParamXML, &mHostName) != kLoadRead)
        {
            VLOG("internal", 4, "could not load the instrument description ", mParamXML);
            return kResultFalse;
        }
        const InstrumentParamDesc* descriptions =
            mInstrumentParamDescProxy.GetInstrumentParamDesc(mSlotInstrumentIds[0]);
        mInstrumentVersion = descriptions != nullptr ? descriptions->mInstrumentVersionGenerated : std::string();
        mSiblingProductKeys = descriptions != nullptr ? std::pair(descriptions->mLegacySiblingProductKey,
                                                                  descriptions->mSecondSiblingProductKey)
                                                      : std::pair<std::string, std::string>();
    }
    LoadDefaultPreset(std::string());
    if (!CreateSlotParameters(0))
        return kResultFalse;
    if (!InitSlotMapping(0))
        return kResultFalse;

    // The instrument's own buses; the engine's come with the engine host.
    ComponentInternals::SetBuses(*this, nullptr);

    InitUnits();
    InitSlotActions(0);
    if (!InitProcessing())
        return kResultFalse;
    ApplyInitialState();

    RegisterReservedListeners();
    mPanicId = -1;
    if (const auto panic = mInstrumentParamDescProxy.GetParamIdFromNameInSlot(mSlotInstrumentIds[0], 0, "Panic"))
        mPanicId = static_cast<std::int32_t>(*panic);
    InitMidiConfigurations();
    InitFilterDisplay();

    OnInitializeEnd();
    // Both flags change once the steps that can refuse are over. A start that fails there leaves
    // mInitialized as it was, and after an earlier terminate mTerminating stays true until this
    // point.
    mInitialized = true;
    mTerminating = false;
    FinishMappingInit();

    // The host number comes from the host's executable, not from the name
    // the host gives itself.
    const int hostNumber = DetectHostApplication();
    mHostKind = HostFamilyFromHostNumber(hostNumber);
    FinishPresetInit(hostNumber);
    InitHostQuirks(hostNumber);
    InitAccessibility();

    VLOG("init", 0, Trace("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::initialize"));
    return kResultOk;
}

tresult PLUGIN_API BaseController::terminate()
{
    try
    {
        tresult result = kResultFalse;
        PluginMessageLoop::GetInstance().RunLocked([&] { result = DoTerminate(); });
        if (mRunLoop != nullptr)
        {
            PluginMessageLoop::GetInstance().DetachHostRunLoop(mRunLoop);
            mRunLoop = nullptr;
        }
        return result;
    }
    catch (const std::exception& e)
    {
        VLOG("internal", 4, "could not terminate with exception : ", e.what());
    }
    catch (...)
    {
        VLOG("internal", 4, "could not terminate");
    }
    return kResultFalse;
}

// Takes the component apart so that initialize can start it again. Users go before what they use:
// the editor, MIDI listeners and mapping before the slot parameters. Background tasks are waited
// for before presets and parameters are released.
tresult BaseController::DoTerminate()
{
    VLOG("exit", 0, Trace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::terminate"));
    mTerminating = true;
    // The GUI goes first: its controllers listen to the parameters.
    CancelPendingSlotViewBuilds();
    if (mEditorHost != nullptr)
    {
        mEditorHost->Release();
        mEditorHost.reset();
    }
    TerminateMidiBegin();
    StopPresetLoading();
    ReleaseProcessing();
    StopMidiControllerDrain();
    TerminateMidiListeners();
    TerminateMapping();
    mCompanionTasksTeardown.Reset();
    WaitForStoreTask();
    if (mCompanionWindowTask.valid())
        mCompanionWindowTask.wait();
    mNotifier.Clear();
    TerminateMidiEnd();
    TerminatePresets();
    mOwnListenedIds.clear();
    // All slots are released before the first id is zeroed, so the ids stay readable during the
    // releases.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        ReleaseSlotParameters(slot);
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        mSlotInstrumentIds[slot] = 0;
    VLOG("exit", 0, Trace("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::terminate"));
    ClearUnits();
    const tresult result = SingleComponentEffect::terminate();
    mInitialized = false;
    UnregisterGuiInstance(this);
    // Nothing of the component runs after terminate: what the store task or a
    // step above posted, and the listener's timers, go with the listener
    // (initialize makes a new one).
    PluginMessageLoop::GetInstance().RunLocked([this] { mMessageListener.reset(); });
    return result;
}

// Returns false when there is no listener, which is the case before initialize and after
// terminate, so a caller must not count on delivery.
bool BaseController::PostControllerMessage(std::int32_t kind, std::uint32_t first, std::uint32_t second,
                                           ParamValue value)
{
    BaseControllerMessageListener* listener = mMessageListener.get();
    return listener != nullptr && listener->Post(kind, first, second, std::move(value));
}

// The list's id 0 is the one the "Program" unit names as its program list, and the list in turn
// names unit 1; the numbers must stay in step. addUnit and addProgramList take over the objects,
// so they are not released here. Clearing first keeps a second start from adding them twice.
void BaseController::InitUnits()
{
    ClearUnits();
    addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId, kNoProgramListId));
    addUnit(new Unit(STR16("Program"), 1, kRootUnitId, 0));
    auto* list = new ProgramList(STR16("ProgramList"), 0, 1);
    // Names count from 1 while the program index counts from 0, so index 0 is ProgramChange1 and
    // index 127 is ProgramChange128.
    for (int i = 1; i <= 128; ++i)
    {
        const std::string name = "ProgramChange" + std::to_string(i);
        String128 wide{};
        UString(wide, 128).fromAscii(name.c_str());
        list->addProgram(wide);
    }
    addProgramList(list);
}

void BaseController::ClearUnits()
{
    units.clear();
    // The process-wide update handler keeps the component as a dependent of
    // each list by address: left there, a later object at the freed list's
    // address would send its changes to this (deleted) component.
    for (const auto& list : programLists)
        if (list)
            list->removeDependent(this);
    programLists.clear();
    programIndexMap.clear();
}

// Reports success even with no editor open, where the request does nothing. The pointers are
// tested with the loop held still, which is also how terminate and the destructor remove the
// editor host.
tresult PLUGIN_API BaseController::openAboutBox(TBool onlyCheck)
{
    // A host that only asks learns that an about box exists.
    if (!onlyCheck)
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (mPlugView != nullptr && mEditorHost != nullptr)
                mEditorHost->OpenAboutBox();
        });
    return kResultOk;
}

// Ties each bus and channel to unit 1, the one with the program list, so a host that asks where
// program changes belong is led there.
tresult PLUGIN_API BaseController::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId)
{
    unitId = 1;
    return kResultOk;
}

// The three results are written just on success; an internal id or an unknown one returns false
// and leaves them as they were.
bool BaseController::GetVstParamInfo(std::uint32_t id, std::int32_t& outType, std::int32_t& outNbItems,
                                     std::string& outName)
{
    if (IsInternalParamId(id))
        return false;
    ParamInterface* parameter = FindCurrentParamInterface(id);
    if (parameter == nullptr)
        return false;
    outType = parameter->GetType();
    outNbItems = static_cast<std::int32_t>(parameter->GetNbItems());
    outName = parameter->GetName();
    return true;
}

namespace
{
// Null means that the instrument has no description or no parameter of that name. The pointer
// refers to data owned by the description, so it must not be kept beyond it.
const ParameterDescriptor* FindNamed(const InstrumentParamDescProxy& proxy, const std::string& name,
                                     std::uint32_t instrument)
{
    if (proxy.GetInstrumentParamDesc(instrument) == nullptr)
        return nullptr;
    const std::optional<std::uint32_t> id = proxy.GetParamIdFromSlotName(instrument, name);
    if (!id)
        return nullptr;
    return &proxy.GetParamDescriptor(*id, instrument);
}

// The default is written whenever the parameter exists and has a float default, even if the answer
// is false. query selects the flag: 0 tests bit 10, 1 tests bit 0, 2 tests bit 1 and anything else
// bit 8. For query 2 bit 15 overrules bit 1, so flags of 0x0002 give true and 0x8002 false.
bool FlagQuery(const InstrumentParamDescProxy& proxy, const std::string& name, float* outDefault,
               std::uint32_t instrument, int query)
{
    const ParameterDescriptor* descriptor = FindNamed(proxy, name, instrument);
    if (descriptor == nullptr)
        return false;
    if (outDefault != nullptr && descriptor->mDefaultValue.IsFloat())
        *outDefault = descriptor->mDefaultValue.GetFloat();
    const std::uint32_t flags = descriptor->mFlags;
    switch (query)
    {
    case 0:
        return (flags & (1u << 10)) != 0;
    case 1:
        return (flags & 1u) != 0;
    case 2:
        return (flags & (1u << 15)) == 0 && (flags & (1u << 1)) != 0;
    default:
        return (flags & (1u << 8)) != 0;
    }
}
} // namespace

bool BaseController::HasParamNamed(const std::string& name, std::uint32_t instrument)
{
    return FindNamed(mInstrumentParamDescProxy, name, instrument) != nullptr;
}

bool BaseController::IsNamedParamOptimizeSave(const std::string& name, float& outDefault, std::uint32_t instrument)
{
    return FlagQuery(mInstrumentParamDescProxy, name, &outDefault, instrument, 0);
}

bool BaseController::IsNamedParamSavedInState(const std::string& name, float& outDefault, std::uint32_t instrument)
{
    return FlagQuery(mInstrumentParamDescProxy, name, &outDefault, instrument, 1);
}

bool BaseController::IsNamedParamSavedInPresetOnly(const std::string& name, float& outDefault, std::uint32_t instrument)
{
    return FlagQuery(mInstrumentParamDescProxy, name, &outDefault, instrument, 2);
}

bool BaseController::IsNamedParamResetOnLoad(const std::string& name, std::uint32_t instrument)
{
    return FlagQuery(mInstrumentParamDescProxy, name, nullptr, instrument, 3);
}

std::uint32_t BaseController::GetSlotInstrumentId(std::uint32_t slot)
{
    // The loader's thread, preparing the alternate set, asks about that set.
    return GetSlotInstrumentIdInTable(GetAlternateStateMode() == 1 ? kAlternateTable : kPrimaryTable, slot);
}

// An out-of-range slot answers false before the table is indexed. The flag is read in the primary
// table alone, so work on the alternate table does not show here.
bool BaseController::IsBuildingSlotView(std::uint32_t slot) const
{
    return slot < kSlotCount && mInstrumentSlots[IProcessController::kPrimaryTable][slot].mRecord.mGuiBuilding.load();
}

bool BaseController::IsAnySlotViewBuilding() const
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (IsBuildingSlotView(slot))
            return true;
    }
    return false;
}

// One source is enough for true. They are read one after another without a common lock, so the
// answer holds for the moment of the call and can be outdated when the caller acts on it.
bool BaseController::IsAnythingLoading()
{
    return IsAnySlotViewBuilding() || mPresetLoadingMark.load() || mPresetLoading.load();
}
} // namespace Veloran::WrapperLib

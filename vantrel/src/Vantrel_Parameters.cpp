/*
 * Finds and loads the wrapped plug-in and keeps its parameters and state in step with the AAX
 * host. The constructor makes the fake host and checks its vendor and id, Initialize learns the
 * channel counts, and EffectInit publishes the parameters and then opens the way for the plug-in's
 * own reports. After that values travel both ways: SetParameterFromPlugin sends them to the host,
 * UpdateParameterNormalizedValue brings the host's to the plug-in, and a queue per parameter keeps
 * echoes from going round. mReportingHost and mReportPassMutex control when the plug-in's thread
 * may reach this object.
 */
#include "vantrel/src/Vantrel_Parameters.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "vantrel/src/VantrelGuard.h"
#include "vantrel/src/VantrelProduct.h"
#include "vantrel/src/aax/AAX_CHostServices.h"
#include "vantrel/src/vst2/CFakeHostVST2.h"
#include "vantrel/src/vst3/CFakeHostVST3.h"
#include "vantrel/src/vst3/PlatformTimer.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

// Cannot clash with a plug-in parameter, whose id is made of decimal digits.
const char* const kVantrelBypassID = "MasterBypassID";

namespace
{
constexpr const char* kHashLine = "########################################";
// Counts the live Vantrel_Parameters and CWrapperGUI objects together; while it is not zero,
// ACFCanUnloadNow refuses.
std::atomic<std::int32_t> gLiveObjects{0};

std::string TraceLine(const char* file, int line, const char* function, const char* message = "")
{
    return Veloran::SourcePositionPrefix(file, line, function) + message;
}

std::string Lower(const std::string& text)
{
    std::string lower = text;
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 can
    // be negative, hence the detour through unsigned char.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A parameter id text of the plug-in's side: decimal digits that fit an int32.
bool ParseIndex(const char* id, std::int32_t& index)
{
    if (id == nullptr || *id == '\0')
        return false;
    // strtol alone would take a sign or leading spaces. Checking the digits first refuses "-1", "
    // 7" and the wrapper's own "MasterBypassID".
    for (const char* p = id; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good id fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(id, &end, 10);
    // Where long has 64 bits, "2147483648" overflows nothing in strtol, so the int32 limit needs
    // its own test; "2147483647" is the largest id accepted.
    if (errno != 0 || *end != '\0' || value > 0x7FFFFFFFL)
        return false;
    index = static_cast<std::int32_t>(value);
    return true;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info
    {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat info
    {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "vst3" serves as its own extension, while "vst" becomes "so". PluginCandidates compares this
// text with "vst3" to choose its folders, so the two must agree.
std::string Extension()
{
    // This platform's VST 2 build is a shared object like any other library.
    return std::strcmp(PLUGIN_TYPE, "vst") == 0 ? std::string("so") : std::string(PLUGIN_TYPE);
}
} // namespace

std::int32_t Vantrel_LiveObjectCount()
{
    return gLiveObjects.load(std::memory_order_acquire);
}

void Vantrel_CountLiveObject(std::int32_t delta)
{
    gLiveObjects.fetch_add(delta, std::memory_order_acq_rel);
}

AAX_IEffectParameters* Vantrel_Parameters::Create()
{
    return VantrelGuarded<AAX_IEffectParameters*>("Vantrel_Parameters::Create", nullptr, [] {
        VLOG("parameters", kLogError, "Vantrel_Parameters::Create");
        return static_cast<AAX_IEffectParameters*>(new Vantrel_Parameters());
    });
}

// The order is the priority, since FindPlugin takes the first usable entry. Existence is not
// checked here, except for the resources folder, which has to find the file to be listed. With
// HOME set to /home/u, the extension "vst3" gives /home/u/.vst3/corvanedorer_vst3.vst3 as the
// user's entry.
std::vector<std::string> Vantrel_Parameters::PluginCandidates(const std::string& extension)
{
    const std::string fileName = std::string(VST_PLUGIN_FILE_NAME) + "." + extension;
    std::vector<std::string> candidates;
    Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
    resources->EnsureInitialized();
    std::string folder;
    // Never the host's working directory: only the resources folders.
    if (resources->FindLibraryFile("x64/" + fileName, folder, false))
        candidates.push_back(folder + "x64/" + fileName);
    // The maker's program folder, then the common plug-in folders.
    candidates.push_back(std::string("/opt/Veloran/") + VST_PLUGIN_NAME + "/x64/" + fileName);
    const bool vst3 = extension == "vst3";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        candidates.push_back(std::string(home) + (vst3 ? "/.vst3/" : "/.vst/") + fileName);
    candidates.push_back(std::string(vst3 ? "/usr/local/lib/vst3/" : "/usr/local/lib/vst/") + fileName);
    candidates.push_back(std::string(vst3 ? "/usr/lib/vst3/" : "/usr/lib/vst/") + fileName);
    return candidates;
}

// A candidate may be the library itself or a bundle folder; whatever is not a folder is returned
// as it is. For the folder /usr/lib/vst3/corvanedorer_vst3.vst3 the result is
// /usr/lib/vst3/corvanedorer_vst3.vst3/Contents/x86_64-linux/corvanedorer_vst3.so. Whether that
// file exists is for FindPlugin to check.
std::string Vantrel_Parameters::ModuleFileOfCandidate(const std::string& candidate)
{
    if (!IsFolder(candidate))
        return candidate;
    std::string bundle = candidate;
    // With a trailing slash the last path component would be empty and so would the stem. The size
    // test leaves the root path "/" whole.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const std::string stem = Veloran::RemoveExtension(Veloran::GetFileNameFromPath(bundle));
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

std::string Vantrel_Parameters::FindPlugin(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
    {
        const std::string module = ModuleFileOfCandidate(candidate);
        // stat succeeds on a file this process may not read, so the file is also opened once. The
        // stream closes again at the end of the expression.
        if (IsRegularFile(module) && std::ifstream(module, std::ios::binary).is_open())
            return module;
        VLOG("fakehost", kLogWarning, "VST file not found on ", candidate);
    }
    // An empty path means that no candidate was usable. The constructor still makes the fake host
    // with it.
    return {};
}

// An empty maker selects the normal way: searching for the plug-in and making the host that
// PLUGIN_TYPE names.
Vantrel_Parameters::Vantrel_Parameters() : Vantrel_Parameters(FakeHostMaker()) {}

// Makes the fake host, through makeHost if one is given, and adopts it only after the vendor and
// id checks. A refused host is destroyed when the constructor ends; the instance then lives on
// with a null mFakeHost, publishes just the bypass parameter and plays silence.
Vantrel_Parameters::Vantrel_Parameters(const FakeHostMaker& makeHost)
{
    gLiveObjects.fetch_add(1, std::memory_order_acq_rel);
    Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
    resources->EnsureInitialized();
    std::string confFolder;
    const bool confFound = resources->FindFile("log.conf", confFolder, false);
    // Configured by the first live instance, released with the last one.
    InitLogFromResources();
    if (confFound)
        VLOG("fakehost", kLogInfo, "Config file : ", confFolder + "log.conf");

    const std::string extension = Extension();
    VLOG("fakehost", kLogNotice, kHashLine);
    VLOG("fakehost", kLogNotice, "###########   Bundle Info   ############");
    VLOG("fakehost", kLogNotice, kHashLine);
    VLOG("fakehost", kLogNotice, "## Bundle id           : ", AAX_BUNDLE_ID);
    VLOG("fakehost", kLogNotice, "## ROV Ozazera Version : ", WRAPPER_VERSION);
    VLOG("fakehost", kLogNotice, "## VST Plugin          : ", VST_PLUGIN_NAME);
    VLOG("fakehost", kLogNotice, "## File extension      : ", extension);
    VLOG("fakehost", kLogNotice, "## AAX Unique ID       : ", cWrapper_ProductID);
    VLOG("fakehost", kLogNotice, "## Git Revision        : ", GIT_REVISION);
    VLOG("fakehost", kLogNotice, kHashLine);

    std::unique_ptr<IFakeHost> host;
    if (makeHost)
        host = makeHost(this);
    else
    {
        mPluginPath = FindPlugin(PluginCandidates(extension));
        if (std::strcmp(PLUGIN_TYPE, "vst") == 0)
            host = std::make_unique<CFakeHostVST2>(this, mPluginPath);
        else if (std::strcmp(PLUGIN_TYPE, "vst3") == 0)
            host = std::make_unique<CFakeHostVST3>(this, mPluginPath);
        else
            VLOG("fakehost", kLogError, "Extension not well defined \n[LOG] ## VST_PLUGIN_NAME = ", VST_PLUGIN_NAME,
                 "\n[LOG] ## file_extension = ", extension);
    }

    if (host)
    {
        // Vendor and id are read before Init, so a plug-in that is turned away is not initialised.
        const std::string vendor = host->GetVendorString();
        const std::int32_t uniqueID = host->GetUniqueID();
        VLOG("fakehost", kLogNotice, "###########   Plugins Info   ###########");
        VLOG("fakehost", kLogNotice, "## Vendor   : ", vendor);
        VLOG("fakehost", kLogNotice, "## Version  : ", host->GetVendorVersion());
        VLOG("fakehost", kLogNotice, "## Unique ID: ", uniqueID);
        VLOG("fakehost", kLogNotice, kHashLine);
        // The vendor is compared without regard to case. A unique id of 0 skips the id comparison;
        // another value must equal cWrapper_ProductID.
        if (Lower(vendor) != Lower(MANUFACTURER_NAME))
            VLOG("fakehost", kLogError, "WARNING !!! Plugins not enabled, coming from ", Lower(vendor));
        else if (uniqueID != 0 && static_cast<std::uint32_t>(uniqueID) != cWrapper_ProductID)
            VLOG("fakehost", kLogError,
                 "WARNING !!! AAX Plugins product ID different of VST unique id \n[LOG] ## VSTUniqueID = ", uniqueID,
                 "\n[LOG] ## cWrapper_ProductID = ", cWrapper_ProductID);
        else
        {
            // mReportingHost is still null during Init, so values the plug-in reports from inside
            // it are only noted in mReportMissed and read later by EffectInit.
            host->Init();
            mFakeHost = std::move(host);
        }
    }
    if (!mFakeHost)
        VLOG("fakehost", kLogError, "Fakehost null.");
    AudioThreadLog::Prime("midi");
    AudioThreadLog::Prime("process");
}

// The order matters: reports from the plug-in's thread are ended first, then the plug-in quits and
// its host is destroyed, then the audio log is emptied while the logger is still there.
Vantrel_Parameters::~Vantrel_Parameters()
{
    VLOG("parameters", kLogInfo, TraceLine(__FILE__, __LINE__, "Vantrel_Parameters::~Vantrel_Parameters"));
    StopPluginReports();
    if (mFakeHost)
    {
        mFakeHost->Quit();
        VLOG("parameters", kLogInfo,
             TraceLine(__FILE__, __LINE__, "Vantrel_Parameters::~Vantrel_Parameters", " QUIT OK"));
        mFakeHost.reset();
        VLOG("parameters", kLogInfo,
             TraceLine(__FILE__, __LINE__, "Vantrel_Parameters::~Vantrel_Parameters", " DELETE  OK"));
        VLOG("parameters", kLogInfo,
             TraceLine(__FILE__, __LINE__, "Vantrel_Parameters::~Vantrel_Parameters", " NULL  OK"));
    }
    mAudioLog.Drain();
    // The logger goes with the last instance: others may still be logging.
    ReleaseLogFromResources();
    // Comes last: once the count reaches zero ACFCanUnloadNow lets the host unload the library,
    // and no more of this code should have to run then.
    gLiveObjects.fetch_sub(1, std::memory_order_acq_rel);
}

// Reads the stem formats the host chose and derives the channel counts the audio callback works
// with. An exception is logged and the host still gets success.
AAX_Result Vantrel_Parameters::Initialize(IACFUnknown* controller)
{
    return VantrelGuarded<AAX_Result>("Vantrel_Parameters::Initialize", AAX_SUCCESS, [&]() -> AAX_Result {
        AAX_CEffectParameters::Initialize(controller);
        AAX_IController* aaxController = Controller();
        if (aaxController == nullptr)
            return AAX_SUCCESS;
        // Formats other than mono and stereo leave the channel counts as they were. Mono in and
        // stereo out gives mInputChannels 1 and mOutputChannels 2 plus two for each aux stem.
        AAX_EStemFormat input = AAX_eStemFormat_None, output = AAX_eStemFormat_None;
        aaxController->GetInputStemFormat(&input);
        aaxController->GetOutputStemFormat(&output);
        // The process procedure reads no channel beyond what the stems give.
        if (input == AAX_eStemFormat_Mono || input == AAX_eStemFormat_Stereo)
            mInputChannels = AAX_STEM_FORMAT_CHANNEL_COUNT(input);
        if (output == AAX_eStemFormat_Mono || output == AAX_eStemFormat_Stereo)
            mOutputChannels = AAX_STEM_FORMAT_CHANNEL_COUNT(output) + 2 * kVantrelNumAuxOutputStems;
        if (input != AAX_eStemFormat_Mono || !mFakeHost)
            return AAX_SUCCESS;
        if (output != AAX_eStemFormat_Mono && output != AAX_eStemFormat_Stereo)
            return AAX_SUCCESS;
        // Reached for a mono input with a mono or stereo output; true asks for mono on both sides.
        mFakeHost->ArrangeMonoInput(output == AAX_eStemFormat_Mono);
        return AAX_SUCCESS;
    });
}

// Publishes the bypass first, then the plug-in's parameters, and opens the report path last.
// Without a fake host the bypass is the one parameter.
AAX_Result Vantrel_Parameters::EffectInit()
{
    return VantrelGuarded<AAX_Result>("Vantrel_Parameters::EffectInit", AAX_SUCCESS, [&]() -> AAX_Result {
        auto* bypass = new AAX_CParameter<bool>(
            kVantrelBypassID, "Master Bypass", false, std::make_unique<AAX_CBinaryTaperDelegate<bool>>(),
            std::make_unique<AAX_CBinaryDisplayDelegate<bool>>("bypass", "on"), true);
        bypass->SetNumberOfSteps(2);
        bypass->SetType(AAX_eParameterType_Discrete);
        mParameterManager.AddParameter(bypass);
        // Carries the bypass value to the audio callback: ProcessContext reads it from
        // mBypassPort. The plug-in's own parameters have no port and reach it through the fake
        // host.
        mPacketDispatcher.RegisterPacket(kVantrelBypassID, AAX_FIELD_INDEX(AlgorithmContext, mBypassPort),
                                         &AAX_CPacketDispatcher::GenerateSingleValuePacket);
        if (mFakeHost)
        {
            const std::int32_t count = mFakeHost->GetParameterCount();
            for (std::int32_t i = 0; i < count; ++i)
            {
                std::string name;
                double value = 0.0;
                bool automatable = false;
                if (!mFakeHost->GetParameterInfo(i, name, value, automatable))
                    continue;
                // The id is the index as text, so index 3 becomes "3" and ParseIndex turns it
                // back. Unpublished parameters leave gaps, so an id says nothing about the
                // position in the parameter manager.
                const std::string id = std::to_string(i);
                // The linear taper from 0 to 1 makes the real value equal to the normalized one,
                // so the plug-in's values need no conversion.
                auto* parameter = new AAX_CParameter<float>(
                    id, name, static_cast<float>(value), std::make_unique<AAX_CLinearTaperDelegate<float>>(0.0f, 1.0f),
                    std::make_unique<AAX_CNumberDisplayDelegate<float, 2>>(), automatable);
                parameter->SetNumberOfSteps(50);
                parameter->UpdateNormalizedValue(value);
                mParameterManager.AddParameter(parameter);
                VLOG("parameters", kLogDebug, "Vantrel_Parameters::EffectInit", " Add Parameter id:", id,
                     " name:", name, " value:", value, " uid=", id);
            }
            mFakeHost->Setup();
            // The plug-in's reports reach the parameters only once they are all
            // made: its thread reading them while they are added would race.
            // What it reported meanwhile is read again now.
            mReportingHost.store(mFakeHost.get());
            // The host is published before the flag is tested, while SetParametersFromPlugin sets
            // the flag before it looks at the host again. In either order of the two threads at
            // least one sees the other, and exchange lets just one of them do the reading.
            if (mReportMissed.exchange(false))
                SetParametersFromPlugin();
        }
        return AAX_SUCCESS;
    });
}

// Tells the host that the user holds the control, then stops UpdateParameterNormalizedValue from
// sending host values back to the plug-in. EndPluginEdit must follow, since it turns the
// forwarding on again.
void Vantrel_Parameters::BeginPluginEdit(AAX_CParamID id)
{
    TouchParameter(id);
    SetForwardHostChanges(false);
}

void Vantrel_Parameters::EndPluginEdit(AAX_CParamID id)
{
    ReleaseParameter(id);
    SetForwardHostChanges(true);
}

void Vantrel_Parameters::StopPluginReports()
{
    // The null comes before the lock: a pass starting from now on finds no host, and taking the
    // lock waits for one already running. The lock is recursive, so a call from inside a pass on
    // the same thread would not wait.
    mReportingHost.store(nullptr);
    // A report the plug-in's thread is reading ends before what it reaches goes.
    const std::lock_guard<FairRecursiveMutex> pass(mReportPassMutex);
}

AAX_Result Vantrel_Parameters::TimerWakeup()
{
    // The main thread's timers (the VST 3 loader's hand-over of output values)
    // are served here as that thread's message loop would serve them; the
    // plug-in's code runs in them, so nothing it throws reaches the host.
    return VantrelGuarded<AAX_Result>("Vantrel_Parameters::TimerWakeup", AAX_SUCCESS, [] {
        Vantrel::PlatformTimer::ServeThreadTimers();
        return AAX_SUCCESS;
    });
}

AAX_Result Vantrel_Parameters::Uninitialize()
{
    // The host's controller and automation go with this call; the plug-in's
    // thread may still report until the plug-in quits: its reports wait.
    mReportingHost.store(nullptr);
    // Held until the base class is done, so no report can use the controller while it is being
    // taken away.
    const std::lock_guard<FairRecursiveMutex> pass(mReportPassMutex);
    return AAX_CEffectParameters::Uninitialize();
}

// Sends one value of the plug-in to the host and remembers it, so that
// UpdateParameterNormalizedValue can recognise it when it comes back. If the report path is
// closed, the single value is dropped in favour of a full reading.
AAX_Result Vantrel_Parameters::SetParameterFromPlugin(std::int32_t index, double value)
{
    const std::lock_guard<FairRecursiveMutex> pass(mReportPassMutex);
    // An edit the plug-in reports while the host is still being made: the
    // values are read whole once it is there.
    if (mReportingHost.load() == nullptr)
    {
        SetParametersFromPlugin();
        return AAX_SUCCESS;
    }
    const std::string id = std::to_string(index);
    {
        // Recorded before the host hears of the value, because the answer may arrive during
        // SetParameterNormalizedValue. The block ends the lock before that call: IsAnswerToPlugin
        // takes this same mutex, which is not recursive, so an answer on this thread would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(mPluginReportsMutex);
        std::deque<double>& reports = mPluginReports[id];
        // A host that never answers must not make this grow.
        if (reports.size() >= 64)
            reports.pop_front();
        // At most 64 values wait per parameter; the 65th pushes out the oldest, whose late answer
        // would then count as a change made by the host.
        reports.push_back(value);
    }
    const AAX_Result result = SetParameterNormalizedValue(id.c_str(), value);
    // A refused value will not be answered, so its entry is taken back; left there, it could
    // swallow a later host change to the same value.
    if (result != AAX_SUCCESS)
    {
        std::lock_guard<std::mutex> lock(mPluginReportsMutex);
        const auto it = mPluginReports.find(id);
        if (it != mPluginReports.end() && !it->second.empty())
            it->second.pop_back();
    }
    return result;
}

// Reads the current value of each plug-in parameter and reports it. Without a published host it
// leaves mReportMissed set, and EffectInit makes up for it.
void Vantrel_Parameters::SetParametersFromPlugin()
{
    // Called from the plug-in's own thread, possibly while the fake host is
    // still being made (the plug-in set up inside it), its parameters are
    // being added, or it is already going.
    // The pass holds the lock from before it looks at the host: the
    // destructor, once it has cleared the host, waits for it to end.
    const std::lock_guard<FairRecursiveMutex> pass(mReportPassMutex);
    IFakeHost* host = mReportingHost.load();
    if (host == nullptr)
    {
        // Flag first, then look again: either EffectInit sees the flag after
        // publishing, or this thread sees the host; whichever claims the flag
        // reads the values.
        mReportMissed.store(true);
        host = mReportingHost.load();
        // A host seen only on the second look means EffectInit has just published it. If the flag
        // is already gone, EffectInit claimed it and does the reading itself.
        if (host == nullptr || !mReportMissed.exchange(false))
            return;
    }
    const std::int32_t count = host->GetParameterCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string name;
        double value = 0.0;
        bool automatable = false;
        host->GetParameterInfo(i, name, value, automatable);
        // Takes mReportPassMutex again on this thread, which is why that lock has to be recursive.
        SetParameterFromPlugin(i, value);
    }
}

// Tells whether a value from the host is one the plug-in reported before. The comparison is exact,
// so a value the host has rounded counts as the host's own change. The id must not be null; the
// caller checks that.
bool Vantrel_Parameters::IsAnswerToPlugin(const char* id, double value)
{
    std::lock_guard<std::mutex> lock(mPluginReportsMutex);
    const auto it = mPluginReports.find(std::string_view(id));
    if (it == mPluginReports.end())
        return false;
    std::deque<double>& reports = it->second;
    const auto report = std::find(reports.begin(), reports.end(), value);
    if (report == reports.end())
        return false;
    // Older reports go along with the match, since the host has passed them by. With 0.2, 0.5 and
    // 0.7 waiting, an answer of 0.5 removes 0.2 and 0.5 and leaves 0.7; a value of 0.3 matches
    // nothing and removes nothing.
    reports.erase(reports.begin(), report + 1);
    return true;
}

// Takes a new value from the host, hands it to the plug-in unless it came from there, keeps the
// two bypass parameters together, and stores it through the base class in each of these cases.
AAX_Result Vantrel_Parameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value)
{
    return VantrelGuarded<AAX_Result>(
        "Vantrel_Parameters::UpdateParameterNormalizedValue", AAX_ERROR_INVALID_PARAMETER_ID, [&]() -> AAX_Result {
            mAudioLog.Drain();
            // The plug-in's own report coming back: the plug-in may have moved on
            // since, so the old value is not sent to it again.
            const bool answer = id != nullptr && IsAnswerToPlugin(id, value);
            // The wrapper's bypass is left out here because its id is no index; it is dealt with
            // further down.
            if (mFakeHost && id != nullptr && std::strcmp(id, kVantrelBypassID) != 0 && !answer)
            {
                if (IsForwardingHostChanges())
                {
                    std::int32_t index = 0;
                    std::string name;
                    double current = 0.0;
                    bool automatable = false;
                    // Differences up to 1e-6 are taken as no change: with the plug-in at 0.5, a
                    // value of 0.5000005 is not sent but 0.501 is. A current value of exactly -1.0
                    // also stops the sending.
                    if (ParseIndex(id, index) && mFakeHost->GetParameterInfo(index, name, current, automatable) &&
                        std::fabs(value - current) > 1e-6 && current != -1.0)
                    {
                        VLOG("parameters", kLogDebug, "Vantrel_Parameters::UpdateParameterNormalizedValue",
                             " Update parameter ", name, " from ", current, " to ", value);
                        // The fake host is told twice: once directly and once through the changes
                        // meant for its next processing.
                        mFakeHost->SetParameter(index, value);
                        mFakeHost->AddInputChangeForProcessing(index, value);
                    }
                }
                else
                    VLOG("parameters", kLogDebug, "Vantrel_Parameters::UpdateParameterNormalizedValue", " Parameter ",
                         id, " was changed from GUI: no need to process it.");
            }
            if (mFakeHost && id != nullptr)
            {
                // Links a bypass parameter of the plug-in with the wrapper's. This runs for echoes
                // and during a plug-in edit as well, so a bypass switched in the plug-in's editor
                // also reaches kVantrelBypassID.
                const std::int32_t bypassIndex = mFakeHost->GetBypassParameterIndex();
                if (bypassIndex != -1)
                {
                    if (mFakeHost->GetBypassParameterID() == id)
                        SetParameterNormalizedValue(kVantrelBypassID, value);
                    else if (std::strcmp(id, kVantrelBypassID) == 0)
                    {
                        // Writes to the fake host and not to the plug-in's AAX parameter, so the
                        // two bypass parameters do not keep setting each other.
                        mFakeHost->SetParameter(bypassIndex, value);
                        mFakeHost->AddInputChangeForProcessing(bypassIndex, value);
                    }
                }
            }
            // Runs even when nothing was sent to the plug-in: an echoed value must still become
            // the value the AAX parameter holds.
            const AAX_Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value);
            if (result == AAX_SUCCESS)
                return result;
            AAX_ASSERT(result == 0);
            return result;
        });
}

// Brings the published parameters in line after the plug-in has changed their descriptions. Names
// are updated in place; a changed automatable state can only be logged. Parameters that EffectInit
// did not publish are passed over, not added.
std::int32_t Vantrel_Parameters::UpdateParameterStatus()
{
    if (!mFakeHost)
        return 0;
    const std::int32_t count = mFakeHost->GetParameterCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string name;
        double value = 0.0;
        bool automatable = false;
        if (!mFakeHost->GetParameterInfo(i, name, value, automatable))
            continue;
        AAX_IParameter* parameter = mParameterManager.GetParameterByID(std::to_string(i));
        if (parameter == nullptr)
            continue;
        if (parameter->Name() != name)
            parameter->SetName(name);
        if (parameter->Automatable() != automatable)
            VLOG("parameters", kLogError, "Can't change status of parameter ", name, " from ",
                 parameter->Automatable() ? "automatable" : "non automatable", " to ",
                 automatable ? "automatable" : "non automatable");
    }
    return 0;
}

// Prepares one private data block of the algorithm. Blocks are zeroed, and the mPrivate block then
// gets the pointer through which ProcessContext finds this instance.
AAX_Result Vantrel_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, std::uint32_t size) const
{
    VLOG("parameters", kLogInfo, "Vantrel_Parameters::ResetFieldData");
    if (data != nullptr && size > 0)
        std::memset(data, 0, size);
    if (field == AAX_FIELD_INDEX(AlgorithmContext, mPrivate))
    {
        // A size mismatch is reported, yet the pointer is still written if the block is large
        // enough.
        if (size != sizeof(Vantrel_PrivateData))
            AAX_CHostServices::HandleAssertFailure(__FILE__, __LINE__, "iDataSize == sizeof(Vantrel_PrivateData)");
        // The method is const but the audio callback needs a mutable object, hence the const_cast.
        if (data != nullptr && size >= sizeof(Vantrel_PrivateData))
            static_cast<Vantrel_PrivateData*>(data)->mParameters = const_cast<Vantrel_Parameters*>(this);
    }
    return AAX_SUCCESS;
}

AAX_Result Vantrel_Parameters::GetNumberOfChunks(std::int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = 2;
    return AAX_SUCCESS;
}

// Index 0 is the controls chunk of the base class, index 1 the plug-in's own state. The indices
// must cover exactly the count given by GetNumberOfChunks.
AAX_Result Vantrel_Parameters::GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const
{
    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (index == 0)
        *chunkID = AAX_ControlsStateChunkID;
    else if (index == 1)
        *chunkID = kVantrelPluginChunkID;
    else
    {
        *chunkID = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    return AAX_SUCCESS;
}

AAX_Result Vantrel_Parameters::GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const
{
    return VantrelGuarded<AAX_Result>("Vantrel_Parameters::GetChunkSize", AAX_ERROR_INCORRECT_CHUNK_SIZE,
                                      [&]() -> AAX_Result {
                                          if (size == nullptr)
                                              return AAX_ERROR_NULL_OBJECT;
                                          if (chunkID == kVantrelPluginChunkID)
                                          {
                                              // Null data asks for the size alone.
                                              if (mFakeHost)
                                                  mFakeHost->GetState(size, nullptr);
                                              return AAX_SUCCESS;
                                          }
                                          return AAX_CEffectParameters::GetChunkSize(chunkID, size);
                                      });
}

// Writes the plug-in's state into the host's record; other chunk ids go to the base class.
AAX_Result Vantrel_Parameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
    return VantrelGuarded<AAX_Result>(
        "Vantrel_Parameters::GetChunk", AAX_ERROR_INCORRECT_CHUNK_SIZE, [&]() -> AAX_Result {
            if (chunk == nullptr)
                return AAX_ERROR_NULL_OBJECT;
            VLOG("parameters", kLogInfo, "Vantrel_Parameters::GetChunk IN ", chunkID, " size = ", chunk->fSize);
            if (chunkID != kVantrelPluginChunkID)
                return AAX_CEffectParameters::GetChunk(chunkID, chunk);
            if (!mFakeHost)
                return AAX_SUCCESS;
            // The host's record has room for the size it was told; a state grown since does not fit.
            if (chunk->fSize < 0)
                return AAX_ERROR_INCORRECT_CHUNK_SIZE;
            // Goes in as the room available and comes back as the bytes used. With room for 1000,
            // a state of 800 sets fSize to 800, while one that has grown to 1200 is refused.
            std::uint32_t size = static_cast<std::uint32_t>(chunk->fSize);
            if (!mFakeHost->GetState(&size, chunk->fData))
                return AAX_ERROR_INCORRECT_CHUNK_SIZE;
            chunk->fSize = static_cast<std::int32_t>(size);
            VLOG("parameters", kLogInfo, "Vantrel_Parameters::GetChunk OUT ", chunkID, " size = ", chunk->fSize);
            return AAX_SUCCESS;
        });
}

// Restores a chunk while the audio callback plays silence. A null chunk is turned away before the
// flag is set, so it does not interrupt the sound.
AAX_Result Vantrel_Parameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // ProcessContext tests this through IsLoadingChunk before it runs the plug-in.
    mLoadingChunk.store(true, std::memory_order_release);
    VLOG("parameters", kLogInfo, "Vantrel_Parameters::SetChunk IN ", chunkID, " size = ", chunk->fSize);
    // VantrelGuarded lets no exception out, so the flag is cleared below even when restoring
    // fails; otherwise the instance would stay silent.
    const AAX_Result result =
        VantrelGuarded<AAX_Result>("Vantrel_Parameters::SetChunk", AAX_ERROR_INCORRECT_CHUNK_SIZE, [&]() -> AAX_Result {
            if (chunkID != kVantrelPluginChunkID)
                return AAX_CEffectParameters::SetChunk(chunkID, chunk);
            // A negative size would turn into a huge one in the unsigned cast below.
            if (chunk->fSize < 0)
                return AAX_ERROR_INCORRECT_CHUNK_SIZE;
            if (!mFakeHost)
                return AAX_SUCCESS;
            const bool restored = mFakeHost->SetState(static_cast<std::uint32_t>(chunk->fSize), chunk->fData);
            VLOG("parameters", kLogInfo, "Vantrel_Parameters::SetChunk OUT ", chunkID, " size = ", chunk->fSize);
            return restored ? AAX_SUCCESS : AAX_ERROR_INCORRECT_CHUNK_SIZE;
        });
    // Every chunk ends the silence, also one that restores the controls only.
    mLoadingChunk.store(false, std::memory_order_release);
    return result;
}

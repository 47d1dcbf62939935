// The component's MIDI side: MIDI-learn state and assignment records, the
// MIDI configurations across terminate and initialize, the hardware
// controller it publishes, the accessibility state file and the NKS host.

#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/testing/RecordingMidiOutputBackend.h"
#include "wrapperlib/src/Midi/tests/Inside.h"
#include "wrapperlib/src/NKS/tests/Inside.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/IEditorHost.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VST3/tests/MessageLoopTestSupport.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using namespace Steinberg;

class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        mPath = fs::temp_directory_path() /
                ("componentmidi_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(mPath);
    }
    ~TempFolder()
    {
        std::error_code error;
        fs::remove_all(mPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The host: its name, its component handler and, when asked, its NKS end.
class Host final : public Vst::IHostApplication, public Vst::IComponentHandler, public nks::INKS1Host
{
public:
    virtual ~Host() = default;
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        std::memset(name, 0, sizeof(Vst::String128));
        const char text[] = "TestHost";
        for (std::size_t i = 0; i + 1 < sizeof text; ++i)
            name[i] = static_cast<char16>(text[i]);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        mRestarts.push_back(flags);
        return kResultOk;
    }
    TPtrInt PLUGIN_API NotifyPlugInCode(int32 code, int32, void*, float) override
    {
        mNksCodes.push_back(code);
        return 1;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IHostApplication::iid))
            *obj = static_cast<Vst::IHostApplication*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler::iid))
            *obj = static_cast<Vst::IComponentHandler*>(this);
        else if (mOffersNks && FUnknownPrivate::iidEqual(iid, nks::INKS1Host::iid))
            *obj = static_cast<nks::INKS1Host*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++mRefs); }
    uint32 PLUGIN_API release() override { return static_cast<uint32>(--mRefs); }

    bool mOffersNks = false;
    std::atomic<int> mRefs{1};
    std::vector<int32> mRestarts;
    std::vector<int32> mNksCodes;
};

// An editor that only keeps what its notification area was given.
class NotificationEditor final : public IEditorHost
{
public:
    explicit NotificationEditor(std::vector<std::string>* shown) : mShown(shown) {}
    Steinberg::IPlugView* CreateView() override { return nullptr; }
    void ForgetView(Steinberg::IPlugView*) override {}
    void Release() override {}
    void SetNotificationText(const std::string& text) override { mShown->push_back(text); }
    void HideParameterHelp() override { mShown->push_back("(parameter help hidden)"); }

private:
    std::vector<std::string>* mShown;
};

class MidiComponent : public BaseController
{
public:
    std::unique_ptr<IEditorHost> CreateEditorHost() override
    {
        return std::make_unique<NotificationEditor>(&mNotifications);
    }
    void AnnounceForAccessibility(const std::string& text) override { mAnnounced.push_back(text); }
    std::vector<std::string> mNotifications;
    std::vector<std::string> mAnnounced;
    std::shared_ptr<IMidiOutputBackend> CreateMidiOutputBackend() override
    {
        if (mBackend != nullptr)
            return mBackend;
        return std::make_shared<NullMidiOutputBackend>();
    }
    std::shared_ptr<IMidiOutputBackend> mBackend;
    Preferences* GetControllerSettings() override
    {
        return mSettings != nullptr ? mSettings : BaseController::GetControllerSettings();
    }
    void SetAccessibilityPath(const std::string& path) { mAccessibilityStatePath = path; }
    void SetControllerFile(const std::string& path) { mControllerMidiXML = path; }
    bool InitProcessing() override { return !mFailProcessing && BaseController::InitProcessing(); }
    Preferences* mSettings = nullptr;
    bool mFailProcessing = false;
};

template <class F>
void OnMessageThread(F&& work)
{
    PluginMessageLoop::GetInstance().RunLocked(std::forward<F>(work));
}

// Real components over the process's copy of the demo content, with data
// folders of their own.
class ComponentMidiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The copy is made (and points the user's folders beside it) before
        // the fixture points them at its own.
        Testing::ProductContent::Folder();
        sRoot = new TempFolder();
    }
    static void TearDownTestSuite()
    {
        delete sRoot;
        sRoot = nullptr;
    }
    ComponentMidiTest()
        : mData("XDG_DATA_HOME", (sRoot->Path() / "data").string()),
          mConfig("XDG_CONFIG_HOME", (sRoot->Path() / "config").string())
    {}
    void SetUp() override
    {
        std::error_code error;
        fs::remove_all(Content() / "tmp", error);
        fs::remove_all(sRoot->Path() / "data", error);
        BaseController::SetAccessibilityEnabled(false);
        // The user's folders are read when the object is made.
        CSingleton<Resources>::DestroyInstance();
    }
    void TearDown() override
    {
        // The content is shared with the other suites.
        std::error_code error;
        fs::remove_all(Content() / "tmp", error);
        CSingleton<Resources>::DestroyInstance();
    }

    static fs::path Content() { return Testing::ProductContent::Folder(); }
    // Where the component keeps what it writes (the content is only read).
    static fs::path UserTmp() { return sRoot->Path() / "data" / "Veloran" / "Corvane DORER" / "tmp"; }
    // A saved copy in the user's folder holding one configuration, "Mine".
    static fs::path WriteSavedCopyWithMine()
    {
        const fs::path copy = UserTmp() / "plugin.prefmidi.xml";
        fs::create_directories(copy.parent_path());
        std::ofstream file(copy);
        file << "<?xml version=\"1.0\"?>\n<rootnode><defaultmidiconfig name=\"Mine\"/>"
                "<midiconfig name=\"Mine\"/></rootnode>\n";
        return copy;
    }
    static fs::path AccessibilityFile() { return sRoot->Path() / "data" / "Veloran" / "AccessibilityState.txt"; }

    MidiComponent* Create()
    {
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(Content().string());
        auto* component = new MidiComponent();
        Inside(*component).SetInstrumentFileName("Corvane DORER");
        component->FindInstrumentFiles();
        component->SetAccessibilityPath(AccessibilityFile().string());
        return component;
    }
    MidiComponent* CreateInitialized()
    {
        MidiComponent* component = Create();
        EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&mHost)), kResultOk);
        component->setComponentHandler(&mHost);
        // A new instance asks its host to read the values its initial preset
        // moved; the tests hear only what their calls make.
        EXPECT_TRUE(Testing::RunWhatWasPosted());
        mHost.mRestarts.clear();
        return component;
    }
    // Initialised with the demo surface connected through the backend.
    MidiComponent* CreateWithSurface(std::shared_ptr<IMidiOutputBackend> backend)
    {
        MidiComponent* component = Create();
        component->mBackend = std::move(backend);
        EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&mHost)), kResultOk);
        EXPECT_NE(component->GetOutputMidiManager(), nullptr);
        EXPECT_TRUE(component->GetOutputMidiManager() != nullptr && component->GetOutputMidiManager()->IsOutputOpen());
        return component;
    }
    void Destroy(MidiComponent* component)
    {
        component->setComponentHandler(nullptr);
        EXPECT_EQ(component->terminate(), kResultOk);
        EXPECT_EQ(component->release(), 0u);
    }
    static ParamId Reserved(BaseController& component, unsigned entry)
    {
        return component.GetReservedInternalParamInterface(entry, 0).GetId();
    }
    static std::vector<std::uint8_t> LastRecord(BaseController& component)
    {
        const ParamValue& value =
            component.GetReservedInternalParamInterface(kReservedInternalParamIdMidiAssignmentChanged, 0).GetValue();
        return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
    }
    static std::vector<std::uint8_t> Record(std::uint32_t p, std::int32_t c, std::int32_t ch, float min, float max,
                                            bool relative, bool controller)
    {
        const auto record = BaseController::MakeAssignmentRecord(p, c, ch, min, max, relative, controller);
        return std::vector<std::uint8_t>(record.begin(), record.end());
    }

    static TempFolder* sRoot;
    logtest::EnvGuard mData;
    logtest::EnvGuard mConfig;
    Host mHost;
};
TempFolder* ComponentMidiTest::sRoot = nullptr;
} // namespace

TEST(ComponentMidiRecord, LayoutIsLittleEndianWithTheControllerFlag)
{
    const auto record = BaseController::MakeAssignmentRecord(0x01020304u, -1, 15, 0.0f, 1.0f, true, true);
    const std::uint8_t expected[24] = {4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 15, 0, 0, 0,
                                       0, 0, 0, 0, 0,    0,    0x80, 0x3F, 1,  1, 0, 0};
    EXPECT_EQ(std::memcmp(record.data(), expected, sizeof expected), 0);
}

TEST(ComponentMidiController, ChoiceFollowsTheNumberOfControllersAndTheSetting)
{
    const std::vector<std::string> one{"Surface"};
    const std::vector<std::string> two{"Surface", "Pads"};
    const struct
    {
        const std::vector<std::string>* mNames;
        bool mSetting;
        const char* mExpected;
    } cases[] = {
        {&one, true, "Surface"},  // one name: the first even with a setting
        {&two, true, "Current"},  // two names and a setting: the manager's own
        {&two, false, "Surface"}, // two names, no setting: the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseController::ChooseHardwareController(*c.mNames, c.mSetting, "Current"), c.mExpected)
            << c.mNames->size() << " " << c.mSetting;
    EXPECT_EQ(BaseController::ChooseHardwareController({}, false, "Current"), "Current");
}

TEST_F(ComponentMidiTest, AssignmentManagerIsTheComponent)
{
    MidiComponent* component = CreateInitialized();
    EXPECT_EQ(component->GetMidiAssignmentManager(), component);
    EXPECT_EQ(component->GetMidiConfigManager(), component);
    EXPECT_TRUE(component->HasAssignmentTableSize(16, 130));
    EXPECT_FALSE(component->HasAssignmentTableSize(130, 16));
    EXPECT_TRUE(component->IsAftertouchController(128));
    EXPECT_TRUE(component->IsPitchBendController(129));
    EXPECT_FALSE(component->IsPitchBendController(128));
    EXPECT_EQ(component->GetMidiAssignParamId(), Reserved(*component, kReservedInternalMIDIAssign));
    EXPECT_EQ(component->GetParameterName(component->GetMidiAssignParamId()), "MIDI Assign");
    // A slot beyond the three answers the default descriptor's name.
    EXPECT_EQ(component->GetParameterName(3000001u), ParameterDescriptor().mName);
    // The controller setting lives in slot 0's preferences.
    Preferences* settings = component->GetControllerSettings();
    ASSERT_EQ(settings, &component->GetInstrumentSlot(0, 0)->mPreferences);
    EXPECT_EQ(settings->mGuiStrPrefs["MidiController"], "Generic Surface");
    Destroy(component);
}

TEST_F(ComponentMidiTest, LearnModeAndSelectionLiveInTheReservedParameters)
{
    MidiComponent* component = CreateInitialized();
    OnMessageThread([&] {
        EXPECT_FALSE(component->IsMidiLearnOn());
        component->SetMidiLearnMode(true);
        EXPECT_TRUE(component->IsMidiLearnOn());
        EXPECT_FLOAT_EQ(component->GetParamValue(component->GetMidiAssignParamId()), 1.0f);
        EXPECT_EQ(component->GetSelectedParamForMidiLearn(), -1);
        // A host-visible parameter of slot 2 is exact as a float.
        component->SetSelectedParamForMidiLearn(2000005);
        EXPECT_EQ(component->GetSelectedParamForMidiLearn(), 2000005);
        component->SetMidiLearnMode(false);
        EXPECT_FALSE(component->IsMidiLearnOn());
    });
    Destroy(component);
}

TEST_F(ComponentMidiTest, AssignmentChangesArePublishedAndReportedToTheHost)
{
    MidiComponent* component = CreateInitialized();
    const std::uint32_t p = 5;
    OnMessageThread([&] {
        ASSERT_EQ(component->GetCurrentMIDIConfigName(), "Default");
        // The removal of an assignment the parameter does not have changes
        // nothing, the configuration's name neither.
        EXPECT_FALSE(component->SetMIDICCAssigned(p, -1, -1, false, true));
        EXPECT_EQ(component->GetCurrentMIDIConfigName(), "Default");
        // The first edit of the built-in configuration makes it a user one.
        EXPECT_TRUE(component->SetMIDICCAssigned(p, 20, 3, false, true));
        EXPECT_EQ(component->GetCurrentMIDIConfigName(), "User1");
        EXPECT_EQ(LastRecord(*component), Record(p, 20, 3, 0.0f, 1.0f, false, false));
        EXPECT_TRUE(component->SetMIDICCAssigned(p, -1, -1, false, false));
        EXPECT_EQ(LastRecord(*component), Record(p, -1, -1, 0.0f, 1.0f, false, false));
        // Refused by the table: nothing published, the host not asked. The
        // refusal is an assertion, which throws where "internal" asks for it
        // (as the shipped log configuration does).
        {
            Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ninternal assert\n");
            EXPECT_FALSE(component->SetMIDICCAssigned(p, 130, 0, false, true));
        }
        {
            Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ninternal warning\n");
            EXPECT_THROW(component->SetMIDICCAssigned(p, 130, 0, false, true), std::logic_error);
            EXPECT_NE(log.Text().find("| internal    | error   | assert fail  => controller < "
                                      "kNbControllersPerChannel && channel < kNbChannels\n"
                                      "at file : BaseControllerMidiAssignment.cpp:"),
                      std::string::npos)
                << log.Text();
        }
        EXPECT_EQ(LastRecord(*component), Record(p, -1, -1, 0.0f, 1.0f, false, false));
    });
    EXPECT_EQ(mHost.mRestarts, std::vector<int32>{Vst::kMidiCCAssignmentChanged});
    OnMessageThread([&] {
        EXPECT_TRUE(component->SetMIDICCAssigned(p, 21, 0, false, false));
        component->SetMIDIAssignmentRange(0.25f, 0.75f, 21, 0, false);
        component->SetMIDIAssignmentRelative(true, 21, 0, false);
        const JuceVeloranLib::MidiAssignment entry = component->GetCurrentConfig()->GetAssignment(21, 0);
        EXPECT_EQ(entry.mParamId, static_cast<std::int32_t>(p));
        EXPECT_NEAR(entry.GetMin(), 0.25f, 1.0f / 254.0f);
        EXPECT_NEAR(entry.GetMax(), 0.75f, 1.0f / 254.0f);
        EXPECT_TRUE(entry.mRelative);
    });
    Destroy(component);
}

TEST_F(ComponentMidiTest, RemovingTheCurrentConfigurationLeavesEmptyAndNoSelection)
{
    MidiComponent* component = CreateInitialized();
    OnMessageThread([&] {
        EXPECT_TRUE(component->SetMIDICCAssigned(7, 30, 0, false, false));
        // The learned configuration joins the list when it is stored.
        component->StoreCurrentMIDIConfig();
        const std::string name = component->GetCurrentMIDIConfigName();
        component->SetSelectedParamForMidiLearn(7);
        EXPECT_EQ(component->RemoveMIDIConfig("No such configuration"), -1);
        EXPECT_GE(component->RemoveMIDIConfig(name), 0);
        EXPECT_EQ(component->GetCurrentMIDIConfigName(), "Empty");
        EXPECT_EQ(component->GetSelectedParamForMidiLearn(), -1);
        EXPECT_FALSE(component->HasMIDIConfig(name));
    });
    Destroy(component);
}

TEST_F(ComponentMidiTest, LearnedAssignmentSurvivesTerminateAndTheNextInitialize)
{
    MidiComponent* first = CreateInitialized();
    OnMessageThread([&] {
        EXPECT_TRUE(first->SetMIDICCAssigned(9, 44, 2, false, true));
        first->SetMIDIAssignmentRange(0.0f, 0.5f, 44, 2, false);
    });
    const std::string learned = first->GetCurrentMIDIConfigName();
    EXPECT_EQ(learned, "User1");
    Destroy(first);
    const fs::path copy = UserTmp() / "plugin.prefmidi.xml";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_NE(ReadFile(copy).find("User1"), std::string::npos);
    EXPECT_FALSE(fs::exists(Content() / "tmp"));
    // Written through a temporary file: nothing else is left beside it.
    for (const auto& entry : fs::directory_iterator(UserTmp()))
        EXPECT_EQ(entry.path().filename().string().find("plugin.prefmidi.xml.tmp"), std::string::npos);

    MidiComponent* second = CreateInitialized();
    EXPECT_EQ(second->GetCurrentMIDIConfigName(), learned);
    std::int32_t param = -1;
    float min = -1.0f;
    float max = -1.0f;
    bool relative = true;
    std::int32_t mode = -1;
    second->GetMIDIAssignment(44, 2, param, min, max, relative, mode, false);
    EXPECT_EQ(param, 9);
    EXPECT_NEAR(max, 0.5f, 1.0f / 254.0f);
    // The shipped configurations come from the resources folder as well.
    EXPECT_TRUE(second->HasMIDIConfig("Default"));
    Destroy(second);
}

TEST_F(ComponentMidiTest, AFailedInitializeKeepsTheSavedCopy)
{
    const fs::path copy = WriteSavedCopyWithMine();
    const std::string before = ReadFile(copy);
    MidiComponent* component = Create();
    // Initialize stops before the MIDI configurations are read.
    component->mFailProcessing = true;
    EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&mHost)), kResultFalse);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(ReadFile(copy), before);
}

TEST_F(ComponentMidiTest, DeletingEveryConfigurationIsKeptAcrossTerminate)
{
    const fs::path copy = WriteSavedCopyWithMine();
    MidiComponent* first = CreateInitialized();
    ASSERT_TRUE(first->HasMIDIConfig("Mine"));
    OnMessageThread([&] {
        for (const std::string& name : first->GetMIDIConfigNames())
            EXPECT_GE(first->RemoveMIDIConfig(name), 0);
        EXPECT_TRUE(first->GetUserConfigs().empty());
    });
    Destroy(first);
    // The emptied list was written over the copy of the last session.
    EXPECT_EQ(ReadFile(copy).find("Mine"), std::string::npos);

    MidiComponent* second = CreateInitialized();
    EXPECT_FALSE(second->HasMIDIConfig("Mine"));
    Destroy(second);
}

TEST_F(ComponentMidiTest, ACopyAnEarlierVersionKeptInTheResourcesIsTakenInOnce)
{
    // An earlier version saved its copy in the resources folder's "tmp".
    const std::string mine = "<?xml version=\"1.0\"?>\n<rootnode><defaultmidiconfig name=\"Mine\"/>"
                             "<midiconfig name=\"Mine\"/></rootnode>\n";
    fs::create_directories(Content() / "tmp");
    {
        std::ofstream file(Content() / "tmp" / "plugin.prefmidi.xml");
        file << mine;
    }
    MidiComponent* first = CreateInitialized();
    EXPECT_TRUE(first->HasMIDIConfig("Mine"));
    Destroy(first);
    // Taken into the user's folder; the old file is left as it was.
    EXPECT_NE(ReadFile(UserTmp() / "plugin.prefmidi.xml").find("Mine"), std::string::npos);
    EXPECT_EQ(ReadFile(Content() / "tmp" / "plugin.prefmidi.xml"), mine);

    // Once the user's folder has its own copy, the old one is not read again.
    {
        std::ofstream file(UserTmp() / "plugin.prefmidi.xml");
        file << "<?xml version=\"1.0\"?>\n<rootnode><defaultmidiconfig name=\"Later\"/>"
                "<midiconfig name=\"Later\"/></rootnode>\n";
    }
    MidiComponent* second = CreateInitialized();
    EXPECT_TRUE(second->HasMIDIConfig("Later"));
    EXPECT_FALSE(second->HasMIDIConfig("Mine"));
    Destroy(second);
}

TEST_F(ComponentMidiTest, TheHardwareControllerIsPublishedToMidiController)
{
    Preferences settings;
    MidiComponent* component = Create();
    component->mSettings = &settings;
    ASSERT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&mHost)), kResultOk);
    ASSERT_NE(component->GetOutputMidiManager(), nullptr);
    // The content describes one controller, which is also the default one:
    // the file names it twice, and so do the parameter's items. It is
    // current and the parameter shows its first item.
    const std::vector<std::string> twice{"Generic Surface", "Generic Surface"};
    EXPECT_EQ(Inside(*component).GetControllerNames(), twice);
    EXPECT_EQ(component->GetOutputMidiManager()->GetCurrentControllerName(), "Generic Surface");
    const ParamId controller = Reserved(*component, kReservedInternalMIDIController);
    const auto& items = component->GetParamDescriptor(controller).GetItemList().mItems;
    ASSERT_EQ(items, twice);
    EXPECT_FLOAT_EQ(component->GetParamValue(controller), 0.0f);
    // Either item selects that controller and its configuration.
    for (const float value : {1.0f, 0.0f})
    {
        OnMessageThread(
            [&] { EXPECT_TRUE(component->performEdit(kChangeSourceInternal, controller, ParamValue(value))); });
        EXPECT_EQ(component->GetOutputMidiManager()->GetCurrentControllerName(), "Generic Surface");
        EXPECT_EQ(component->GetCurrentControllerMIDIConfigName(), "Generic Surface");
    }
    // The manager keeps the choice in slot 0's settings.
    EXPECT_EQ(settings.mGuiStrPrefs["MidiController"], "Generic Surface");
    // The surface's controller configuration is current, and its NRPN
    // assignment is sent back to the surface.
    EXPECT_EQ(component->GetCurrentControllerMIDIConfigName(), "Generic Surface");
    const auto& nrpns = component->GetCurrentMIDIConfig(true).GetRPNAssignments(true);
    ASSERT_EQ(nrpns.count(301u), 1u);
    const int depth = nrpns.at(301u).mParamId;
    EXPECT_EQ(component->GetParameterName(static_cast<std::uint32_t>(depth)), "Vibrato Depth");
    const auto& actions = component->GetOutputMidiManager()->FindController("Generic Surface").mParamActions;
    ASSERT_EQ(actions.count(depth), 1u);
    EXPECT_EQ(actions.at(depth).mType, ControllerActionType::kNrpn);
    EXPECT_EQ(actions.at(depth).mItemId, 301);
    OnMessageThread([&] { EXPECT_FALSE(component->PublishHardwareController("Unknown Surface")); });
    EXPECT_FLOAT_EQ(component->GetParamValue(controller), 0.0f);
    Destroy(component);
}

// Controller definitions of their own, beside the demo content's; the
// default one is the controller that the content's mappings name.
const char* const kThreeSurfaces = R"(<?xml version="1.0"?>
<rootnode>
  <defaultcontroller name="Generic Surface"/>
  <defaultmidiconfig name="Generic Surface"/>
  <midiconfig name="Generic Surface"/>
  <midiconfig name="Beta Surface"/>
  <midiconfig name="Gamma Surface"/>
  <controller name="Generic Surface" midiname="Generic Surface MIDI 1"/>
  <controller name="Beta Surface" midiname="Beta Port"/>
  <controller name="Gamma Surface" midiname="Gamma Port"/>
</rootnode>
)";

// Among several definitions, a single connected controller is taken over the
// default one; with none connected, or two with a stored choice, the loaded
// choice stays.
TEST_F(ComponentMidiTest, TheConnectedControllerIsChosenAmongTheDefinitions)
{
    // The description, with the items of "MIDI Controller", is read once per
    // process: from the content's own controller file, whatever runs first.
    Destroy(CreateInitialized());
    TempFolder folder;
    const fs::path file = folder.Path() / "controllers.prefmidi.xml";
    {
        std::ofstream out(file);
        out << kThreeSurfaces;
    }
    struct Case
    {
        const char* name;
        std::vector<std::string> devices;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"none connected", {}, "Generic Surface"},
        {"one connected", {"Other Port", "Beta Port"}, "Beta Surface"},
        {"two connected, choice stored by the load", {"Gamma Port", "Beta Port"}, "Generic Surface"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Preferences settings;
        MidiComponent* component = Create();
        component->SetControllerFile(file.string());
        component->mSettings = &settings;
        component->mBackend = std::make_shared<RecordingMidiOutputBackend>(c.devices);
        ASSERT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&mHost)), kResultOk);
        // The file's names in order, the default controller's name twice.
        EXPECT_EQ(Inside(*component).GetControllerNames(),
                  (std::vector<std::string>{"Generic Surface", "Generic Surface", "Beta Surface", "Gamma Surface"}));
        EXPECT_EQ(component->GetOutputMidiManager()->GetCurrentControllerName(), c.expected);
        EXPECT_EQ(settings.mGuiStrPrefs["MidiController"], c.expected);
        Destroy(component);
    }
}

// The controller file comes with the instrument: an error in it stops the
// initialisation, and the component still terminates and goes cleanly.
TEST_F(ComponentMidiTest, AnErrorInTheControllerFileFailsTheInitialisation)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string logged;
    };
    const std::string head = "<?xml version=\"1.0\"?>\n<rootnode><defaultcontroller name=\"Generic Surface\"/>";
    const std::vector<Case> cases = {
        {"a definition error",
         head + "<defaultmidiconfig name=\"Generic Surface\"/><midiconfig name=\"Generic Surface\"/>"
                "<controller name=\"Generic Surface\" midiname=\"Generic Surface MIDI 1\" midiforward=\"2\"/>"
                "</rootnode>\n",
         "midiforward: expected (0/1/all/parts), got '2'."},
        {"no default configuration",
         head + "<controller name=\"Generic Surface\" midiname=\"Generic Surface MIDI 1\"/></rootnode>\n",
         "Failed to load controller MIDI Config on file "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.Path() / "controllers.prefmidi.xml";
        {
            std::ofstream out(file);
            out << c.content;
        }
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\n");
        MidiComponent* component = Create();
        component->SetControllerFile(file.string());
        EXPECT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(&mHost)), kResultFalse);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        EXPECT_EQ(component->terminate(), kResultOk);
        EXPECT_EQ(component->release(), 0u);
    }
}

// Waits (bounded) until the condition holds; CI machines are slow.
template <class F>
bool WaitUntil(F&& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The component's output manager runs its worker: what the audio side
// queues is drained, and forwarded notes reach the surface.
TEST_F(ComponentMidiTest, TheOutputWorkerDrainsWhatTheAudioSideQueues)
{
    auto backend = std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Generic Surface MIDI 1"});
    MidiComponent* component = CreateWithSurface(backend);
    OutputMidiManager* manager = component->GetOutputMidiManager();
    ASSERT_TRUE(Inside(*manager).IsWorkerRunning());

    // More than the ring holds: the worker takes them all the same.
    OutputParamValue packet;
    for (int k = 0; k < 600; ++k)
    {
        manager->AddParameterPacketOnAudioMidiOutputQueue(packet);
        if (k % 100 == 0)
            manager->Wake();
    }
    manager->Wake();
    EXPECT_TRUE(WaitUntil([&] { return !manager->HasQueuedData(); }));

    const std::vector<std::uint8_t> note{0x90, 60, 100};
    manager->SetEnabled(true);
    ASSERT_TRUE(manager->AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 0));
    manager->Wake();
    EXPECT_TRUE(WaitUntil([&] {
        const auto sent = Inside(*backend).GetMessages();
        return std::find(sent.begin(), sent.end(), note) != sent.end();
    }));
    Destroy(component);
}

// The display shows a moved parameter in the editor's notification area,
// names it to the screen reader and, 2 s later, shows the current preset.
TEST_F(ComponentMidiTest, TheHardwareDisplayReachesTheEditorTheScreenReaderAndThePreset)
{
    MidiComponent* component = CreateInitialized();
    OutputHWDisplay* display = Inside(*component).GetHardwareDisplay();
    ASSERT_NE(display, nullptr);
    auto shownText = [&] {
        const ParamValue& value =
            component->GetReservedInternalParamInterface(kReservedInternalHardwareDisplay, 0).GetValue();
        std::string text(reinterpret_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetSize()));
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        return text;
    };
    OnMessageThread([&] {
        EXPECT_FALSE(component->BuildGui(false));
        BaseController::SetAccessibilityEnabled(true);
        // The surface's controller 20 drives Level.
        const auto level = static_cast<ParamId>(component->GetCurrentMIDIConfig(true).GetParamId(20, 0));
        ASSERT_EQ(component->GetParameterName(level), "Level");
        display->ShowParameter(level, 0.5f, 20);
        display->timerCallback(1);
        ASSERT_FALSE(component->mNotifications.empty());
        EXPECT_EQ(component->mNotifications.back().rfind("Level ", 0), 0u) << component->mNotifications.back();
        EXPECT_EQ(component->mAnnounced, std::vector<std::string>{"Level"});

        JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
        ASSERT_NE(browser, nullptr);
        display->timerCallback(0);
        EXPECT_EQ(component->mNotifications.back(), "");
        const std::string preset = browser->GetCurrentPresetDisplayText();
        EXPECT_EQ(shownText(), preset.substr(0, shownText().size()));
        EXPECT_FALSE(shownText().empty());
        BaseController::SetAccessibilityEnabled(false);
    });
    Destroy(component);
}

// A controller moving its parameter on a surface that shows values takes
// the editor's message display: the views' parameter help goes at once. A
// controller that moves nothing leaves it.
TEST_F(ComponentMidiTest, AControllerShownOnTheSurfaceHidesTheEditorsParameterHelp)
{
    MidiComponent* component = CreateInitialized();
    OnMessageThread([&] {
        EXPECT_FALSE(component->BuildGui(false));
        JuceVeloranLib::MidiConfigManager* midi = component->GetMidiConfigManager();
        ASSERT_NE(midi, nullptr);
        midi->mMidiTakeoverMode = JuceVeloranLib::kTakeoverNone;
        ASSERT_TRUE(component->GetOutputMidiManager()->HasCurrentControllerFlag(kFlagDisplayValues));
        const std::string hidden = "(parameter help hidden)";
        // The surface's controller 20 drives Level; controller 21 is free.
        for (const auto& [controller, hides] : {std::pair<Steinberg::int16, bool>{20, true}, {21, false}})
        {
            Vst::ParamID helper = 0;
            ASSERT_EQ(component->getMidiControllerAssignment(0, 0, controller, helper), kResultTrue) << controller;
            component->mNotifications.clear();
            EXPECT_EQ(component->setParamNormalized(helper, 0.25), kResultOk) << controller;
            EXPECT_EQ(std::count(component->mNotifications.begin(), component->mNotifications.end(), hidden),
                      hides ? 1 : 0)
                << controller;
        }
    });
    Destroy(component);
}

TEST_F(ComponentMidiTest, DisplayTextGoesToTheHardwareDisplayParameter)
{
    MidiComponent* component = CreateInitialized();
    ASSERT_NE(Inside(*component).GetHardwareDisplay(), nullptr);
    OnMessageThread([&] { component->SendHardwareDisplayText("Preset:"); });
    const ParamValue& value =
        component->GetReservedInternalParamInterface(kReservedInternalHardwareDisplay, 0).GetValue();
    ASSERT_FALSE(value.IsFloat());
    std::string text(reinterpret_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetSize()));
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    EXPECT_EQ(text, "Preset:");
    Destroy(component);
}

// What the surface's display receives when learned controls browse the
// filter tree: each entry laid out as a parameter is, its name centred
// between brackets, its value centred, the full name for wider displays,
// every field closed, in one system exclusive message.
TEST_F(ComponentMidiTest, TheSurfaceDisplayReceivesTheBrowsedEntryInTheParameterLayout)
{
    auto backend = std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Generic Surface MIDI 1"});
    MidiComponent* component = CreateWithSurface(backend);
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    const auto isDisplayMessage = [](const std::vector<std::uint8_t>& bytes) {
        static const std::vector<std::uint8_t> kHead = {0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x04, 0x00, 0x60};
        return bytes.size() > kHead.size() && std::equal(kHead.begin(), kHead.end(), bytes.begin());
    };
    const auto displayed = [&] {
        std::vector<std::string> texts;
        for (const auto& bytes : Inside(*backend).GetMessages())
            if (isDisplayMessage(bytes))
                texts.emplace_back(bytes.begin() + 9, bytes.end());
        return texts;
    };
    // The message's text: the fields, each closed by a zero byte, then the end byte.
    const auto fields = [](const char* name, const char* value) {
        return std::string("\x01") + name + '\0' + '\x02' + value + '\0' + '\x03' + name + '\0' + '\xF7';
    };
    const struct
    {
        const char* mWhat;
        std::uint32_t mCommand;
        std::vector<std::string> mShown;
    } steps[] = {
        // The browser shows the tree's first level, then the command again: a name, no value.
        {"the tree browsing starts",
         kReservedVstActiveFilterCategory,
         {fields("<    Types     >", "                "), fields("<    Types     >", "                ")}},
        {"the next entry, with a value", kReservedVstNextPreset, {fields("< My Favorites >", "  Liked Sounds  ")}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.mWhat);
        backend->Clear();
        const auto id = component->GetReservedIds().GetReservedVstParamId(0, step.mCommand);
        ASSERT_TRUE(id.has_value());
        OnMessageThread([&] {
            constexpr ChangeSource kLearnedController = 5;
            EXPECT_TRUE(component->performEdit(kLearnedController, *id, ParamValue(1.0f)));
            EXPECT_TRUE(browser->IsTreeBrowsing());
        });
        EXPECT_TRUE(WaitUntil([&] { return displayed().size() >= step.mShown.size(); }));
        EXPECT_EQ(displayed(), step.mShown);
    }
    Destroy(component);
}

TEST_F(ComponentMidiTest, AccessibilityFileIsWrittenWhenMissingAndReadWhenPresent)
{
    ASSERT_FALSE(fs::exists(AccessibilityFile()));
    MidiComponent* first = CreateInitialized();
    ASSERT_TRUE(fs::exists(AccessibilityFile()));
    EXPECT_EQ(ReadFile(AccessibilityFile()), "0");
    EXPECT_FALSE(BaseController::IsAccessibilityEnabled());
    Destroy(first);

    {
        std::ofstream file(AccessibilityFile(), std::ios::trunc);
        file << "1\n";
    }
    MidiComponent* second = CreateInitialized();
    EXPECT_TRUE(BaseController::IsAccessibilityEnabled());
    EXPECT_FLOAT_EQ(second->GetParamValue(Reserved(*second, kReservedInternalEnableAccessibility)), 1.0f);
    EXPECT_TRUE(second->SaveAccessibilityState(false));
    EXPECT_EQ(ReadFile(AccessibilityFile()), "0");
    EXPECT_FALSE(BaseController::IsAccessibilityEnabled());
    Destroy(second);
}

TEST_F(ComponentMidiTest, AccessibilityFirstLineDecides)
{
    MidiComponent* component = Create();
    const struct
    {
        const char* mText;
        bool mValue;
    } cases[] = {{"1", true}, {"1\r\n0", true}, {"0", false}, {"11", false}, {" 1", false}, {"", false}};
    fs::create_directories(AccessibilityFile().parent_path());
    for (const auto& c : cases)
    {
        {
            std::ofstream file(AccessibilityFile(), std::ios::binary | std::ios::trunc);
            file << c.mText;
        }
        const auto [value, found] = component->ReadAccessibilityState();
        EXPECT_TRUE(found) << c.mText;
        EXPECT_EQ(value, c.mValue) << c.mText;
    }
    fs::remove(AccessibilityFile());
    EXPECT_FALSE(component->ReadAccessibilityState().second);
    EXPECT_EQ(component->release(), 0u);
}

// Plug-in and resources of one major release fit; another release, or a
// version that is no number, is told with the way to repair the install.
TEST(VersionMismatch, OnlyAnotherMajorReleaseOfTheResourcesIsTold)
{
    const struct
    {
        const char* mVersion;
        const char* mResources;
        bool mTold;
    } cases[] = {{"1.0.0.3538", "1.1.0", false}, {"1.0.0.3538", "1.0.0.3538", false}, {"1.0.0.3538", "", false},
                 {"1.0.0.3538", "2.0.0", true},  {"1.0.0.3538", "0.9", true},         {"1.0.0.3538", "x", true},
                 {"10.0.0.1", "1.0.0", true}};
    for (const auto& c : cases)
        EXPECT_EQ(!VersionMismatchMessage(c.mVersion, c.mResources).empty(), c.mTold) << c.mResources;
    EXPECT_EQ(VersionMismatchMessage("1.0.0.3538", "2.0.0"),
              "The instrument version (1.0.0.3538) does not match its resources version (2.0.0).\n\n"
              "To resolve this issue:\n"
              "- Open the Veloran Software Center and go to 'My Preferences > 'Folders'\n"
              "- Make sure the VST paths matches the plugin folder defined in your DAW.\n"
              "- Reinstall the instrument from the Veloran Software Center with the 'Reinstall' button.");
}

TEST_F(ComponentMidiTest, ConcurrentTableChangesFromTheHostThreadAndTheMessageThread)
{
    MidiComponent* component = CreateInitialized();
    constexpr int kCount = 100;
    std::atomic<bool> go{false};
    // The host's parameter thread learns on channel 1 while the editor does on channel 2.
    std::thread hostThread([&] {
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < kCount; ++i)
            EXPECT_TRUE(component->SetMIDICCAssigned(100 + i, i, 1, false, false));
    });
    go.store(true);
    for (int i = 0; i < kCount; ++i)
    {
        OnMessageThread([&] {
            EXPECT_TRUE(component->SetMIDICCAssigned(300 + i, i, 2, false, false));
            component->SetMIDIAssignmentRange(0.0f, 0.5f, i, 2, false);
        });
        // The audio side reads meanwhile without a lock.
        std::int32_t param = 0;
        float min = 0.0f;
        float max = 0.0f;
        bool relative = false;
        std::int32_t mode = 0;
        component->GetMIDIAssignment(i, 1, param, min, max, relative, mode, true);
    }
    hostThread.join();
    OnMessageThread([&] { component->RunPendingMidiTableChanges(); });
    EXPECT_EQ(Inside(*component).GetPendingMidiTableChangeCount(), 0u);
    const JuceVeloranLib::MidiAssignmentConfig& config = component->GetCurrentMIDIConfig(false);
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(config.GetAssignment(i, 1).mParamId, 100 + i) << i;
        EXPECT_EQ(config.GetAssignment(i, 2).mParamId, 300 + i) << i;
        EXPECT_NEAR(config.GetAssignment(i, 2).GetMax(), 0.5f, 1.0f / 254.0f);
        std::int32_t controller = -1;
        std::int32_t channel = -1;
        ASSERT_TRUE(config.FindAssignmentOfParam(100 + i, controller, channel));
        EXPECT_EQ(controller, i);
        EXPECT_EQ(channel, 1);
    }
    // One user configuration came of the edits, whichever thread was first;
    // it joins the list when it is stored.
    EXPECT_EQ(component->GetCurrentMIDIConfigName(), "User1");
    const auto names = component->GetMIDIConfigNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "User2"), 0);
    Destroy(component);
}

namespace
{
// A MIDI-learn view: what it heard and whether it heard it on the message thread.
class LearnView final : public JuceVeloranLib::MidiConfigManager::IListener
{
public:
    void OnMIDIConfigChanged() override {}
    void OnParamSelectedForMidiCCAssignment(std::int32_t paramId) override { Heard(paramId); }
    void OnMIDIAssignmentChanged(std::int32_t paramId, std::int32_t, std::int32_t, float, float) override
    {
        Heard(paramId);
    }
    void OnMIDIAssignmentRangeChanged(std::int32_t, std::int32_t, float, float) override {}
    void Heard(std::int32_t paramId)
    {
        mHeard.push_back(paramId);
        mOnMessageThread = mOnMessageThread && PluginMessageLoop::GetInstance().IsMessageThreadOrLocked();
    }
    std::vector<std::int32_t> mHeard;
    bool mOnMessageThread = true;
};
} // namespace

TEST_F(ComponentMidiTest, ViewsHearOfChangesFromTheHostThreadOnTheMessageThread)
{
    MidiComponent* component = CreateInitialized();
    LearnView view;
    OnMessageThread([&] { component->AddListener(&view); });
    std::thread hostThread([&] {
        component->SetSelectedParamForMidiLearn(12);
        EXPECT_TRUE(component->SetMIDICCAssigned(12, 60, 0, false, false));
    });
    hostThread.join();
    OnMessageThread([&] {
        component->RunPendingMidiTableChanges();
        EXPECT_EQ(component->GetSelectedParamForMidiLearn(), 12);
        component->RemoveListener(&view);
    });
    EXPECT_EQ(view.mHeard, (std::vector<std::int32_t>{12, 12}));
    EXPECT_TRUE(view.mOnMessageThread);
    Destroy(component);
}

TEST_F(ComponentMidiTest, QueuedChangesAreSavedAtTerminate)
{
    MidiComponent* component = CreateInitialized();
    std::thread hostThread([&] { EXPECT_TRUE(component->SetMIDICCAssigned(11, 55, 4, false, false)); });
    hostThread.join();
    Destroy(component);
    MidiComponent* next = CreateInitialized();
    EXPECT_EQ(next->GetCurrentMIDIConfig(false).GetAssignment(55, 4).mParamId, 11);
    Destroy(next);
}

// A VST 3 host reaches the same vendor queries through the NKS plug-in
// interface that the component answers.
TEST_F(ComponentMidiTest, TheNksPluginInterfaceAnswersTheHostsQueries)
{
    MidiComponent* component = CreateInitialized();
    nks::INKS1Plugin* plugin = nullptr;
    ASSERT_EQ(component->queryInterface(nks::INKS1Plugin::iid, reinterpret_cast<void**>(&plugin)), kResultOk);
    ASSERT_NE(plugin, nullptr);
    const struct
    {
        std::int32_t mCode;
        std::int32_t mSizeOrKind;
        std::uint64_t mData;
        Steinberg::TPtrInt mResult;
        std::uint64_t mDataAfter;
    } cases[] = {
        {0x4E49000C, 0, 0, 1, 3}, // "NI" 12: 3
        {0x4E490016, 0, 7, 0, 7}, // "NI" 22: not answered
        {0x4E690020, 0, 0, 1, 8}, // "Ni" 32: size 8 (the flag byte lies beyond)
        {0x6E69000D, 8, 2, 0, 2}, // "ni" 13 of the wrong size
        {0x6E69000D, 4, 2, 1, 2}, // "ni" 13: the compact view
    };
    for (const auto& c : cases)
    {
        std::uint64_t data[2] = {c.mData, 0};
        EXPECT_EQ(plugin->HandleHostQuery(c.mCode, c.mSizeOrKind, data), c.mResult) << std::hex << c.mCode;
        EXPECT_EQ(data[0], c.mDataAfter) << std::hex << c.mCode;
    }
    EXPECT_TRUE(Inside(component->GetNksHostNotifier()).IsViewModeSet());
    plugin->release();
    Destroy(component);
}

TEST_F(ComponentMidiTest, NksHostIsTakenAtInitializeAndReleasedAtTerminate)
{
    mHost.mOffersNks = true;
    MidiComponent* component = CreateInitialized();
    EXPECT_EQ(Inside(component->GetNksHostNotifier()).GetVst3HostInterface(), static_cast<nks::INKS1Host*>(&mHost));
    EXPECT_TRUE(component->GetNksHostNotifier().SendToHost(19, nullptr, 0));
    ASSERT_EQ(mHost.mNksCodes.size(), 1u);
    EXPECT_EQ(mHost.mNksCodes[0], 0x4B490013);

    IVst2NksLink* link = nullptr;
    ASSERT_EQ(component->queryInterface(IVst2NksLink::iid, reinterpret_cast<void**>(&link)), kResultOk);
    std::int32_t answer = 0;
    EXPECT_EQ(link->HandleVendorSpecific(0x4E49000C, 0, &answer, 0.0f), 1);
    EXPECT_EQ(answer, 3);
    link->release();

    component->setComponentHandler(nullptr);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(Inside(component->GetNksHostNotifier()).GetVst3HostInterface(), nullptr);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(mHost.mRefs.load(), 1);
}
} // namespace Veloran::WrapperLib
